/*
 * Feeds synthetic key events through `handleWorkspaceShortcutBindings` and checks which binding,
 * if any, takes them. Each table row gives a screen state, a binding list and a key event; the
 * fixture assembles that list from recording callbacks and wraps each binding so that its id is
 * logged before its action runs. The result is then judged three ways: the returned
 * `KeyEventResult`, the ids logged and the actions recorded. A separate test at the end builds two
 * bindings by hand to show how list order and `isEnabled` settle a chord they share.
 */
#include "presentation/workspace/shortcuts/global_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/handle_workspace_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"
#include "presentation/workspace/shortcuts/main_view_shortcut_bindings.h"
#include "recording_shortcut_callbacks.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <ostream>

namespace quillory {
namespace {

// The lists the workspace assembles: the global bindings come first in the main and board lists.
enum class ListKind { main, kanban, composer, empty };

// Mirrors the arguments `QKeyEvent` is built from. Rows for key releases, auto-repeats or shortcut
// overrides spell this out in braces, since `press` produces only a fresh key-down.
struct KeyInput {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
};

// Typed as the flag set rather than the single enumerator, so combinations such as `kCtrl |
// kShift` have the type `press` and `KeyInput` take.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kMeta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

KeyInput press(int key, Qt::KeyboardModifiers modifiers)
{
    return {QEvent::KeyPress, key, modifiers};
}

// The row holds its situation by value, so each case starts from its own copy whatever earlier
// cases did. `expectedId` is a binding id with its table prefix, not a callback name.
struct DispatchCase {
    const char* name;
    ListKind list;
    ShortcutSituation situation;
    KeyInput input;
    // Null: no binding takes the event.
    const char* expectedId;
};

// GoogleTest uses this operator to print the parameter, so a failure shows the case name instead
// of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const DispatchCase& dispatchCase)
{
    return out << dispatchCase.name;
}

// The defaults are not all false: the layout is wide and notepad mode can be toggled. That is why
// the left pane and notepad chords run in this state while task and prompt chords do not.
const ShortcutSituation kIdle{};
const ShortcutSituation kTaskSelected{.taskShortcutsEnabled = true};
// Prompt chords are tested with a task enabled as well, whereas `kTaskSelected` leaves prompts
// off. Together they separate the two guards: Ctrl+W needs only the first flag, Ctrl+S needs the
// second.
const ShortcutSituation kPromptActive{.taskShortcutsEnabled = true, .promptShortcutsEnabled = true};
// Both fields have to change, because the back predicate is true only when the layout is not wide
// and the pane is shown.
const ShortcutSituation kNarrowTaskPane{.wideLayout = false, .narrowTaskPaneShown = true};
const ShortcutSituation kBoardSearchFocused{.boardSearchFieldFocused = true};
// Only the permission to toggle is withdrawn; notepad mode itself stays hidden.
const ShortcutSituation kNotepadTransition{.canToggleNotepadMode = false};

// To read a row, take "CtrlKInComposerRunsTheMarkMenu": the composer list is built, tasks are
// enabled, Ctrl+K is pressed, and the id expected is `main.openMarkAllPromptsOrChangeStatusMenu`,
// since composer overrides keep their main ids. Many rows come in pairs that differ in one thing,
// such as Ctrl+S with and without an active prompt, so a failure points at one rule. Each name
// also becomes part of a test name and must be unique and made of letters, digits or underscores.
const DispatchCase kDispatchCases[] = {
    // Modifiers must be exactly those a chord names.
    {"CtrlShiftKInComposerRunsOnlyTheStatusMenu", ListKind::composer, kTaskSelected, press(Qt::Key_K, kCtrl | kShift),
     "main.openChangeStatusMenu"},
    {"CtrlKInComposerRunsTheMarkMenu", ListKind::composer, kTaskSelected, press(Qt::Key_K, kCtrl),
     "main.openMarkAllPromptsOrChangeStatusMenu"},
    {"CtrlAltKInComposerRunsNothing", ListKind::composer, kTaskSelected, press(Qt::Key_K, kCtrl | kAlt), nullptr},
    {"CtrlAltKInMainViewRunsNothing", ListKind::main, kTaskSelected, press(Qt::Key_K, kCtrl | kAlt), nullptr},
    {"PlainLetterRunsNothing", ListKind::main, kIdle, press(Qt::Key_F, kNone), nullptr},
    {"MetaStandsInForControl", ListKind::main, kIdle, press(Qt::Key_F, kMeta), "main.quickSearch"},
    {"ShiftAltArrowSelectsBelow", ListKind::main, kIdle, press(Qt::Key_Down, kCtrl | kShift | kAlt),
     "main.selectConversationBelow"},
    {"ShiftAltCRunsCopyTargetNotCopy", ListKind::main, kPromptActive, press(Qt::Key_C, kCtrl | kShift | kAlt),
     "main.openCopyTargetMenu"},

    // Only a fresh key-down triggers: holding a chord runs its action once.
    {"CtrlFRunsQuickSearch", ListKind::main, kIdle, press(Qt::Key_F, kCtrl), "main.quickSearch"},
    {"CtrlFRepeatIsNotHandled", ListKind::main, kIdle, {QEvent::KeyPress, Qt::Key_F, kCtrl, true}, nullptr},
    {"CtrlFReleaseIsNotHandled", ListKind::main, kIdle, {QEvent::KeyRelease, Qt::Key_F, kCtrl}, nullptr},
    {"CtrlFShortcutOverrideIsNotHandled", ListKind::main, kIdle, {QEvent::ShortcutOverride, Qt::Key_F, kCtrl}, nullptr},

    // Guards.
    {"CtrlWWithoutTaskPassesOn", ListKind::main, kIdle, press(Qt::Key_W, kCtrl), nullptr},
    {"CtrlWWithTaskExpandsComposer", ListKind::main, kTaskSelected, press(Qt::Key_W, kCtrl),
     "main.toggleComposerExpanded"},
    {"CtrlSWithoutPromptPassesOn", ListKind::main, kTaskSelected, press(Qt::Key_S, kCtrl), nullptr},
    {"CtrlSWithPromptSavesVersion", ListKind::main, kPromptActive, press(Qt::Key_S, kCtrl), "main.saveVersion"},
    {"LeftPaneTogglesInWideLayout", ListKind::main, kIdle, press(Qt::Key_Minus, kCtrl | kAlt),
     "main.toggleDesktopLeftPane"},
    {"LeftPaneDoesNotToggleInNarrowLayout", ListKind::main, kNarrowTaskPane, press(Qt::Key_Minus, kCtrl | kAlt),
     nullptr},
    {"MobileBackInNarrowTaskPane", ListKind::main, kNarrowTaskPane, press(Qt::Key_Backspace, kCtrl | kAlt),
     "main.mobileBackToConversationList"},
    {"MobileBackNotInWideLayout", ListKind::main, kIdle, press(Qt::Key_Backspace, kCtrl | kAlt), nullptr},
    {"ComposerMobileBackInNarrowTaskPane", ListKind::composer, kNarrowTaskPane, press(Qt::Key_Backspace, kCtrl | kAlt),
     "main.mobileBackToConversationList"},
    {"ComposerMarkMenuNeedsTask", ListKind::composer, kIdle, press(Qt::Key_K, kCtrl), nullptr},

    // The global bindings lead every assembled list.
    {"NotepadToggleFromMainView", ListKind::main, kIdle, press(Qt::Key_A, kCtrl | kShift), "global.toggleNotepadMode"},
    {"NotepadToggleFromBoard", ListKind::kanban, kIdle, press(Qt::Key_A, kMeta | kShift), "global.toggleNotepadMode"},
    {"NoNotepadToggleDuringTransition", ListKind::main, kNotepadTransition, press(Qt::Key_A, kCtrl | kShift), nullptr},
    {"TaskBarPlacementOnlyInNotepadMode", ListKind::main, kIdle, press(Qt::Key_A, kCtrl | kShift | kAlt), nullptr},
    {"TaskBarPlacementInNotepadMode", ListKind::main, ShortcutSituation{.notepadModeShown = true},
     press(Qt::Key_A, kCtrl | kShift | kAlt), "global.toggleNotepadTaskBarPlacement"},

    // The board's Backspace takes any modifiers unless the search field owns it.
    {"BoardBackspaceGoesBack", ListKind::kanban, kIdle, press(Qt::Key_Backspace, kNone), "kanban.back"},
    {"BoardShiftBackspaceGoesBack", ListKind::kanban, kIdle, press(Qt::Key_Backspace, kShift), "kanban.back"},
    {"BoardCtrlAltBackspaceGoesBack", ListKind::kanban, kIdle, press(Qt::Key_Backspace, kCtrl | kAlt), "kanban.back"},
    {"BoardBackspaceRepeatIsNotHandled",
     ListKind::kanban,
     kIdle,
     {QEvent::KeyPress, Qt::Key_Backspace, kNone, true},
     nullptr},
    {"BoardBackspaceEditsFocusedSearch", ListKind::kanban, kBoardSearchFocused, press(Qt::Key_Backspace, kNone),
     nullptr},
    {"BoardShiftBackspaceEditsFocusedSearch", ListKind::kanban, kBoardSearchFocused, press(Qt::Key_Backspace, kShift),
     nullptr},
    {"BoardCtrlLFocusesSearch", ListKind::kanban, kIdle, press(Qt::Key_L, kCtrl), "kanban.focusSearchField"},
    {"BoardCtrl4FocusesSearch", ListKind::kanban, kIdle, press(Qt::Key_4, kCtrl), "kanban.focusSearchFieldSecondary"},
    {"BoardCtrlShiftWCollapses", ListKind::kanban, kIdle, press(Qt::Key_W, kCtrl | kShift), "kanban.collapseAllGroups"},
    {"MainChordsDoNotReachTheBoard", ListKind::kanban, kPromptActive, press(Qt::Key_S, kCtrl), nullptr},

    // Shift changes the symbol Qt reports for a digit; the chord still names the digit key.
    {"CtrlShift9AsParenOpensBackgroundMenu", ListKind::main, kIdle, press(Qt::Key_ParenLeft, kCtrl | kShift),
     "main.openBackgroundImageMenu"},
    {"MetaShift9AsParenOpensBackgroundMenu", ListKind::main, kIdle, press(Qt::Key_ParenLeft, kMeta | kShift),
     "main.openBackgroundImageMenu"},
    {"CtrlShift9AsDigitOpensBackgroundMenu", ListKind::main, kIdle, press(Qt::Key_9, kCtrl | kShift),
     "main.openBackgroundImageMenu"},
    {"CtrlShift0AsParenOpensThemeMenu", ListKind::main, kIdle, press(Qt::Key_ParenRight, kCtrl | kShift),
     "main.openThemeMenu"},
    {"ParenWithoutShiftIsNotADigit", ListKind::main, kIdle, press(Qt::Key_ParenLeft, kCtrl), nullptr},
    {"CtrlMeta9OpensNothing", ListKind::main, kIdle, press(Qt::Key_9, kCtrl | kMeta), nullptr},
    {"CtrlMetaShift9OpensNothing", ListKind::main, kIdle, press(Qt::Key_ParenLeft, kCtrl | kMeta | kShift), nullptr},
    {"CtrlShiftUnderscoreIsNotTheLeftPaneChord", ListKind::main, kIdle,
     press(Qt::Key_Underscore, kCtrl | kShift | kAlt), nullptr},

    // A keypad digit is not a main-keyboard digit; keypad-flagged arrows are still arrows.
    {"KeypadDigitIsNotTheStatusFilter", ListKind::main, kIdle, press(Qt::Key_1, kCtrl | kKeypad), nullptr},
    {"KeypadMinusIsNotTheLeftPaneChord", ListKind::main, kIdle, press(Qt::Key_Minus, kCtrl | kAlt | kKeypad), nullptr},
    {"KeypadFlaggedArrowNavigates", ListKind::main, kIdle, press(Qt::Key_Left, kCtrl | kAlt | kKeypad),
     "main.navigatePreviousConversation"},
    {"MainDigitOpensStatusFilter", ListKind::main, kIdle, press(Qt::Key_1, kCtrl), "main.openStatusFilterMenu"},

    // An empty list takes nothing.
    {"EmptyListIgnoresCtrlF", ListKind::empty, kIdle, press(Qt::Key_F, kCtrl), nullptr},
    {"EmptyListIgnoresNotepadToggle", ListKind::empty, kIdle, press(Qt::Key_A, kCtrl | kShift), nullptr},
    {"EmptyListIgnoresBackspace", ListKind::empty, kIdle, press(Qt::Key_Backspace, kNone), nullptr},
};

class WorkspaceShortcutDispatchTest : public ::testing::TestWithParam<DispatchCase> {
protected:
    // Order inside the returned list is significant, because the first enabled match wins.
    // Appending the global bindings before the view's own gives them precedence on a shared chord.
    std::vector<WorkspaceShortcutBinding> assemble(ListKind kind)
    {
        std::vector<WorkspaceShortcutBinding> list;
        const auto append = [&list](std::vector<WorkspaceShortcutBinding> bindings) {
            list.insert(list.end(), bindings.begin(), bindings.end());
        };
        switch (kind) {
        case ListKind::main:
            append(buildGlobalViewShortcutBindings(callbacks_.global()));
            append(buildMainViewShortcutBindings(callbacks_.main()));
            break;
        case ListKind::kanban:
            append(buildGlobalViewShortcutBindings(callbacks_.global()));
            append(buildKanbanViewShortcutBindings(callbacks_.kanban()));
            break;
        // The composer list stands alone, without the global bindings, so a row using it proves
        // that the override itself took the key.
        case ListKind::composer:
            append(buildComposerOverrideShortcutBindings(callbacks_.main()));
            break;
        // Leaves the list empty on purpose, which checks that the dispatcher ignores even chords
        // that other lists would take.
        case ListKind::empty:
            break;
        }
        // Record which binding ran, since two bindings may share an action.
        for (WorkspaceShortcutBinding& binding : list) {
            // The captures are evaluated before the assignment, so `action` holds the original
            // callback and the wrapper can call it without calling itself. Ctrl+4 on the board
            // shows the need for the id: `idsRun_` gets "kanban.focusSearchFieldSecondary" while
            // `actionsRun` gets just "focusSearchField".
            binding.onInvoke = [this, id = binding.id.toStdString(), action = binding.onInvoke] {
                idsRun_.push_back(id);
                action();
            };
        }
        return list;
    }

    // GoogleTest creates a new fixture for each row, so both logs start empty. The bindings point
    // back into these members and must not be used after the fixture is gone.
    RecordingShortcutCallbacks callbacks_;
    std::vector<std::string> idsRun_;
};

TEST_P(WorkspaceShortcutDispatchTest, RunsTheFirstMatchingBindingOnce)
{
    const DispatchCase& dispatchCase = GetParam();
    // The predicates consult this when they are called, so it has to be set before the event is
    // dispatched.
    callbacks_.situation = dispatchCase.situation;
    const std::vector<WorkspaceShortcutBinding> list = assemble(dispatchCase.list);
    const KeyInput& input = dispatchCase.input;
    // The empty text is passed only to reach the auto-repeat argument behind it; the rows describe
    // keys and modifiers, not typed characters.
    const QKeyEvent event(input.type, input.key, input.modifiers, QString(), input.autoRepeat);

    const KeyEventResult result = handleWorkspaceShortcutBindings(event, list);

    // A handled event must leave exactly one id and one action. Comparing the whole id vector
    // rather than its first element also catches a dispatcher that goes on to run a later match.
    if (dispatchCase.expectedId) {
        EXPECT_EQ(result, KeyEventResult::handled);
        EXPECT_EQ(idsRun_, std::vector<std::string>{dispatchCase.expectedId});
        EXPECT_EQ(callbacks_.actionsRun.size(), 1u);
    } else {
        EXPECT_EQ(result, KeyEventResult::ignored);
        // The streamed `front()` is evaluated only when the expectation fails, which means the
        // vector has an element, so it is never called on an empty one.
        EXPECT_TRUE(idsRun_.empty()) << idsRun_.front();
        EXPECT_TRUE(callbacks_.actionsRun.empty());
    }
}

// Without the name generator the cases would be numbered. With it a case can be filtered by name,
// for example
// `Chords/WorkspaceShortcutDispatchTest.RunsTheFirstMatchingBindingOnce/CtrlFRunsQuickSearch`.
INSTANTIATE_TEST_SUITE_P(Chords, WorkspaceShortcutDispatchTest, ::testing::ValuesIn(kDispatchCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// Overlaps between lists are settled by order: the earlier binding wins, a disabled one yields.
TEST(WorkspaceShortcutListOrderTest, FirstEnabledBindingOfSharedChordWins)
{
    std::vector<std::string> ran;
    bool firstEnabled = true;
    // Both bindings get the same Control or Meta chord on K, so nothing but order and enablement
    // can tell them apart. The closure keeps the `id` pointer, which is fine for the string
    // literals passed here.
    const auto binding = [&ran](const char* id) {
        WorkspaceShortcutBinding made;
        made.id = QString::fromUtf8(id);
        made.activators = controlOrMetaActivators(Qt::Key_K);
        made.onInvoke = [&ran, id] { ran.emplace_back(id); };
        return made;
    };
    std::vector<WorkspaceShortcutBinding> list{binding("first"), binding("second")};
    // Only the first binding gets a guard, and it reads the local flag by reference, so flipping
    // the flag changes the outcome without rebuilding the list. The second has no guard set and is
    // expected to count as enabled.
    list[0].isEnabled = [&firstEnabled] { return firstEnabled; };
    const QKeyEvent ctrlK(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);

    EXPECT_EQ(handleWorkspaceShortcutBindings(ctrlK, list), KeyEventResult::handled);
    // The same event is sent again with the first binding disabled. It must still be handled,
    // because a disabled match is skipped rather than ending the search.
    firstEnabled = false;
    EXPECT_EQ(handleWorkspaceShortcutBindings(ctrlK, list), KeyEventResult::handled);

    // One entry per dispatch: "first" from the enabled round, "second" from the round where the
    // first yields. If both ran in the first round, the vector would hold three entries.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

} // namespace
} // namespace quillory
