/*
 * Checks the binding tables themselves, without sending key events: sizes, ids, chords, guide
 * entries and the action behind each binding. The fixture builds the main, board, global and
 * composer tables from one `RecordingShortcutCallbacks`, so all of them read the same `situation`
 * and write to the same `actionsRun`. Tests compare tables with the independent action lists, with
 * each other, or with literal values. Several checks go by position, so reordering a table means
 * updating the action list or the indices used here.
 */
#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/main_view_shortcut_bindings.h"
#include "recording_shortcut_callbacks.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillory {
namespace {

// Keeps table order and duplicates; the uniqueness check depends on the duplicates surviving.
QStringList idsOf(const std::vector<WorkspaceShortcutBinding>& bindings)
{
    QStringList ids;
    for (const WorkspaceShortcutBinding& binding : bindings) {
        ids << binding.id;
    }
    return ids;
}

// Runs a binding's action and returns the name of the callback that ran.
std::string actionRunBy(const WorkspaceShortcutBinding& binding, RecordingShortcutCallbacks& callbacks)
{
    // Clearing first makes the result depend on this binding alone, so calls can follow each other
    // in one test. The fallback text contains characters no member name can have, so it can't
    // match an expected name by accident.
    callbacks.actionsRun.clear();
    binding.invoke();
    return callbacks.actionsRun.size() == 1 ? callbacks.actionsRun.front() : std::string("<none or several>");
}

class WorkspaceShortcutTablesTest : public ::testing::Test {
protected:
    // Has to stay the first member: the tables below are initialized from it in declaration order
    // and destroyed before it, and their closures point into it.
    RecordingShortcutCallbacks callbacks_;
    std::vector<WorkspaceShortcutBinding> main_ = buildMainViewShortcutBindings(callbacks_.main());
    std::vector<WorkspaceShortcutBinding> kanban_ = buildKanbanViewShortcutBindings(callbacks_.kanban());
    std::vector<WorkspaceShortcutBinding> global_ = buildGlobalViewShortcutBindings(callbacks_.global());
    std::vector<WorkspaceShortcutBinding> composer_ = buildComposerOverrideShortcutBindings(callbacks_.main());
};

TEST_F(WorkspaceShortcutTablesTest, TablesHaveTheirSizesPrefixesAndUniqueIds)
{
    // The `bindings` field is a reference, so the rows look at the fixture's tables without
    // copying them.
    const struct {
        const char* table;
        const std::vector<WorkspaceShortcutBinding>& bindings;
        qsizetype size;
        const char* prefix;
    } tables[] = {
        {"main", main_, 40, "main."},
        {"kanban", kanban_, 10, "kanban."},
        {"global", global_, 2, "global."},
        {"composer", composer_, 3, "main."},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.table);
        const QStringList ids = idsOf(table.bindings);
        EXPECT_EQ(ids.size(), table.size);
        // The set drops repeats, so 40 ids with one duplicate would give 39 and fail. The joined
        // list in the message helps to find the repeated id.
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << ids.join(u' ').toStdString();
        for (const QString& id : ids) {
            EXPECT_TRUE(id.startsWith(QLatin1String(table.prefix))) << id.toStdString();
        }
    }
}

// Each chord is offered with Control and with Meta and the same Shift and Alt, so no binding can
// answer one modifier and not the other.
TEST_F(WorkspaceShortcutTablesTest, EveryChordComesWithControlAndWithMeta)
{
    for (const auto* table : {&main_, &kanban_, &global_, &composer_}) {
        for (const WorkspaceShortcutBinding& binding : *table) {
            SCOPED_TRACE(binding.id.toStdString());
            // The exception to the two-chord rule. Its single activator names a bare Backspace,
            // and the extra `matchesEvent` hook is checked only for being set; the dispatch tests
            // cover what it accepts.
            if (binding.id == QLatin1String("kanban.back")) {
                ASSERT_EQ(binding.activators.size(), 1u);
                EXPECT_EQ(binding.activators[0], (ShortcutActivator{Qt::Key_Backspace}));
                EXPECT_TRUE(binding.matchesEvent);
                continue;
            }
            // An assertion rather than an expectation, because the lines after it index into the
            // vector.
            ASSERT_EQ(binding.activators.size(), 2u);
            const ShortcutActivator& control = binding.activators[0];
            // Rebuilds the pair from the first activator's key, Shift and Alt, then compares the
            // whole vector. That also fixes the order: if the Meta variant came first, the rebuilt
            // pair would start with Control and differ.
            EXPECT_EQ(binding.activators, controlOrMetaActivators(control.trigger, control.shift, control.alt));
            EXPECT_FALSE(binding.matchesEvent);
        }
    }
    // The loop uses the helper to produce its expected values, so the helper is pinned here
    // against literals. For C with Shift and Alt, Control is set in the first entry and Meta in
    // the second, while Shift and Alt are set in both.
    const std::vector<ShortcutActivator> pair = controlOrMetaActivators(Qt::Key_C, true, true);
    EXPECT_EQ(pair, (std::vector<ShortcutActivator>{{Qt::Key_C, true, true, true, false},
                                                    {Qt::Key_C, false, true, true, true}}));
}

// Two chords in one table must not collide, or list order would silently hide one of them.
TEST_F(WorkspaceShortcutTablesTest, NoTwoBindingsOfATableShareAChord)
{
    // The composer table is left out, and the set starts afresh for each table, so only clashes
    // within one table count.
    for (const auto* table : {&main_, &kanban_, &global_}) {
        QSet<QString> chords;
        for (const WorkspaceShortcutBinding& binding : *table) {
            for (const ShortcutActivator& activator : binding.activators) {
                // Encodes key, Control, Shift, Alt and Meta as text. Ctrl+Shift+K becomes
                // "75/1100" and its Meta variant "75/0101", so the two forms of one binding don't
                // collide with each other.
                const QString chord = QStringLiteral("%1/%2%3%4%5")
                                          .arg(activator.trigger)
                                          .arg(activator.control)
                                          .arg(activator.shift)
                                          .arg(activator.alt)
                                          .arg(activator.meta);
                EXPECT_FALSE(chords.contains(chord)) << binding.id.toStdString();
                chords.insert(chord);
            }
        }
    }
}

TEST_F(WorkspaceShortcutTablesTest, MainBindingsFollowTheCallbackOrderAndRunTheirNamedAction)
{
    const auto& actions = RecordingShortcutCallbacks::mainActions();
    // Stops the test on a size mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(main_.size(), actions.size());
    for (std::size_t index = 0; index < main_.size(); ++index) {
        const std::string& name = actions[index].first;
        EXPECT_EQ(main_[index].id.toStdString(), "main." + name);
        // `situation` still has its defaults here, with task and prompt shortcuts disabled, yet
        // each action is expected to run. The check therefore needs `invoke` to call the action
        // regardless of the binding's guard.
        EXPECT_EQ(actionRunBy(main_[index], callbacks_), name);
    }
}

TEST_F(WorkspaceShortcutTablesTest, BoardAndGlobalBindingsRunTheirNamedAction)
{
    const struct {
        const std::vector<WorkspaceShortcutBinding>& bindings;
        QString prefix;
    } tables[] = {{kanban_, QStringLiteral("kanban.")}, {global_, QStringLiteral("global.")}};
    for (const auto& table : tables) {
        for (const WorkspaceShortcutBinding& binding : table.bindings) {
            // Removing the prefix leaves the callback name: "kanban.back" loses seven characters
            // and becomes "back".
            QString expected = binding.id.mid(table.prefix.size());
            // The second search chord shares the first one's action.
            if (expected == QLatin1String("focusSearchFieldSecondary")) {
                expected = QStringLiteral("focusSearchField");
            }
            EXPECT_EQ(actionRunBy(binding, callbacks_), expected.toStdString()) << binding.id.toStdString();
        }
    }
}

TEST_F(WorkspaceShortcutTablesTest, ComposerOverridesAreTheirMainTwinsWithoutGuide)
{
    for (const WorkspaceShortcutBinding& composerBinding : composer_) {
        SCOPED_TRACE(composerBinding.id.toStdString());
        // Looks up the main binding by its `id` through a projection. The assertion after it must
        // come before `twin` is dereferenced.
        const auto twin = std::ranges::find(main_, composerBinding.id, &WorkspaceShortcutBinding::id);
        ASSERT_NE(twin, main_.end());
        EXPECT_EQ(composerBinding.activators, twin->activators);
        // The two calls may be evaluated in either order; each clears the log and returns its own
        // string, so the order doesn't affect the result.
        EXPECT_EQ(actionRunBy(composerBinding, callbacks_), actionRunBy(*twin, callbacks_));
        EXPECT_FALSE(composerBinding.guide.has_value());
        EXPECT_FALSE(composerBinding.isGuideVisible);
        // Checks only that a guard is attached, not what it returns.
        EXPECT_TRUE(composerBinding.isEnabled);
    }
}

// Guide items are keyed by guide id: the board's two search chords form one item; everything else
// is its own item.
TEST_F(WorkspaceShortcutTablesTest, GuideItemsAreKeyedByBindingIdExceptTheSecondSearchChord)
{
    for (const auto* table : {&main_, &kanban_, &global_}) {
        for (const WorkspaceShortcutBinding& binding : *table) {
            SCOPED_TRACE(binding.id.toStdString());
            // Must stop the test when there is no guide, because the following lines read through
            // the optional.
            ASSERT_TRUE(binding.guide.has_value());
            const QString expected = binding.id == QLatin1String("kanban.focusSearchFieldSecondary")
                                         ? QStringLiteral("kanban.focusSearchField")
                                         : binding.id;
            EXPECT_EQ(binding.guide->id, expected);
            EXPECT_FALSE(binding.guide->section.isEmpty());
            EXPECT_FALSE(binding.guide->label.isEmpty());
        }
    }
    // Pins one complete guide entry, including its visible texts. Position 5 has to be adjusted if
    // board bindings are added or moved before it.
    EXPECT_EQ(kanban_[5].guide,
              (WorkspaceShortcutGuideMetadata{QStringLiteral("kanban.focusSearchField"), QStringLiteral("Board"),
                                              QStringLiteral("Search board")}));
}

// Only the narrow-layout back shortcut and the task bar placement hide from the guide, and each
// hides exactly when it cannot run.
TEST_F(WorkspaceShortcutTablesTest, GuideVisibilityFollowsTheLayoutAndNotepadMode)
{
    QStringList withVisibility;
    for (const auto* table : {&main_, &kanban_, &global_}) {
        for (const WorkspaceShortcutBinding& binding : *table) {
            // Tests whether a predicate is set, not its answer. `global.toggleNotepadMode` is
            // therefore in the expected list although its recorded predicate is true in each
            // situation.
            if (binding.isGuideVisible) {
                withVisibility << binding.id;
            }
        }
    }
    EXPECT_EQ(withVisibility, (QStringList{QStringLiteral("main.mobileBackToConversationList"),
                                           QStringLiteral("global.toggleNotepadMode"),
                                           QStringLiteral("global.toggleNotepadTaskBarPlacement")}));

    // Index 9 is the tenth main binding, `mobileBackToConversationList`, matching its place in
    // `mainActions()`; index 1 is the task bar placement.
    const WorkspaceShortcutBinding& mobileBack = main_[9];
    const WorkspaceShortcutBinding& taskBar = global_[1];
    for (const bool narrow : {false, true}) {
        // The tables were built earlier, but their predicates see this new state when called. With
        // `narrow` true, the layout is narrow with the task pane shown and notepad mode is on, so
        // both entries appear; with false, neither does.
        callbacks_.situation = {.wideLayout = !narrow, .narrowTaskPaneShown = narrow, .notepadModeShown = narrow};
        EXPECT_EQ(mobileBack.isGuideVisible(), narrow);
        EXPECT_EQ(taskBar.isGuideVisible(), narrow);
        EXPECT_TRUE(global_[0].isGuideVisible());
    }
}

} // namespace
} // namespace quillory
