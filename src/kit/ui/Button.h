#pragma once
#include "kit/ui/Control.h"

#include <QMap>
#include <QMarginsF>

namespace kit::ui {

class Label;

// A button: per state (normal, highlighted, disabled, selected and their combinations) an image,
// a background image, a title, a title colour and a title shadow colour. A state without its own
// value uses the normal one; a highlighted button without a highlighted picture is darkened.
// The image and the title sit side by side, centred; the background fills the button.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, RoundedRect, DetailDisclosure };

    explicit Button(Type type = Type::Custom, const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    static Button* buttonWithType(Type type) { return new Button(type); }
    ~Button() override;

    Type buttonType() const { return m_type; }

    void setImage(const Image& image, ControlState state = ControlStateNormal);
    void setImage(const QString& name, ControlState state = ControlStateNormal) { setImage(Image::named(name), state); }
    void setBackgroundImage(const Image& image, ControlState state = ControlStateNormal);
    void setBackgroundImage(const QString& name, ControlState state = ControlStateNormal) { setBackgroundImage(Image::named(name), state); }
    void setTitle(const QString& title, ControlState state = ControlStateNormal);
    void setTitleColor(const QColor& color, ControlState state = ControlStateNormal);
    void setTitleShadowColor(const QColor& color, ControlState state = ControlStateNormal);

    Image imageForState(ControlState state) const;
    Image backgroundImageForState(ControlState state) const;
    QString titleForState(ControlState state) const;
    QColor titleColorForState(ControlState state) const;

    // What the button shows in its present state.
    Image currentImage() const { return imageForState(state()); }
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }
    QString currentImageName() const { return currentImage().name(); }
    QString currentBackgroundImageName() const { return currentBackgroundImage().name(); }
    QString currentTitle() const { return titleForState(state()); }
    QColor currentTitleColor() const { return titleColorForState(state()); }

    Label* titleLabel() const { return m_titleLabel; } // font, shadow offset, alignment
    QMarginsF contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const QMarginsF& insets);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const QMarginsF& insets);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const QMarginsF& insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return m_adjustsDisabled; }
    void setAdjustsImageWhenDisabled(bool on);
    enum class HorizontalAlignment { Center, Left, Right, Fill };
    void setContentHorizontalAlignment(HorizontalAlignment a);

    QRectF imageRect() const;  // where the image is drawn
    QRectF titleRect() const;  // where the title is drawn
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateChanged() override;

private:
    template <typename T> T lookup(const QMap<int, T>& map, ControlState state) const;
    void refreshTitle();
    Type m_type;
    QMap<int, Image> m_images;
    QMap<int, Image> m_backgrounds;
    QMap<int, QString> m_titles;
    QMap<int, QColor> m_titleColors;
    QMap<int, QColor> m_shadowColors;
    Label* m_titleLabel = nullptr;
    QMarginsF m_contentInsets, m_imageInsets, m_titleInsets;
    bool m_adjustsHighlighted = true;
    bool m_adjustsDisabled = true;
    HorizontalAlignment m_hAlign = HorizontalAlignment::Center;
};

} // namespace kit::ui
