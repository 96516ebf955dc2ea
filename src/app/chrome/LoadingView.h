#pragma once
#include "kit/ui/View.h"

namespace kit::ui {
class ActivityIndicatorView;
class Label;
} // namespace kit::ui

// A small busy panel. Styles:
//   0 dark rounded panel, large spinner in the middle, title under it near the bottom edge;
//   1 dark rounded panel, title only;
//   2 clear, spinner only;
//   3 clear, title with a small spinner to its left;
//   4 clear, title only.
// Any other style is the dark rounded panel alone. The program's panels are 130 x 100.
class LoadingView : public kit::ui::View {
    Q_OBJECT
public:
    enum LoadingViewStyle {
        LoadingViewStyleSpinnerAndTitle = 0,
        LoadingViewStyleTitle = 1,
        LoadingViewStyleClearSpinner = 2,
        LoadingViewStyleClearTitleWithSpinner = 3,
        LoadingViewStyleClearTitle = 4,
    };
    static constexpr double kCornerRadius = 8;
    static constexpr double kTitleBottomMargin = 7;
    static constexpr double kSmallSpinnerOffset = 20;

    LoadingView(const QRectF& frame, int style, QWidget* parent = nullptr);

    int style() const { return m_style; }
    kit::ui::ActivityIndicatorView* activityIndicator() const { return m_spinner; }
    kit::ui::Label* titleLabel() const { return m_titleLabel; }
    kit::ui::View* backgroundView() const { return m_backgroundView; }

    QString title() const;
    // Ignored by styles without a title.
    void setTitle(const QString& title);

    // Centres the panel in the view's bounds and adds it there.
    void showInView(QWidget* view);
    // Takes the panel out of its parent; the owner keeps it (and may show it again).
    void dismiss();

private:
    void placeTitle();

    int m_style;
    kit::ui::ActivityIndicatorView* m_spinner = nullptr;
    kit::ui::Label* m_titleLabel = nullptr;
    kit::ui::View* m_backgroundView = nullptr;
};
