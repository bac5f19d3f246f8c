/*
 * Checks how shortcut bindings become the guide's sections and how those are spread over columns.
 * Bindings come from the real view tables, filled with recording callbacks, or are written by hand
 * for single rules. The builder groups them into sections and items, merges bindings that share an
 * item, leaves out hidden ones and writes each chord for the given platform. The column tests then
 * use the section sizes, both made-up ones and those of the real lists, so adding a shortcut to a
 * table can change the expected counts here.
 */
#include "presentation/workspace/guide/build_shortcut_guide_sections.h"
#include "presentation/workspace/guide/shortcut_guide_columns.h"
#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/main_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/recording_shortcut_callbacks.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The global list followed by `rest`, as the screen puts them together.
template <typename Callbacks>
std::vector<WorkspaceShortcutBinding> withGlobal(RecordingShortcutCallbacks& recording,
                                                 std::vector<WorkspaceShortcutBinding> (*build)(const Callbacks&),
                                                 const Callbacks& callbacks)
{
    // The global bindings go in first. Sections appear in the order in which they are first met,
    // so swapping the two lists could reorder the guide.
    std::vector<WorkspaceShortcutBinding> list = buildGlobalViewShortcutBindings(recording.global());
    // The temporary vector lives until the loop ends, so its elements can be moved from instead of
    // copied.
    for (WorkspaceShortcutBinding& binding : build(callbacks)) {
        list.push_back(std::move(binding));
    }
    return list;
}

std::vector<WorkspaceShortcutBinding> mainList(RecordingShortcutCallbacks& recording)
{
    return withGlobal(recording, &buildMainViewShortcutBindings, recording.main());
}

std::vector<WorkspaceShortcutBinding> boardList(RecordingShortcutCallbacks& recording)
{
    return withGlobal(recording, &buildKanbanViewShortcutBindings, recording.kanban());
}

// Returns the first item with this id in whichever section it is, or null if there is none. The
// pointer leads into the given sections and is valid only as long as they are.
const WorkspaceShortcutGuideItem* findItem(const std::vector<WorkspaceShortcutGuideSection>& sections,
                                           const QString& id)
{
    for (const WorkspaceShortcutGuideSection& section : sections) {
        for (const WorkspaceShortcutGuideItem& item : section.items) {
            if (item.id == id) {
                return &item;
            }
        }
    }
    return nullptr;
}

// Joins each title with its number of items, as in "Task 10", so one comparison covers the order,
// the names and the sizes of the sections.
QStringList titlesOf(const std::vector<WorkspaceShortcutGuideSection>& sections)
{
    QStringList titles;
    for (const WorkspaceShortcutGuideSection& section : sections) {
        titles << section.title + QStringLiteral(" ") + QString::number(section.items.size());
    }
    return titles;
}

TEST(ShortcutGuideSectionsTest, TheMainListFormsItsSectionsInTheirFirstOrder)
{
    RecordingShortcutCallbacks recording;
    // The back-to-list item is listed only where it can fire: in the narrow layout's task pane.
    for (const bool narrowPane : {false, true}) {
        SCOPED_TRACE(narrowPane);
        // Both flags are set together, as a narrow task pane and a wide layout exclude each other.
        // The list is built anew on each pass, after the change.
        recording.situation.narrowTaskPaneShown = narrowPane;
        recording.situation.wideLayout = !narrowPane;
        const auto sections = buildShortcutGuideSections(mainList(recording), ShortcutGuidePlatform::other);
        // The back-to-list item is the ninth. The other sections must keep their size in both
        // layouts.
        const QString searchAndViews =
            narrowPane ? QStringLiteral("Search & Views 9") : QStringLiteral("Search & Views 8");
        EXPECT_EQ(titlesOf(sections),
                  (QStringList{QStringLiteral("Modes 1"), searchAndViews, QStringLiteral("List & Filters 12"),
                               QStringLiteral("Task 10"), QStringLiteral("Prompt 9")}));
    }
}

TEST(ShortcutGuideSectionsTest, ChordsAreWrittenAsThePlatformsKeyboardsPrintThem)
{
    RecordingShortcutCallbacks recording;
    struct Case {
        const char* itemId;
        bool board;
        ShortcutGuidePlatform platform;
        std::vector<QStringList> chords;
    };
    using P = ShortcutGuidePlatform;
    // The modifiers come in a fixed order before the key: ⌘ ⌥ ⇧ on Apple, Ctrl Alt Shift
    // elsewhere. Arrows are signs on both platforms, while Backspace is a sign on Apple and a word
    // elsewhere.
    const std::vector<Case> cases = {
        {"main.openCopyTargetMenu", false, P::apple, {{"⌘", "⌥", "⇧", "C"}}},
        {"main.openCopyTargetMenu", false, P::other, {{"Ctrl", "Alt", "Shift", "C"}}},
        {"main.toggleDesktopLeftPane", false, P::other, {{"Ctrl", "Alt", "-"}}},
        {"main.navigatePreviousConversation", false, P::apple, {{"⌘", "⌥", "←"}}},
        {"main.selectConversationAbove", false, P::other, {{"Ctrl", "Alt", "Shift", "↑"}}},
        {"main.openThemeMenu", false, P::other, {{"Ctrl", "Shift", "0"}}},
        {"kanban.back", true, P::apple, {{"⌫"}}},
        {"kanban.back", true, P::other, {{"Backspace"}}},
    };
    for (const Case& c : cases) {
        // The platform is part of the trace because some ids appear once for each platform.
        SCOPED_TRACE(std::string(c.itemId) + (c.platform == P::apple ? " apple" : " other"));
        const auto sections =
            buildShortcutGuideSections(c.board ? boardList(recording) : mainList(recording), c.platform);
        const WorkspaceShortcutGuideItem* item = findItem(sections, QString::fromUtf8(c.itemId));
        // Ends the test if the id is not listed, before the null pointer would be read.
        ASSERT_NE(item, nullptr);
        std::vector<QStringList> chords;
        for (const WorkspaceShortcutGuideChord& chord : item->chords) {
            chords.push_back(chord.tokens);
        }
        EXPECT_EQ(chords, c.chords);
    }
}

TEST(ShortcutGuideSectionsTest, TheBoardListsTwoChordsForItsSearchItem)
{
    RecordingShortcutCallbacks recording;
    const auto sections = buildShortcutGuideSections(boardList(recording), ShortcutGuidePlatform::other);
    EXPECT_EQ(titlesOf(sections), (QStringList{QStringLiteral("Modes 1"), QStringLiteral("Board 6"),
                                               QStringLiteral("Filters & Projects 3")}));
    // The second section, as the titles checked just before show. If that check fails the test
    // goes on, and at() throws rather than reading past the end.
    const WorkspaceShortcutGuideSection& board = sections.at(1);
    const auto search = std::find_if(board.items.begin(), board.items.end(),
                                     [](const auto& item) { return item.label == QStringLiteral("Search board"); });
    ASSERT_NE(search, board.items.end());
    // Must hold before the two chords are read by index. Their order counts too: Ctrl+L is listed
    // before Ctrl+4.
    ASSERT_EQ(search->chords.size(), 2U);
    EXPECT_EQ(search->chords[0].tokens, (QStringList{"Ctrl", "L"}));
    EXPECT_EQ(search->chords[1].tokens, (QStringList{"Ctrl", "4"}));
}

// Bindings written by hand, for the rules the tables do not exercise.
WorkspaceShortcutBinding binding(const char* guideId, std::vector<ShortcutActivator> activators,
                                 std::function<bool()> enabled = {}, std::function<bool()> visible = {})
{
    // Section "S" and label "L" are the same for all of these, so they end up in one section, and
    // bindings given the same id become one item. An empty function stands for no test, which
    // counts as enabled and visible.
    WorkspaceShortcutBinding b;
    b.id = QString::fromUtf8(guideId);
    b.activators = std::move(activators);
    b.isEnabled = std::move(enabled);
    b.isGuideVisible = std::move(visible);
    b.guide = WorkspaceShortcutGuideMetadata{QString::fromUtf8(guideId), QStringLiteral("S"), QStringLiteral("L")};
    return b;
}

TEST(ShortcutGuideSectionsTest, AnItemIsEnabledWhenAnyOfItsBindingsIs)
{
    const auto off = [] { return false; };
    const auto on = [] { return true; };
    const ShortcutActivator ctrlA{Qt::Key_A, true};
    const ShortcutActivator ctrlB{Qt::Key_B, true};
    struct Case {
        const char* name;
        std::vector<WorkspaceShortcutBinding> bindings;
        bool enabled;
        std::size_t chords;
    };
    // Bindings with the id "x" fall together into one item, which collects their chords without
    // duplicates. Two bindings with Ctrl+A and Ctrl+B give two chords, twice Ctrl+A gives one. A
    // disabled binding still adds its chord, and one enabled binding is enough to enable the item.
    const std::vector<Case> cases = {
        {"all disabled", {binding("x", {ctrlA}, off), binding("x", {ctrlB}, off)}, false, 2},
        {"one of two enabled", {binding("x", {ctrlA}, off), binding("x", {ctrlB}, on)}, true, 2},
        {"no test means enabled", {binding("x", {ctrlA}, off), binding("x", {ctrlB})}, true, 2},
        {"the same chord twice is listed once", {binding("x", {ctrlA}), binding("x", {ctrlA})}, true, 1},
        {"no activators still make an item", {binding("x", {})}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sections = buildShortcutGuideSections(c.bindings, ShortcutGuidePlatform::other);
        // These two checks guard the indexing below and show that the bindings were merged: two
        // separate items would give a size of 2.
        ASSERT_EQ(sections.size(), 1U);
        ASSERT_EQ(sections[0].items.size(), 1U);
        EXPECT_EQ(sections[0].items[0].isEnabled, c.enabled);
        EXPECT_EQ(sections[0].items[0].chords.size(), c.chords);
    }
}

TEST(ShortcutGuideSectionsTest, HiddenBindingsAndBindingsWithoutMetadataAreLeftOut)
{
    WorkspaceShortcutBinding unlisted = binding("a", {{Qt::Key_A, true}});
    // Without guide metadata a shortcut still works as a binding but has no section or label to be
    // listed under.
    unlisted.guide.reset();
    const std::vector<WorkspaceShortcutBinding> bindings = {
        unlisted,
        binding("b", {{Qt::Key_B, true}}, {}, [] { return false; }),
        binding("c", {{Qt::Key_C, true}}, {}, [] { return true; }),
    };
    const auto sections = buildShortcutGuideSections(bindings, ShortcutGuidePlatform::other);
    ASSERT_EQ(sections.size(), 1U);
    // The three ids differ, so a binding that was not left out would appear as an item of its own
    // and raise this count.
    ASSERT_EQ(sections[0].items.size(), 1U);
    EXPECT_EQ(sections[0].items[0].id, "c");
}

TEST(ShortcutGuideSectionsTest, TheGuideChordIsThePlatformsOwnModifier)
{
    // A binding offered with Meta first still shows its Control chord off Apple platforms, and
    // one without the platform's modifier falls back to its first chord.
    const ShortcutActivator metaK{Qt::Key_K, false, false, false, true};
    // The second value stands for Control and the fifth, set in the activator above, for Meta.
    const ShortcutActivator ctrlK{Qt::Key_K, true};
    const ShortcutActivator bare{Qt::Key_Escape};
    struct Case {
        std::vector<ShortcutActivator> activators;
        ShortcutGuidePlatform platform;
        QStringList tokens;
    };
    // The position in the list does not decide when the platform's modifier is present: with
    // Ctrl+K first and Meta+K second, Apple shows ⌘K. In the third case Apple finds no Meta chord,
    // so the first one, Esc, is shown although a Control chord follows.
    const std::vector<Case> cases = {
        {{metaK, ctrlK}, ShortcutGuidePlatform::other, {"Ctrl", "K"}},
        {{ctrlK, metaK}, ShortcutGuidePlatform::apple, {"⌘", "K"}},
        {{bare, ctrlK}, ShortcutGuidePlatform::apple, {"Esc"}},
        {{ShortcutActivator{Qt::Key_PageUp}}, ShortcutGuidePlatform::other, {"PgUp"}},
    };
    for (const Case& c : cases) {
        const auto sections = buildShortcutGuideSections({binding("x", c.activators)}, c.platform);
        EXPECT_EQ(sections.at(0).items.at(0).chords.at(0).tokens, c.tokens);
    }
}

// Makes sections with the given numbers of blank items, titled "0", "1" and so on. Only the sizes
// matter for spreading them over columns.
std::vector<WorkspaceShortcutGuideSection> sectionsOfSizes(const std::vector<int>& sizes)
{
    std::vector<WorkspaceShortcutGuideSection> sections;
    for (int size : sizes) {
        // Round brackets are needed for the vector: they make that many default items, where
        // braces could be read as a list of elements.
        sections.push_back({QString::number(sections.size()), std::vector<WorkspaceShortcutGuideItem>(size)});
    }
    return sections;
}

TEST(ShortcutGuideColumnsTest, TheWidthAndTheSectionCountDecideTheColumns)
{
    // Three columns need a width of 980 and at least four sections, two need 700 and at least two
    // sections. So 979 with four sections gives 2, and 1000 with three gives 2 as well. With no
    // sections the answer is still one column, never zero.
    const struct {
        int width;
        int sections;
        int columns;
    } cases[] = {{1000, 6, 3}, {980, 4, 3}, {979, 4, 2},  {1000, 3, 2}, {700, 2, 2},
                 {699, 2, 1},  {650, 2, 1}, {1400, 1, 1}, {1400, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, " + std::to_string(c.sections) + " sections");
        EXPECT_EQ(ShortcutGuideColumns::countFor(c.width, c.sections), c.columns);
    }
    EXPECT_EQ(ShortcutGuideColumns::gapFor(2), 12);
    EXPECT_EQ(ShortcutGuideColumns::gapFor(3), 16);
}

TEST(ShortcutGuideColumnsTest, EachSectionGoesToTheLightestColumn)
{
    // Sections are placed in order. The one with 5 items goes to the first column and the one with
    // 3 to the second; the one with 2 then joins the second, because 3 is less than 5.
    EXPECT_EQ(ShortcutGuideColumns::distribute(sectionsOfSizes({5, 3, 2}), 2),
              (std::vector<std::vector<int>>{{0}, {1, 2}}));

    RecordingShortcutCallbacks recording;
    // The sizes are 1, 8 or 9, 12, 10 and 9. After the first three sections the columns hold 1, 8
    // or 9, and 12, so Task joins Modes and makes 11. Prompt then goes to the second column, which
    // is the lightest with either size of Search & Views.
    const auto main = buildShortcutGuideSections(mainList(recording), ShortcutGuidePlatform::other);
    // Modes and Task; Search & Views and Prompt; List & Filters.
    EXPECT_EQ(ShortcutGuideColumns::distribute(main, 3), (std::vector<std::vector<int>>{{0, 3}, {1, 4}, {2}}));
    // The sizes are 1, 6 and 3, so the third section joins the first column, which holds 1 against
    // 6.
    const auto board = buildShortcutGuideSections(boardList(recording), ShortcutGuidePlatform::other);
    // Modes and Filters & Projects; Board.
    EXPECT_EQ(ShortcutGuideColumns::distribute(board, 2), (std::vector<std::vector<int>>{{0, 2}, {1}}));
}

} // namespace
} // namespace quillory
