#include "presentation/workspace/shortcuts/workspace_shortcut_router.h"

#include "presentation/shared/parent_cover.h"
#include "presentation/workspace/shortcuts/handle_workspace_shortcut_bindings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace quillory {

WorkspaceShortcutRouter::WorkspaceShortcutRouter(QWidget& workspace,
                                                 std::vector<WorkspaceShortcutBinding> globalBindings,
                                                 ActiveBindings activeBindings, QObject* parent)
    : QObject(parent)
    , workspace_(&workspace)
    , globalBindings_(std::move(globalBindings))
    , activeBindings_(std::move(activeBindings))
{
    qApp->installEventFilter(this);
}

WorkspaceShortcutRouter::~WorkspaceShortcutRouter()
{
    qApp->removeEventFilter(this);
}

// A key press reaches a native window first and is then handed down to the focus widget, each step
// passing the application's filters; the window step sees every key press once.
bool WorkspaceShortcutRouter::isWorkspaceKeyEvent(QObject* watched) const
{
    if (workspace_.isNull() || !watched->isWindowType() || !workspace_->isVisible()) {
        return false;
    }
    // A page pushed over the window (settings, a preview) hides the workspace as a dialog does.
    return watched == workspace_->window()->windowHandle() && QApplication::activeModalWidget() == nullptr &&
           !ParentCover::isCovered(*workspace_->window());
}

bool WorkspaceShortcutRouter::isWorkspaceMenuKeyEvent(QObject* watched) const
{
    QWidget* popup = QApplication::activePopupWidget();
    if (workspace_.isNull() || popup == nullptr || !watched->isWindowType() || watched != popup->windowHandle()) {
        return false;
    }
    QWidget* opener = popup->parentWidget();
    return opener != nullptr && opener->window() == workspace_->window();
}

bool WorkspaceShortcutRouter::focusIsInWorkspace() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr || focus == workspace_->window() || workspace_->isAncestorOf(focus) ||
           focus == workspace_.data();
}

bool WorkspaceShortcutRouter::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWindowType()) {
        return false;
    }
    const bool inWorkspace = isWorkspaceKeyEvent(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool repeat = repeats_.isRepeat(key);
    if (inWorkspace && blocked_ && blocked_()) {
        return press;
    }
    // A repeat matches no binding; it goes on to the views as Qt's flagged repeats do.
    if (!press || repeat) {
        return false;
    }
    if (!inWorkspace && !isWorkspaceMenuKeyEvent(watched)) {
        return false;
    }
    if (handleWorkspaceShortcutBindings(key, globalBindings_) == KeyEventResult::handled) {
        return true;
    }
    // Inside an open menu only the global shortcuts answer.
    if (!inWorkspace || !focusIsInWorkspace()) {
        return false;
    }
    return handleWorkspaceShortcutBindings(key, activeBindings_()) == KeyEventResult::handled;
}

} // namespace quillory
