/*
 * Filters the drag events of a host widget and its watched children and turns them into callbacks.
 * Each enter, move and drop maps the pointer to global coordinates and asks resolveSurface what
 * lies there. The answer is kept in hoveredSurface_ and reported when it changes; a drop asks
 * again and passes its local paths on. resolveSurface and onDropPaths are called unchecked and
 * must be set, while onHoveredSurfaceChanged may be empty.
 */
#include "presentation/workspace/attachments/attachment_drop_target.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace quillory {
namespace {

QStringList localPathsOf(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // toLocalFile is empty for a URL that is not a local file, such as a web link, so those
        // are left out.
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) {
            paths.append(path);
        }
    }
    return paths;
}

} // namespace

AttachmentDropTarget::AttachmentDropTarget(QWidget* host, Callbacks callbacks)
    : QObject(host)
    , host_(host)
    , callbacks_(std::move(callbacks))
{
    host_->setAcceptDrops(true);
    host_->installEventFilter(this);
}

void AttachmentDropTarget::watchChild(QWidget* child)
{
    child->installEventFilter(this);
    watchedChildren_.insert(child);
    // The pointer serves just as a key here, as the child is already being destroyed. Removing it
    // keeps a later object at the same address from passing as watched.
    connect(child, &QObject::destroyed, this, [this](QObject* gone) { watchedChildren_.remove(gone); });
}

void AttachmentDropTarget::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // No further drag event is handled while disabled, so a highlight still showing has to be
    // cleared now.
    if (!enabled) {
        updateHoveredSurface(std::nullopt);
    }
}

bool AttachmentDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (!enabled_ || !watched->isWidgetType() || (watched != host_ && !watchedChildren_.contains(watched))) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag without URLs, such as selected text, goes on to the widget itself.
        if (!drag->mimeData()->hasUrls()) {
            return false;
        }
        const std::optional<AttachmentDropSurface> surface =
            callbacks_.resolveSurface(widget->mapToGlobal(drag->position().toPoint()));
        updateHoveredSurface(surface);
        // Entering is always accepted, or the host would get no further moves; over no surface a
        // move is refused, so the cursor shows that a drop there takes nothing.
        if (surface.has_value() || event->type() == QEvent::DragEnter) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        updateHoveredSurface(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<AttachmentDropSurface> surface =
            callbacks_.resolveSurface(widget->mapToGlobal(drop->position().toPoint()));
        // A drop ends the drag without a DragLeave, so the hover is cleared here, before the paths
        // are passed on.
        updateHoveredSurface(std::nullopt);
        if (!surface.has_value()) {
            drop->ignore();
            return true;
        }
        const QStringList paths = localPathsOf(drop->mimeData());
        if (!paths.isEmpty()) {
            drop->acceptProposedAction();
            callbacks_.onDropPaths(paths, *surface);
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void AttachmentDropTarget::updateHoveredSurface(std::optional<AttachmentDropSurface> surface)
{
    // Moves arrive in a steady stream; the callback hears just the changes.
    if (surface == hoveredSurface_) {
        return;
    }
    hoveredSurface_ = surface;
    if (callbacks_.onHoveredSurfaceChanged) {
        callbacks_.onHoveredSurfaceChanged(surface);
    }
}

} // namespace quillory
