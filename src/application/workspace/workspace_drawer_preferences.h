#pragma once

#include "core/prompt_target.h"

#include <QString>

namespace quillory {

class PreferenceStore;

// Where a task's notes sit among its prompts.
enum class TaskNotesPlacement { first, last };

// The width of the wide layout's task list.
enum class DesktopLeftPaneWidth { normal, wide, wider };

// The drawer's left-pane setting: hidden, or one of the widths.
enum class DesktopLeftPaneOption { hide, normal, wide, wider };

int desktopLeftPaneWidthPixels(DesktopLeftPaneWidth width);

// The workspace settings the navigation drawer edits, each under its own "workspace." key.
struct WorkspaceDrawerPreferences {
    bool showConversationDescriptions = false;
    bool showFullPromptByDefault = false;
    bool rememberComposerSize = false;
    bool bumpAutosaveActivity = false;
    bool setExecutingOnCopyWhenOpen = false;
    bool pinSidebarHeader = true;
    bool statusSeparatorVisibility = true;
    bool prioritySeparatorVisibility = true;
    TaskNotesPlacement taskNotesPlacement = TaskNotesPlacement::last;
    DesktopLeftPaneWidth desktopLeftPaneWidth = DesktopLeftPaneWidth::normal;
    PromptTarget lastPromptTarget = PromptTarget::codexCli;

    // Reads every key: a missing key or an unrecognised value gives the default, except for the
    // prompt target, which then keeps the one `current` holds.
    static WorkspaceDrawerPreferences read(const PreferenceStore& store, const WorkspaceDrawerPreferences& current);

    friend bool operator==(const WorkspaceDrawerPreferences&, const WorkspaceDrawerPreferences&) = default;
};

// One boolean setting: its key and where it lives in the preferences.
struct WorkspaceDrawerSwitch {
    const char* key;
    bool WorkspaceDrawerPreferences::*field;
};

// The boolean settings in the drawer's order; writing and reading both go through it.
extern const WorkspaceDrawerSwitch kWorkspaceDrawerSwitches[8];

namespace workspace_preference_keys {
inline constexpr auto taskNotesPlacement = "workspace.taskNotesPlacement";
inline constexpr auto desktopLeftPaneWidth = "workspace.desktopLeftPaneWidth";
inline constexpr auto lastPromptTarget = "workspace.lastPromptTarget";
inline constexpr auto selectedProjectFilter = "workspace.selectedProjectFilter";
} // namespace workspace_preference_keys

QString taskNotesPlacementName(TaskNotesPlacement placement);
QString desktopLeftPaneWidthName(DesktopLeftPaneWidth width);

} // namespace quillory
