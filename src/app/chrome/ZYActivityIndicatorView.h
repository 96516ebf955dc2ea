/*
 * Declares a kit view that draws itself from a style given at construction, a running flag and a
 * phase counter moved by its own timer.
 */
#pragma once
#include "kit/ui/View.h"

class QTimer;

// A white busy spinner: twelve spokes turning, large (37 points) or small (20 points).
class ZYActivityIndicatorView : public kit::ui::View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White };
    static constexpr double kLargeSize = 37;
    static constexpr double kSmallSize = 20;

    explicit ZYActivityIndicatorView(Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

protected:
    void draw(QPainter& painter) override;

private:
    Style m_style;
    bool m_animating = false;
    // Index of the brightest spoke, held within 0 to 11 by the timer's modulo.
    int m_phase = 0;
    QTimer* m_timer = nullptr;
};
