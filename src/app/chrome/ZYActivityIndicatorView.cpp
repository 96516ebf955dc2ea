/*
 * Paints a ring of white round-ended spokes whose brightness steps round as a timer advances the
 * phase. startAnimating and stopAnimating switch the timer and the flag together, and draw reads
 * the flag and the phase to choose the opacities. A stopped spinner stays visible, evenly faint,
 * and keeps its phase for the next start.
 */
#include "app/chrome/ZYActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {
constexpr int kSpokes = 12;
}

ZYActivityIndicatorView::ZYActivityIndicatorView(Style style, QWidget* parent)
    : View(QRectF(0, 0, style == Style::WhiteLarge ? kLargeSize : kSmallSize,
                  style == Style::WhiteLarge ? kLargeSize : kSmallSize),
           parent),
      m_style(style)
{
    setObjectName(QStringLiteral("activityIndicator"));
    setUserInteractionEnabled(false);
    m_timer = new QTimer(this);
    // Integer division gives 83 ms a step, so a full turn takes 996 ms.
    m_timer->setInterval(1000 / kSpokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
}

void ZYActivityIndicatorView::startAnimating()
{
    m_animating = true;
    m_timer->start();
    update();
}

void ZYActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    m_timer->stop();
    update();
}

void ZYActivityIndicatorView::draw(QPainter& painter)
{
    const QRectF b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    const double width = r * (m_style == Style::WhiteLarge ? 0.2 : 0.22);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(b.center());
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; the trail fades behind it.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor c(Qt::white);
        // Phase 2 and spoke 5 give age 9 and an alpha of about 0.39; the range runs from 1.0 at
        // age 0 to 0.25 at age 11.
        c.setAlphaF(float(m_animating ? 1.0 - 0.75 * age / double(kSpokes - 1) : 0.35));
        painter.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        // Ending half a pen width short leaves room for the round cap: with r 10 and width 2.2 the
        // line runs from -5 to -8.9 and the cap reaches -10.
        painter.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r + width / 2));
        painter.restore();
    }
}
