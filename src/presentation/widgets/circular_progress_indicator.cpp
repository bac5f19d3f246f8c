/*
 * Draws a three-quarter ring that turns for as long as the widget is visible. An endless animation
 * writes the current fraction of a revolution to turn_ and asks for a repaint, and paintEvent()
 * hands that fraction to paintArc(), which keeps no state.
 */
#include "presentation/widgets/circular_progress_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory {

// A diameter of 28 gives a stroke of 2.8; 16 would give 1.6 and is raised to 2.
CircularProgressIndicator::CircularProgressIndicator(int diameter, QWidget* parent)
    : CircularProgressIndicator(diameter, std::max(2.0, diameter / 10.0), parent)
{
}

CircularProgressIndicator::CircularProgressIndicator(int diameter, qreal strokeWidth, QWidget* parent)
    : QWidget(parent)
    , diameter_(diameter)
    , strokeWidth_(strokeWidth)
    , spin_(new QVariantAnimation(this))
{
    setFixedSize(diameter_, diameter_);
    spin_->setStartValue(0.0);
    spin_->setEndValue(1.0);
    spin_->setDuration(revolutionMs);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        turn_ = value.toReal();
        update();
    });
}

void CircularProgressIndicator::showEvent(QShowEvent* event)
{
    spin_->start();
    QWidget::showEvent(event);
}

void CircularProgressIndicator::hideEvent(QHideEvent* event)
{
    // No ticks or repaints are spent on a hidden spinner; showEvent() starts it again.
    spin_->stop();
    QWidget::hideEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintArc(painter, rect(), strokeWidth_, turn_, palette().color(QPalette::Highlight));
}

void CircularProgressIndicator::paintArc(QPainter& painter, const QRectF& box, qreal strokeWidth, qreal turn,
                                         const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the ring, so half the stroke lies outside it. With a box of 28 and a
    // stroke of 2.8, the outer edge stays 1.4 px inside the box.
    const QRectF ring = box.adjusted(strokeWidth, strokeWidth, -strokeWidth, -strokeWidth);
    painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock.
    const int start = static_cast<int>(-turn * 360 * 16);
    // A turn of 0.25 starts at -1440, which is six o'clock, so growing turns run clockwise. The
    // span leaves a gap of 90 degrees.
    painter.drawArc(ring, start, 270 * 16);
    painter.restore();
}

} // namespace quillory
