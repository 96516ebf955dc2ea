#pragma once
#include "kit/ui/NavigationBar.h"

#include <QMap>

namespace kit::ui {
class ImageView;
}

// The bar of the app's navigation stack: a background picture per bar metrics shown in an
// image view kept behind every other part of the bar. Bars taller than 40 points show the
// default picture; lower ones the landscape picture, or the default one when there is none.
class SCNavigationBar : public kit::ui::NavigationBar {
    Q_OBJECT
public:
    static constexpr double kCompactHeight = 40;

    explicit SCNavigationBar(QWidget* parent = nullptr);
    ~SCNavigationBar() override;

    // The app's look: tint RGB (0.39, 0.72, 0.62) and "navigation-bar-bg.png" for the default metrics.
    static SCNavigationBar* customizedBar();
    static QColor customizedTintColor();
    static QString customizedBackgroundImageName() { return QStringLiteral("navigation-bar-bg.png"); }

    // A null picture removes the one of those metrics.
    void setBackgroundImageForBarMetrics(const kit::ui::Image& image, kit::ui::BarMetrics metrics) override;
    void updateBackgroundImage();

    QMap<int, kit::ui::Image>& backgroundImages() { return m_backgroundImages; }
    kit::ui::ImageView* backgroundImageView();
    // The picture the bar shows now (null when none is set).
    kit::ui::Image shownBackgroundImage() const;

protected:
    void layoutSubviews() override;

private:
    QMap<int, kit::ui::Image> m_backgroundImages;
    kit::ui::ImageView* m_backgroundImageView = nullptr;
};
