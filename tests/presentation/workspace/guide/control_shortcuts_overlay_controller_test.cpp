/*
 * Replays key gestures against the controller that shows the shortcut guide, with a manual clock
 * in place of real time. A short tap of the trigger key followed soon by a second press shows the
 * guide, and it stays until the trigger keys are released. Gestures are tables of steps: each step
 * advances the clock, feeds one key event and states whether the guide shows afterwards. Further
 * tests cover reset, a chord whose press and release report different keys, and which keys count
 * as triggers.
 */
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "support/manual_clock.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The left and the right trigger key as this platform's Qt reports them: Control (Command on macOS).
constexpr Qt::Key kLeft = Qt::Key_Control;
// Same key code as the left one, so only the scan code tells the two keys apart. The case with
// both keys held depends on that.
constexpr Qt::Key kRight = Qt::Key_Control;
#if defined(Q_OS_MACOS)
constexpr quint32 kLeftScan = 59;
constexpr quint32 kRightScan = 62;
#else
constexpr quint32 kLeftScan = 37;
constexpr quint32 kRightScan = 105;
#endif

// One step of a gesture: wait, then one key event, then what the guide shows.
struct Step {
    // The first three are events of the trigger key. The fourth is another key pressed together
    // with it, and the last is a key that goes to a dialog.
    enum Kind { down, up, repeat, otherDown, dialogKey };
    // Counted from the step before, not from the start of the gesture. Steps of 0, 100 and 250
    // therefore happen at 0, 100 and 350 ms.
    qint64 afterMs;
    Kind kind;
    bool shownAfter;
    // Picks the right trigger key. Steps that leave it out use the left one.
    bool right = false;
};

struct Gesture {
    const char* name;
    std::vector<Step> steps;
};

// Turns a step into the Qt event the controller would get. It neither moves the clock nor looks at
// the expected state, so callers advance the time first and check afterwards.
void feed(ControlShortcutsOverlayController& controller, const Step& step)
{
    const Qt::Key key = step.right ? kRight : kLeft;
    const quint32 scan = step.right ? kRightScan : kLeftScan;
    switch (step.kind) {
    case Step::down:
    case Step::repeat: {
        // A repeat differs from a press only in the auto-repeat flag, the last argument. The
        // controller has to read that flag, or holding the key would look like a second press.
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, scan, 0, 0, QString(), step.kind == Step::repeat);
        controller.handleKeyEvent(event, true);
        return;
    }
    case Step::up: {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, scan, 0, 0);
        controller.handleKeyEvent(event, true);
        return;
    }
    case Step::otherDown: {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, 54, 0, 0, QStringLiteral("c"));
        controller.handleKeyEvent(event, true);
        return;
    }
    case Step::dialogKey: {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, QStringLiteral("a"));
        // The false is what sets this event apart from the others: the controller must drop the
        // gesture and hide the guide, whichever key it was.
        controller.handleKeyEvent(event, false);
        return;
    }
    }
}

TEST(ControlShortcutsOverlayControllerTest, ADoubleTapAndHoldShowsTheGuideUntilRelease)
{
    using S = Step;
    // The two limits are tested on both sides: 220 ms is still a tap and 221 is not, 320 ms is
    // still in time and 321 is not. The second limit runs from the release of the tap, so in the
    // inclusive case the press that shows the guide comes at 540 ms.
    const std::vector<Gesture> gestures = {
        {"tap 100 ms, press again 250 ms later",
         {{0, S::down, false}, {100, S::up, false}, {250, S::down, true}, {400, S::up, false}}},
        {"both limits are inclusive: a 220 ms tap and a press 320 ms after it",
         {{0, S::down, false}, {220, S::up, false}, {320, S::down, true}}},
        {"a tap of 221 ms is a hold", {{0, S::down, false}, {221, S::up, false}, {10, S::down, false}}},
        {"a press 321 ms after the tap is too late", {{0, S::down, false}, {50, S::up, false}, {321, S::down, false}}},
        {"held 300 ms, released, pressed again at once",
         {{0, S::down, false}, {300, S::up, false}, {0, S::down, false}}},
        {"Cmd+C is no tap", {{0, S::down, false}, {20, S::otherDown, false}, {20, S::up, false}, {20, S::down, false}}},
        {"the left key tapped, the right one pressed",
         {{0, S::down, false}, {50, S::up, false}, {50, S::down, true, true}, {100, S::up, false, true}}},
        {"a repeat while held is no second press",
         {{0, S::down, false}, {50, S::repeat, false}, {50, S::up, false}, {50, S::down, true}, {50, S::repeat, true}}},
        {"other shortcuts while the guide shows leave it shown",
         {{0, S::down, false}, {50, S::up, false}, {50, S::down, true}, {50, S::otherDown, true}, {50, S::up, false}}},
        {"the release that closes the guide is no tap",
         {{0, S::down, false}, {50, S::up, false}, {50, S::down, true}, {50, S::up, false}, {50, S::down, false}}},
        {"the second key held keeps the guide while the first goes",
         {{0, S::down, false},
          {50, S::up, false},
          {50, S::down, true},
          {10, S::down, true, true},
          {10, S::up, true},
          {10, S::up, false, true}}},
        {"a key in a dialog forgets the gesture and closes the guide",
         {{0, S::down, false}, {50, S::up, false}, {50, S::down, true}, {10, S::dialogKey, false}, {10, S::up, false}}},
        {"a key in a dialog between the taps",
         {{0, S::down, false}, {50, S::up, false}, {10, S::dialogKey, false}, {10, S::down, false}}},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        testing::ManualClock clock;
        // A controller and clock for each gesture, so no tap is left over from the previous one.
        ControlShortcutsOverlayController controller(clock);
        int changes = 0;
        bool lastSignalled = false;
        QObject::connect(&controller, &ControlShortcutsOverlayController::valueChanged, [&](bool shown) {
            ++changes;
            lastSignalled = shown;
        });
        for (std::size_t index = 0; index < gesture.steps.size(); ++index) {
            const Step& step = gesture.steps[index];
            clock.advance(step.afterMs);
            feed(controller, step);
            EXPECT_EQ(controller.value(), step.shownAfter) << "after step " << index;
            // Before the first signal there is nothing to compare. After it, the last value sent
            // must match the current one at each step, so a change without a signal is noticed.
            if (changes > 0) {
                EXPECT_EQ(lastSignalled, controller.value());
            }
        }
    }
}

TEST(ControlShortcutsOverlayControllerTest, ResetForgetsATapAndHidesTheGuide)
{
    testing::ManualClock clock;
    ControlShortcutsOverlayController controller(clock);
    // Only plays the steps. The expected states in them are not checked here, which is why the
    // test asserts the value itself.
    const auto run = [&](std::initializer_list<Step> steps) {
        for (const Step& step : steps) {
            clock.advance(step.afterMs);
            feed(controller, step);
        }
    };
    run({{0, Step::down, false}, {50, Step::up, false}, {50, Step::down, true}});
    ASSERT_TRUE(controller.value());
    // Comes while the key is still down. The next press follows 70 ms after the first tap's
    // release, well within 320 ms, so a remembered tap would show the guide again.
    controller.reset();
    EXPECT_FALSE(controller.value());
    // The held key was forgotten: its release changes nothing, and the tap before it is gone.
    run({{10, Step::up, false}, {10, Step::down, false}});
    EXPECT_FALSE(controller.value());
}

// X11 with some keymaps sends Alt down as Meta after Shift and up as Alt. The guide's key is
// Control, which the help texts name, so such a chord leaves nothing thought held.
TEST(ControlShortcutsOverlayControllerTest, AShiftAltChordReleasedShiftFirstLeavesTheGestureWorking)
{
    testing::ManualClock clock;
    ControlShortcutsOverlayController controller(clock);
    // Each event comes 30 ms after the one before, fast enough for a key wrongly taken as the
    // trigger to count as a tap.
    const auto key = [&](QEvent::Type type, Qt::Key code, quint32 scan) {
        clock.advance(30);
        controller.handleKeyEvent(QKeyEvent(type, code, Qt::NoModifier, scan, 0, 0), true);
    };
    key(QEvent::KeyPress, Qt::Key_Shift, 50);
    // Pressed as Meta and released below as Alt under the same scan code. Code that took Meta for
    // a trigger and waited for its release would think it held for good.
    key(QEvent::KeyPress, Qt::Key_Meta, 64);
    key(QEvent::KeyRelease, Qt::Key_Shift, 50);
    key(QEvent::KeyRelease, Qt::Key_Alt, 64);
    // Puts the chord far outside the 320 ms limit, so the double tap that follows has to work on
    // its own.
    clock.advance(1000);
    for (const Step& step : {Step{0, Step::down, false}, Step{50, Step::up, false}, Step{50, Step::down, true}}) {
        clock.advance(step.afterMs);
        feed(controller, step);
        EXPECT_EQ(controller.value(), step.shownAfter);
    }
}

TEST(ShortcutGuidePlatformTest, OnlyTheControlKeysTrigger)
{
    EXPECT_TRUE(isPrimaryShortcutModifierKey(Qt::Key_Control));
    // Meta is in the list because Qt on macOS reports Command as Key_Control and the physical
    // Control key as Key_Meta. The latter must not open the guide.
    for (const Qt::Key key :
         {Qt::Key_Meta, Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Alt, Qt::Key_Shift, Qt::Key_A, Qt::Key_Hyper_L}) {
        EXPECT_FALSE(isPrimaryShortcutModifierKey(key)) << key;
    }
    // The platform is an argument, so both labels can be checked on one machine.
    EXPECT_EQ(primaryShortcutModifierLabel(ShortcutGuidePlatform::apple), "Command");
    EXPECT_EQ(primaryShortcutModifierLabel(ShortcutGuidePlatform::other), "Control");
}

} // namespace
} // namespace quillory
