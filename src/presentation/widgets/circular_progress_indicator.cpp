#include "presentation/widgets/circular_progress_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quillory {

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
    spin_->setDuration(1400);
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
    spin_->stop();
    QWidget::hideEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = strokeWidth_;
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock.
    const int start = static_cast<int>(-turn_ * 360 * 16);
    painter.drawArc(ring, start, 270 * 16);
}

} // namespace quillory
