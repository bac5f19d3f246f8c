#pragma once

#include <QWidget>

#include <functional>

namespace quillory {

class AppPresentationModeController;
class ControlShortcutsOverlayController;
class ForegroundPullLifecycleBridge;
class NotepadModeParts;
class PostImportRestoreResetTrigger;
class PreferenceStore;
class UpdateNotificationHost;
class WorkspaceScope;
class WorkspaceScreen;
class WorkspaceScreenController;

// The workspace of an open library: its screen under the update banner, the screen's controller
// over the workspace scope, and the two bridges that start sync from the foreground: after a
// reload of local data a check of the restore/reset marker, then best-effort pulls after the
// first frame and on every return to the foreground.
class WorkspaceScopedApp final : public QWidget {
    Q_OBJECT

public:
    // `onReloadLocalData` rebuilds everything over the library (after a backup import);
    // `presentationMode` moves the window to each mode's placement as notepad mode comes and goes.
    // `shortcutGuide` is the window's gesture that shows the shortcut guide, kept by the application
    // scope so that a double tap made while the library opened is not lost.
    WorkspaceScopedApp(WorkspaceScope& workspace, PreferenceStore& preferences,
                       AppPresentationModeController& presentationMode,
                       ControlShortcutsOverlayController& shortcutGuide, int localDataGeneration,
                       QWidget* parent = nullptr, std::function<void()> onReloadLocalData = {});
    ~WorkspaceScopedApp() override;

    WorkspaceScope& workspace() const { return workspace_; }
    WorkspaceScreenController& controller() const { return *controller_; }
    WorkspaceScreen& screen() const { return *screen_; }
    NotepadModeParts& notepad() const { return *notepad_; }
    // The update banner's host, which wraps the screen.
    UpdateNotificationHost& updateHost() const { return *updateHost_; }
    const ForegroundPullLifecycleBridge& pullBridge() const { return *pullBridge_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    WorkspaceScope& workspace_;
    WorkspaceScreenController* controller_;
    PostImportRestoreResetTrigger* restoreResetTrigger_;
    ForegroundPullLifecycleBridge* pullBridge_;
    NotepadModeParts* notepad_;
    WorkspaceScreen* screen_;
    UpdateNotificationHost* updateHost_;
    bool wasShown_ = false;
};

} // namespace quillory
