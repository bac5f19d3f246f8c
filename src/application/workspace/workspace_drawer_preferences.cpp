/*
 * Maps the drawer's settings to their stored form: tables pair enum values with names, and another
 * pairs preference keys with boolean members. Reading walks these tables and falls back setting by
 * setting, so one bad value does not affect the others. The same name tables serve both
 * directions, which keeps written names readable.
 */
#include "application/workspace/workspace_drawer_preferences.h"

#include "infrastructure/preferences/preference_store.h"

#include <array>
#include <optional>
#include <utility>

namespace quillory {
namespace {

// The match is exact and case-sensitive, so "Wide" does not find "wide" and gives nullopt, leaving
// the fallback to the caller.
template <class Enum, std::size_t N>
std::optional<Enum> fromName(const std::array<std::pair<Enum, const char*>, N>& names, const QString& text)
{
    for (const auto& [value, name] : names) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

template <class Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return QString::fromLatin1(name);
        }
    }
    // Reached only for a value the table lacks. A new enumerator needs a table row, or its name
    // comes out as a null string.
    return {};
}

constexpr std::array<std::pair<TaskNotesPlacement, const char*>, 2> kPlacementNames{{
    {TaskNotesPlacement::first, "first"},
    {TaskNotesPlacement::last, "last"},
}};

constexpr std::array<std::pair<DesktopLeftPaneWidth, const char*>, 3> kWidthNames{{
    {DesktopLeftPaneWidth::normal, "normal"},
    {DesktopLeftPaneWidth::wide, "wide"},
    {DesktopLeftPaneWidth::wider, "wider"},
}};

} // namespace

// The length is fixed here and in the header. With fewer rows than eight, the rest would be filled
// with null keys and null member pointers, which read would then use.
const WorkspaceDrawerSwitch kWorkspaceDrawerSwitches[8] = {
    {"workspace.showConversationDescriptions", &WorkspaceDrawerPreferences::showConversationDescriptions},
    {"workspace.showFullPrompt", &WorkspaceDrawerPreferences::showFullPromptByDefault},
    {"workspace.rememberComposerSize", &WorkspaceDrawerPreferences::rememberComposerSize},
    {"workspace.bumpAutosaveActivity", &WorkspaceDrawerPreferences::bumpAutosaveActivity},
    {"workspace.setExecutingOnCopyWhenOpen", &WorkspaceDrawerPreferences::setExecutingOnCopyWhenOpen},
    {"workspace.pinSidebarHeader", &WorkspaceDrawerPreferences::pinSidebarHeader},
    {"workspace.statusSeparatorVisibility", &WorkspaceDrawerPreferences::statusSeparatorVisibility},
    {"workspace.prioritySeparatorVisibility", &WorkspaceDrawerPreferences::prioritySeparatorVisibility},
};

int desktopLeftPaneWidthPixels(DesktopLeftPaneWidth width)
{
    switch (width) {
    case DesktopLeftPaneWidth::normal:
        return 286;
    case DesktopLeftPaneWidth::wide:
        return 336;
    case DesktopLeftPaneWidth::wider:
        return 384;
    }
    // Covers a value outside the enumerators, such as one cast from an integer, with the normal
    // width.
    return 286;
}

QString taskNotesPlacementName(TaskNotesPlacement placement)
{
    return nameOf(kPlacementNames, placement);
}

QString desktopLeftPaneWidthName(DesktopLeftPaneWidth width)
{
    return nameOf(kWidthNames, width);
}

WorkspaceDrawerPreferences WorkspaceDrawerPreferences::read(const PreferenceStore& store,
                                                            const WorkspaceDrawerPreferences& current)
{
    // Starts from the member defaults rather than from current, so a switch whose key is missing
    // goes back to its default. Only the prompt target is carried over.
    WorkspaceDrawerPreferences read;
    read.lastPromptTarget = current.lastPromptTarget;
    for (const WorkspaceDrawerSwitch& entry : kWorkspaceDrawerSwitches) {
        if (const std::optional<bool> value = store.getBool(QString::fromLatin1(entry.key))) {
            // Member access binds tighter than the pointer-to-member operator, so this reads as
            // read.*(entry.field).
            read.*entry.field = *value;
        }
    }
    // A missing key becomes a null string, which matches no name in the tables, so missing and
    // unrecognised values take the same path to the default.
    const auto text = [&store](const char* key) {
        return store.getString(QString::fromLatin1(key)).value_or(QString());
    };
    read.taskNotesPlacement = fromName(kPlacementNames, text(workspace_preference_keys::taskNotesPlacement))
                                  .value_or(TaskNotesPlacement::last);
    read.desktopLeftPaneWidth = fromName(kWidthNames, text(workspace_preference_keys::desktopLeftPaneWidth))
                                    .value_or(DesktopLeftPaneWidth::normal);
    if (const std::optional<PromptTarget> target =
            promptTargetFromName(text(workspace_preference_keys::lastPromptTarget))) {
        read.lastPromptTarget = *target;
    }
    return read;
}

} // namespace quillory
