#pragma once

#include "application/notepad/notepad_mode_preferences_store.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// Notepad mode's tabs as one JSON object text ({"conversationIds":[...],"activeConversationId":...})
// under a key of their own, and the task-bar placement by name under
// "workspace.notepad.taskBarPlacement".
class PreferenceNotepadModePreferencesStore final : public NotepadModePreferencesStore {
public:
    static constexpr const char* kTaskBarPlacementKey = "workspace.notepad.taskBarPlacement";

    // "workspace.notepad.openTabs." followed by "default" when the namespace is empty or white
    // space only, else by the base64url form (with padding) of the namespace's UTF-8 bytes.
    static QString openTabsStorageKeyForNamespace(const QString& storageNamespace);

    PreferenceNotepadModePreferencesStore(PreferenceStore& preferences, QString openTabsKey)
        : preferences_(preferences)
        , openTabsKey_(std::move(openTabsKey))
    {
    }

    const QString& openTabsKey() const { return openTabsKey_; }

    std::optional<NotepadOpenTabsPreferences> readOpenTabs() override;
    void writeOpenTabs(const NotepadOpenTabsPreferences& tabs) override;
    std::optional<NotepadTaskBarPlacement> readTaskBarPlacement() override;
    void writeTaskBarPlacement(NotepadTaskBarPlacement placement) override;

private:
    PreferenceStore& preferences_;
    QString openTabsKey_;
};

} // namespace quillory
