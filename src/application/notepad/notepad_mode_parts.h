#pragma once

#include "application/services/lifecycle/app_lifecycle_state.h"

#include <QObject>

#include <memory>

namespace quillory {

class AppLifecycleObserver;
class AppPresentationModeController;
class ConversationListController;
class ConversationRepository;
class NotepadModeBridge;
class NotepadModeController;
class NotepadModePreferencesStore;
class PreferenceStore;
class TimerFactory;
class WorkspaceScreenController;

// Notepad mode's pieces for one workspace: the store of its tabs and placement, its controller
// (restored at once), the bridge that switches the workspace into it and back, and the task list
// its screen shows. Whenever the
// application leaves the foreground (inactive, paused, detached: the window is closing at quit)
// the tabs' pending write is made; going away makes it too.
class NotepadModeParts final : public QObject {
    Q_OBJECT

public:
    struct Services {
        PreferenceStore& preferences;
        TimerFactory& timers;
        AppLifecycleObserver& lifecycle;
        WorkspaceScreenController& screen;
        ConversationRepository& conversations;
        AppPresentationModeController* presentationMode = nullptr;
    };

    explicit NotepadModeParts(Services services, QObject* parent = nullptr);
    ~NotepadModeParts() override;

    NotepadModeController& controller() { return *controller_; }
    NotepadModeBridge& bridge() { return *bridge_; }
    // Every visible task in list order, followed only while notepad mode shows it.
    ConversationListController& tasks() { return *tasks_; }

private:
    void didChangeAppLifecycleState(AppLifecycleState state);

    std::unique_ptr<NotepadModePreferencesStore> store_;
    std::unique_ptr<NotepadModeController> controller_;
    std::unique_ptr<NotepadModeBridge> bridge_;
    std::unique_ptr<ConversationListController> tasks_;
};

} // namespace quillory
