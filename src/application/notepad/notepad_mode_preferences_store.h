#pragma once

#include "application/notepad/notepad_open_tabs_preferences.h"
#include "application/notepad/notepad_task_bar_placement.h"

#include <optional>

namespace quillory {

// Where notepad mode keeps its open tabs and its task-bar placement. Reads give none for a value
// that is missing or cannot be used; writes throw PreferenceStoreError when the value cannot be
// stored.
class NotepadModePreferencesStore {
public:
    virtual ~NotepadModePreferencesStore() = default;

    virtual std::optional<NotepadOpenTabsPreferences> readOpenTabs() = 0;
    virtual void writeOpenTabs(const NotepadOpenTabsPreferences& tabs) = 0;
    virtual std::optional<NotepadTaskBarPlacement> readTaskBarPlacement() = 0;
    virtual void writeTaskBarPlacement(NotepadTaskBarPlacement placement) = 0;
};

} // namespace quillory
