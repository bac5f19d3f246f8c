/*
 * Runs a table of stored preferences through the drawer's reader and compares the whole result
 * with an expected value. For a case, a fresh JSON file store is seeded, read together with the
 * settings in force, and checked against defaults that the case adjusts. A second test pins the
 * pixel widths of the named left pane widths.
 */
#include "application/workspace/workspace_drawer_preferences.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillory {
namespace {

TEST(WorkspaceDrawerPreferencesTest, ReadsEachKeyOnItsOwnAndFallsBackOnWhatItCannotUse)
{
    // `seed` fills the store before the read. `expect` changes just the settings that should
    // differ from the prepared expectation, so an empty lambda stands for the defaults plus the
    // prompt target in force.
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> seed;
        std::function<void(WorkspaceDrawerPreferences&)> expect;
    };
    const std::vector<Case> cases = {
        {"nothing stored gives the defaults", [](PreferenceStore&) {}, [](WorkspaceDrawerPreferences&) {}},
        {"stored switches and names",
         [](PreferenceStore& store) {
             store.setBool("workspace.pinSidebarHeader", false);
             store.setBool("workspace.showFullPrompt", true);
             store.setString("workspace.taskNotesPlacement", "first");
             store.setString("workspace.desktopLeftPaneWidth", "wider");
             store.setString("workspace.lastPromptTarget", "claudeWeb");
         },
         [](WorkspaceDrawerPreferences& expected) {
             expected.pinSidebarHeader = false;
             expected.showFullPromptByDefault = true;
             expected.taskNotesPlacement = TaskNotesPlacement::first;
             expected.desktopLeftPaneWidth = DesktopLeftPaneWidth::wider;
             expected.lastPromptTarget = PromptTarget::claudeWeb;
         }},
        {"unknown names and wrong types",
         [](PreferenceStore& store) {
             // The text "false" under a key that holds a switch is the wrong type, so it is
             // ignored and the default is expected.
             store.setString("workspace.pinSidebarHeader", "false");
             store.setString("workspace.taskNotesPlacement", "middle");
             // With its capital W this counts as an unknown name, and the default width is
             // expected.
             store.setString("workspace.desktopLeftPaneWidth", "Wide");
             // The target keeps the one in force rather than falling back to the first.
             store.setString("workspace.lastPromptTarget", "PromptTarget.claudeWeb");
         },
         [](WorkspaceDrawerPreferences& expected) { expected.lastPromptTarget = PromptTarget::codexWeb; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TemporaryStorageRoot root;
        JsonFilePreferenceStore store(root.filePath("preferences.json"));
        c.seed(store);
        // Only the prompt target in force survives a read; the other settings come from the store.
        WorkspaceDrawerPreferences current;
        current.lastPromptTarget = PromptTarget::codexWeb;
        // Set on `current` alone: with no stored key, the read must return the default rather than
        // carry this value over.
        current.showConversationDescriptions = true;
        WorkspaceDrawerPreferences expected;
        expected.lastPromptTarget = PromptTarget::codexWeb;
        c.expect(expected);
        EXPECT_EQ(WorkspaceDrawerPreferences::read(store, current), expected);
    }
}

TEST(WorkspaceDrawerPreferencesTest, LeftPaneWidthsInPixels)
{
    EXPECT_EQ(desktopLeftPaneWidthPixels(DesktopLeftPaneWidth::normal), 286);
    EXPECT_EQ(desktopLeftPaneWidthPixels(DesktopLeftPaneWidth::wide), 336);
    EXPECT_EQ(desktopLeftPaneWidthPixels(DesktopLeftPaneWidth::wider), 384);
}

} // namespace
} // namespace quillory
