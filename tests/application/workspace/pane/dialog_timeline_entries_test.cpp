/*
 * Tests how a task's timeline is put together and shown. DialogTimelineEntries turns notes, their
 * placement and the prompts into keyed entries, and DialogTimelineModel takes these as rows,
 * reporting just the rows that differ and releasing the list delivered before. Two further tests
 * cover how a prompt is displayed: the expansion state stores the prompts that depart from a
 * default, and the display expands a collapsed prompt when a search match would otherwise be
 * hidden.
 */
#include "application/workspace/pane/dialog_prompt_display.h"
#include "application/workspace/pane/dialog_prompt_expansion_state.h"
#include "application/workspace/pane/dialog_timeline_entries.h"
#include "application/workspace/pane/dialog_timeline_model.h"

#include "support/model_signal_log.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillory {
namespace {

using Kind = DialogTimelineEntry::Kind;

// Two calls with the same id give equal items, which the model test relies on when it delivers the
// same prompts again.
DialogListItem prompt(const QString& id)
{
    DialogListItem item;
    item.dialog.id = id;
    item.dialog.status = QStringLiteral("OPEN");
    return item;
}

std::vector<QString> keysOf(const std::vector<DialogTimelineEntry>& entries)
{
    std::vector<QString> keys;
    for (const DialogTimelineEntry& entry : entries) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(DialogTimelineEntriesTest, NotesStandFirstOrLastAndTheHintOnlyFollowsNotesWithoutPrompts)
{
    struct Case {
        const char* name;
        QString notes;
        TaskNotesPlacement placement;
        std::vector<DialogListItem> prompts;
        std::vector<QString> keys;
    };
    // Keys of the added rows start with a colon, which sets them apart from the prompt ids used
    // here. Notes of white space count as no notes, so they bring neither a notes row nor a hint.
    // The hint needs notes and an empty prompt list together.
    const std::vector<Case> cases = {
        {"neither", QString(), TaskNotesPlacement::last, {}, {}},
        {"notes of spaces only", QStringLiteral("  \n\t "), TaskNotesPlacement::first, {}, {}},
        {"notes alone", QStringLiteral("  plan  "), TaskNotesPlacement::last, {}, {":notes", ":hint"}},
        {"notes first",
         QStringLiteral("plan"),
         TaskNotesPlacement::first,
         {prompt("a"), prompt("b")},
         {":notes", "a", "b"}},
        {"notes last",
         QStringLiteral("plan"),
         TaskNotesPlacement::last,
         {prompt("a"), prompt("b")},
         {"a", "b", ":notes"}},
        {"prompts without notes", QString(), TaskNotesPlacement::first, {prompt("a")}, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DialogTimelineEntry> entries = DialogTimelineEntries::build(c.notes, c.placement, c.prompts);
        EXPECT_EQ(keysOf(entries), c.keys);
        for (const DialogTimelineEntry& entry : entries) {
            if (entry.kind == Kind::notes) {
                EXPECT_EQ(entry.notes, c.notes.trimmed());
            }
        }
    }
    // The index counts prompts, not rows: with the notes in row 0, prompt "a" stands in row 1 but
    // has index 0.
    const std::vector<DialogTimelineEntry> indexed =
        DialogTimelineEntries::build(QStringLiteral("n"), TaskNotesPlacement::first, {prompt("a"), prompt("b")});
    EXPECT_EQ(indexed[1].index, 0);
    EXPECT_EQ(indexed[2].index, 1);
    EXPECT_EQ(DialogTimelineEntry::forHint().key, ":hint");
    EXPECT_EQ(DialogTimelineEntry::hintText, "Start typing below. Drafts persist automatically.");
}

TEST(DialogTimelineEntriesTest, RowsFollowEachDeliveredListAndLetTheListBeforeGo)
{
    using List = std::vector<DialogListItem>;
    DialogTimelineModel model;
    auto first = std::make_shared<const List>(List{prompt("a"), prompt("b")});
    model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, first));
    // The weak pointer watches the list without owning it. After the reset below, what keeps the
    // list alive is the model's rows, as the next assertion confirms.
    const std::weak_ptr<const List> firstHeld = first;
    first.reset();
    ASSERT_FALSE(firstHeld.expired());

    // The same prompts read again, then one of them changed: the rows that did not change must not
    // keep the list they came in alive (each re-read would otherwise leave a whole list behind).
    List again{prompt("a"), prompt("b")};
    auto second = std::make_shared<const List>(again);
    // Created after the first delivery, so the insertion of the initial rows is not in the log.
    testing::ModelSignalLog log(model);
    model.setRecords(DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, second));
    EXPECT_TRUE(firstHeld.expired());
    // The contents are equal, so no row is reported as changed, yet the rows have moved over to
    // the new list: the old one has expired.
    EXPECT_TRUE(log.changedRows.empty());

    again[1].dialog.status = QStringLiteral("DONE");
    const std::weak_ptr<const List> secondHeld = second;
    // The test must give up its own reference, or the list could not expire whatever the model
    // does.
    second.reset();
    model.setRecords(
        DialogTimelineEntries::build(QString(), TaskNotesPlacement::last, std::make_shared<const List>(again)));
    // Row 0 did not change in this delivery, so it would be the one to keep the second list alive
    // if unchanged rows were skipped.
    EXPECT_TRUE(secondHeld.expired());
    ASSERT_EQ(log.changedRows.size(), 1u);
    // Only "b" was edited, so the single reported range starts and ends at row 1.
    EXPECT_EQ(log.changedRows[0], std::make_pair(1, 1));
    EXPECT_EQ(model.at(1).item().dialog.status, "DONE");
    EXPECT_EQ(model.at(0).item().dialog.id, "a");
}

TEST(DialogPromptExpansionStateTest, OverridesInvertTheDefaultAndKeepTheirOrder)
{
    DialogPromptExpansionState state;
    state.toggle("a");
    state.toggle("b");
    // The state holds exceptions, not expanded prompts: "a" was toggled, so it shows the opposite
    // of whichever default is passed in, while the untouched "c" shows the default itself.
    EXPECT_TRUE(state.isExpanded("a", false));
    EXPECT_FALSE(state.isExpanded("a", true));
    EXPECT_FALSE(state.isExpanded("c", false));
    EXPECT_TRUE(state.isExpanded("c", true));
    EXPECT_EQ(state.overrideDialogIds(), (QStringList{"a", "b"}));

    state.toggle("a");
    EXPECT_EQ(state.overrideDialogIds(), (QStringList{"b"}));
    state.toggle("b");
    EXPECT_TRUE(state.overrideDialogIds().isEmpty());

    // A repeated id is kept once, at its first place. It does not act as a second toggle, which
    // would have removed "c".
    state.replaceAll({"c", "a", "c"});
    EXPECT_EQ(state.overrideDialogIds(), (QStringList{"c", "a"}));
    state.clear();
    EXPECT_TRUE(state.overrideDialogIds().isEmpty());
}

TEST(DialogPromptDisplayTest, AMatchTheCollapsedTextCannotShowExpandsThePromptWhileItLasts)
{
    const QString longPrompt = QString(1000, QLatin1Char('x'));
    struct Case {
        const char* name;
        bool expanded;
        std::vector<TextMatchHighlight> highlights;
        bool shownWhole;
    };
    // Collapsed text ends after 320 characters. A match at 10 to 20 lies within it and changes
    // nothing; 400 to 405 lies beyond it, and 310 to 330 is only partly visible, so both expand
    // the prompt.
    const std::vector<Case> cases = {
        {"no match", false, {}, false},
        {"expanded anyway", true, {}, true},
        {"match inside the collapsed text", false, {{10, 20}}, false},
        {"match at character 400", false, {{400, 405}}, true},
        {"match across the cut", false, {{310, 330}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DialogPromptDisplay::isEffectivelyExpanded(c.expanded, longPrompt, c.highlights), c.shownWhole);
    }
    EXPECT_EQ(DialogPromptDisplay::projection(longPrompt, false).text().size(), 320);
    EXPECT_EQ(DialogPromptDisplay::projection(longPrompt, true).text(), longPrompt);
}

} // namespace
} // namespace quillory
