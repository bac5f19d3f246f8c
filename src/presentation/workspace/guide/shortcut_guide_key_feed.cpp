/*
 * Filters the events of the whole application and hands keys that reach a native window to the
 * gesture, with a flag for whether they count as made on the view's own window. The filter is
 * installed for the lifetime of the object. It consumes nothing, so keys go on to their usual
 * receivers.
 */
#include "presentation/workspace/guide/shortcut_guide_key_feed.h"

#include "presentation/shared/parent_cover.h"
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace quillory {

ShortcutGuideKeyFeed::ShortcutGuideKeyFeed(ControlShortcutsOverlayController& gesture, QWidget& view, QObject* parent)
    : QObject(parent)
    , gesture_(gesture)
    , view_(&view)
{
    qApp->installEventFilter(this);
}

ShortcutGuideKeyFeed::~ShortcutGuideKeyFeed()
{
    qApp->removeEventFilter(this);
}

bool ShortcutGuideKeyFeed::isOnTheWindow(const QObject* watched) const
{
    // The view may be destroyed before the feed, which empties the QPointer; keys are then still
    // reported, but as not on the window.
    if (view_.isNull()) {
        return false;
    }
    const QWidget* window = view_->window();
    return watched == window->windowHandle() && QApplication::activeModalWidget() == nullptr &&
           QApplication::activePopupWidget() == nullptr && !ParentCover::isCovered(*window);
}

bool ShortcutGuideKeyFeed::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches the native window first and is then handed to the focus widget; the
    // window step sees each one once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        gesture_.handleKeyEvent(static_cast<const QKeyEvent&>(*event), isOnTheWindow(watched));
    }
    return false;
}

} // namespace quillory
