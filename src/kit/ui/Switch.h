#pragma once
#include "kit/ui/Control.h"

namespace kit::ui {

// The phone's on/off switch (79 x 27 points). A tap flips it and sends valueChanged.
class Switch : public Control {
    Q_OBJECT
public:
    explicit Switch(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor& color);

protected:
    void draw(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_on = false;
    double m_knob = 0; // 0 off .. 1 on, as drawn
    QColor m_onTint;
};

// A spinner: large white (37 points), white or grey (20 points).
class ActivityIndicatorView : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

protected:
    void draw(QPainter& painter) override;
    void timerEvent(QTimerEvent* event) override;

private:
    Style m_style;
    QColor m_color;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_timer = 0;
    int m_phase = 0;
};

// Page dots. A tap on the left or right half moves one page and sends valueChanged.
class PageControl : public Control {
    Q_OBJECT
public:
    explicit PageControl(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSingle; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorColor() const { return m_dot; }
    void setPageIndicatorColor(const QColor& c);
    QColor currentPageIndicatorColor() const { return m_currentDot; }
    void setCurrentPageIndicatorColor(const QColor& c);
    QSizeF sizeForNumberOfPages(int pages) const;

protected:
    void draw(QPainter& painter) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refreshVisibility();
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSingle = false;
    QColor m_dot;
    QColor m_currentDot;
};

// A small counter on a corner of another view (a button): a red rounded badge with white text.
// It lives inside its target, its centre at the target's top-right corner plus the offset.
class BadgeView : public View {
    Q_OBJECT
public:
    explicit BadgeView(View* target, const QPointF& offset = QPointF());

    QString badgeText() const { return m_text; }
    void setBadgeText(const QString& text);
    QPointF positionOffset() const { return m_offset; }
    void setPositionOffset(const QPointF& offset);
    QColor badgeColor() const { return m_color; }
    void setBadgeColor(const QColor& color);
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void place();

protected:
    void draw(QPainter& painter) override;

private:
    QString m_text;
    QPointF m_offset;
    QColor m_color;
};

} // namespace kit::ui
