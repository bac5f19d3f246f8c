#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace quillory {

// An image fitted into the view without cropping, which the wheel zooms (up to 6 times the
// fitted size) and a drag pans once zoomed.
class AttachmentImageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kMaxScale = 6.0;

    explicit AttachmentImageView(QImage image, QWidget* parent = nullptr);

    qreal scale() const { return scale_; }
    void setScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRectF imageRect() const;

    QImage image_;
    qreal scale_ = 1.0;
    QPointF pan_;
    QPointF lastDrag_;
};

} // namespace quillory
