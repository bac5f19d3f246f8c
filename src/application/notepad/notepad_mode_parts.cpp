/*
 * Builds the pieces of notepad mode in order of dependence, store first, restores the saved tabs
 * and placement, and writes pending tab changes when the application's state says it is leaving
 * the foreground.
 */
#include "application/notepad/notepad_mode_parts.h"

#include "application/lists/conversation_list_controller.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/preference_notepad_mode_preferences_store.h"
#include "application/services/lifecycle/app_lifecycle_observer.h"

namespace quillory {

NotepadModeParts::NotepadModeParts(Services services, QObject* parent)
    : QObject(parent)
    , store_(std::make_unique<PreferenceNotepadModePreferencesStore>(
          services.preferences, PreferenceNotepadModePreferencesStore::openTabsStorageKeyForNamespace(QString())))
    , controller_(std::make_unique<NotepadModeController>(*store_, services.timers))
    , bridge_(std::make_unique<NotepadModeBridge>(*controller_, services.screen, services.conversations,
                                                  services.presentationMode))
    , tasks_(std::make_unique<ConversationListController>(services.conversations))
{
    connect(&services.lifecycle, &AppLifecycleObserver::stateChanged, this,
            &NotepadModeParts::didChangeAppLifecycleState);
    controller_->restore();
}

// The bridge refers to the controller, so it goes first. The controller is disposed while store_
// still exists, since that may write the tabs. The members left are then destroyed in reverse
// order of declaration, the controller before its store.
NotepadModeParts::~NotepadModeParts()
{
    tasks_.reset();
    bridge_.reset();
    controller_->dispose();
}

void NotepadModeParts::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        // Costs nothing when several of these states follow one another, as only a pending save is
        // written.
        controller_->flushOpenTabs();
        break;
    case AppLifecycleState::resumed:
    case AppLifecycleState::hidden:
        break;
    }
}

} // namespace quillory
