/*
 * Draws an image centred in the widget, with scale_ and pan_ as its whole view state. Wheel and
 * double click go through setScale, which keeps the scale in range, and dragging adds to pan_;
 * imageRect works out the drawn rectangle from both on every paint.
 */
#include "presentation/workspace/attachments/attachment_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory {

AttachmentImageView::AttachmentImageView(QImage image, QWidget* parent)
    : QWidget(parent)
    , image_(std::move(image))
{
    setObjectName(QStringLiteral("attachmentPreviewImage"));
    setAccessibleName(QStringLiteral("Image preview"));
}

void AttachmentImageView::setScale(qreal scale)
{
    scale_ = std::clamp(scale, 1.0, kMaxScale);
    // At the fitted size the image is centred again. The exact comparison works because clamp
    // returns the bound itself.
    if (scale_ == 1.0) {
        pan_ = {};
    }
    update();
}

QRectF AttachmentImageView::imageRect() const
{
    if (image_.isNull()) {
        return {};
    }
    // Never larger than the image itself at the fitted scale, so small images stay sharp.
    const QSizeF fitted =
        QSizeF(image_.size()).scaled(QSizeF(size()).boundedTo(QSizeF(image_.size())), Qt::KeepAspectRatio) * scale_;
    const QPointF centre = QRectF(rect()).center() + pan_;
    return QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void AttachmentImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image_);
}

void AttachmentImageView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120, so one notch multiplies the scale by 1.2 and one back divides it
    // by 1.2.
    const qreal steps = event->angleDelta().y() / 120.0;
    setScale(scale_ * std::pow(1.2, steps));
    event->accept();
}

void AttachmentImageView::mousePressEvent(QMouseEvent* event)
{
    lastDrag_ = event->position();
    event->accept();
}

void AttachmentImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || scale_ <= 1.0) {
        return;
    }
    pan_ += event->position() - lastDrag_;
    // Each move adds just the distance since the one before.
    lastDrag_ = event->position();
    update();
}

void AttachmentImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    setScale(scale_ > 1.0 ? 1.0 : 2.0);
    event->accept();
}

} // namespace quillory
