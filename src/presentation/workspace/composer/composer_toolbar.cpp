/*
 * Tells a tap from a drag by how far the pointer moves between press and release of the left
 * button. A press at y 100 followed by a move to 103 is still a tap; at 104 dragStarted(100) and
 * dragMoved(104) follow each other.
 */
#include "presentation/workspace/composer/composer_toolbar.h"

#include <QMouseEvent>

namespace quillory {

ComposerToolbar::ComposerToolbar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("composerResizeHandle"));
    setCursor(Qt::SizeVerCursor);
}

void ComposerToolbar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    // Global coordinates stay comparable even if the toolbar itself moves under the pointer during
    // the drag.
    pressY_ = static_cast<int>(event->globalPosition().y());
    event->accept();
}

void ComposerToolbar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    const int y = static_cast<int>(event->globalPosition().y());
    if (!dragging_ && std::abs(y - pressY_) >= kDragThreshold) {
        dragging_ = true;
        emit dragStarted(pressY_);
    }
    if (dragging_) {
        emit dragMoved(y);
    }
}

void ComposerToolbar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        emit dragEnded();
    } else {
        emit tapped();
    }
}

} // namespace quillory
