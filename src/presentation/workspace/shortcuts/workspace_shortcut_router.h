#pragma once

#include "presentation/workspace/shortcuts/key_repeat_detector.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillory {

// Sends the window's key presses to the workspace's shortcut lists before any view sees them, so
// a chord works wherever the focus is inside the workspace, also in an editor that would read the
// chord itself. The global list answers first; then the list the workspace names as active, only
// while the workspace is on screen, its window is active and focus is inside it (or nowhere).
// Dialogs and pushed screens are windows of their own and block the workspace's shortcuts; an open
// dropdown menu leaves only the global list.
class WorkspaceShortcutRouter final : public QObject {
    Q_OBJECT

public:
    using ActiveBindings = std::function<const std::vector<WorkspaceShortcutBinding>&()>;

    // Installs itself on the application; `workspace` is the widget whose window it serves.
    WorkspaceShortcutRouter(QWidget& workspace, std::vector<WorkspaceShortcutBinding> globalBindings,
                            ActiveBindings activeBindings, QObject* parent = nullptr);
    // Tests stand in for the platform's way of sending repeats.
    void setRepeatDetector(KeyRepeatDetector detector) { repeats_ = detector; }
    ~WorkspaceShortcutRouter() override;

    const std::vector<WorkspaceShortcutBinding>& globalBindings() const { return globalBindings_; }
    // While `blocked` answers true, the workspace's key presses are swallowed: no shortcut runs and
    // no view of the workspace receives them.
    void setBlocked(std::function<bool()> blocked) { blocked_ = std::move(blocked); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWorkspaceKeyEvent(QObject* watched) const;
    // A key press in a dropdown menu opened from the workspace.
    bool isWorkspaceMenuKeyEvent(QObject* watched) const;
    bool focusIsInWorkspace() const;

    QPointer<QWidget> workspace_;
    std::vector<WorkspaceShortcutBinding> globalBindings_;
    ActiveBindings activeBindings_;
    std::function<bool()> blocked_;
    // Holding a chord runs it once, also where the platform leaves Qt's repeat flag out.
    KeyRepeatDetector repeats_ = KeyRepeatDetector::forPlatform();
};

} // namespace quillory
