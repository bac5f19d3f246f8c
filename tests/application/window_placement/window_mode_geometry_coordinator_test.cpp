/*
 * Checks how window placements are restored, saved and exchanged between presentation modes. At
 * startup the stored placement is read, clamped to the work area and applied, or the current
 * bounds are stored if none is usable. Later changes reported by the host are saved for the
 * current mode after a delay of 250 ms, or sooner on blur, at the end of a move or on a mode
 * switch. Time is moved by hand through the timer factory, so a test has to advance it before a
 * delayed save shows up in the preferences.
 */
#include "application/services/window_placement/window_mode_geometry_coordinator.h"

#include "application/services/window_placement/preference_window_placement_store.h"
#include "core/quillory_error.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/fake_desktop_window_host.h"
#include "support/manual_timer_factory.h"
#include "support/temporary_storage_root.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Mode = AppPresentationMode;

class WindowModeGeometryCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { makeCoordinator(QRectF(100, 100, 1200, 800)); }

    // Starts over with a new host while the preferences are kept, which lets a test restart the
    // coordinator in a loop. The old coordinator is released first so that two of them never work
    // on the same preferences and timers. That also ends the old host, so a host pointer copied
    // before the call must not be used after it.
    void makeCoordinator(const QRectF& windowBounds,
                         std::vector<WindowWorkArea> areas = testing::singleFullHdWorkArea())
    {
        coordinator.reset();
        auto fakeHost = std::make_unique<testing::FakeDesktopWindowHost>(windowBounds, std::move(areas));
        host = fakeHost.get();
        coordinator = std::make_unique<WindowModeGeometryCoordinator>(
            std::move(fakeHost), std::make_unique<PreferenceWindowPlacementStore>(preferences), 250, timers);
    }

    // Writes the text as it is, past the placement store, so that malformed values can be planted
    // as well.
    void store(Mode mode, const QString& text)
    {
        preferences.setString(PreferenceWindowPlacementStore::storageKeyFor(mode), text);
    }
    // Reads through a new store, so the result comes from the preferences and not from anything
    // the coordinator remembers.
    std::optional<WindowPlacement> stored(Mode mode) { return PreferenceWindowPlacementStore(preferences).read(mode); }

    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::FakeDesktopWindowHost* host = nullptr;
    std::unique_ptr<WindowModeGeometryCoordinator> coordinator;
};

TEST_F(WindowModeGeometryCoordinatorTest, FreshStartSavesTheWindowsBoundsInFieldOrder)
{
    coordinator->restoreStartup();

    EXPECT_TRUE(host->windowCalls().isEmpty());
    // The key is written out instead of taken from storageKeyFor, so that a changed key, under
    // which saved placements would no longer be found, fails here.
    const auto text = preferences.getString("app.windowPlacement.v1.defaultWorkspace");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"left":100.0,"top":100.0,"width":1200.0,"height":800.0,"maximized":false})");
    // The ordered variant is needed because plain nlohmann::json sorts its keys, which would hide
    // the order in which they were written.
    const auto json = nlohmann::ordered_json::parse(text->toStdString());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"left", "top", "width", "height", "maximized"}));
    EXPECT_EQ(host->listenerCount(), 1);
}

TEST_F(WindowModeGeometryCoordinatorTest, UnusableStoredPlacementsAreReplacedByTheCurrentBounds)
{
    // Covers values that are no usable size, a wrong type, a missing field, a number beyond the
    // range of double (1e400), an array in place of an object, and text that is not JSON. None of
    // them may move the window or stop the startup.
    const QStringList unusable{
        R"({"left":10,"top":10,"width":0,"height":600,"maximized":false})",
        R"({"left":10,"top":10,"width":800,"height":600,"maximized":"true"})",
        R"({"left":10,"top":10,"width":800,"height":600})",
        R"({"left":"10","top":10,"width":800,"height":600,"maximized":false})",
        R"({"left":10,"top":10,"width":800,"height":-600,"maximized":false})",
        R"({"left":1e400,"top":10,"width":800,"height":600,"maximized":false})",
        R"([10,10,800,600,false])",
        "not json",
    };
    for (const auto& text : unusable) {
        makeCoordinator(QRectF(100, 100, 1200, 800));
        store(Mode::defaultWorkspace, text);
        coordinator->restoreStartup();
        EXPECT_TRUE(host->windowCalls().isEmpty()) << text.toStdString();
        EXPECT_EQ(stored(Mode::defaultWorkspace), (WindowPlacement{QRectF(100, 100, 1200, 800), false}))
            << text.toStdString();
    }
}

TEST_F(WindowModeGeometryCoordinatorTest, OffscreenPlacementIsClampedAppliedAndWrittenBack)
{
    store(Mode::defaultWorkspace, R"({"left":5000,"top":5000,"width":800,"height":600,"maximized":false})");
    coordinator->restoreStartup();

    // The work area is 1920x1080, so the window is pushed back to 1920 - 800 = 1120 and 1080 - 600
    // = 480. The corrected values are stored as well, so the next start has nothing left to clamp.
    EXPECT_EQ(host->windowCalls(), QStringList({"setBounds 1120,480 800x600"}));
    EXPECT_EQ(preferences.getString("app.windowPlacement.v1.defaultWorkspace"),
              R"({"left":1120.0,"top":480.0,"width":800.0,"height":600.0,"maximized":false})");
}

TEST_F(WindowModeGeometryCoordinatorTest, MaximizedPlacementRestoresNormalBoundsThenMaximizes)
{
    store(Mode::defaultWorkspace, R"({"left":40,"top":30,"width":900,"height":700,"maximized":true})");
    coordinator->restoreStartup();

    // The order matters: the normal bounds have to be set before maximizing, so that the window
    // has them to return to when the user restores it.
    EXPECT_EQ(host->windowCalls(), QStringList({"setBounds 40,30 900x700", "maximize"}));
    // The host's maximize notification during the restore is not taken for the user's.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(WindowModeGeometryCoordinatorTest, BoundsWithinHalfAPixelAreNotSetAgain)
{
    // The differences from the current bounds are 0.4, 0.4 and 0.3, all below the half pixel at
    // which a window counts as moved.
    store(Mode::defaultWorkspace, R"({"left":100.4,"top":99.6,"width":1200.3,"height":800,"maximized":false})");
    coordinator->restoreStartup();
    EXPECT_TRUE(host->windowCalls().isEmpty());
}

TEST_F(WindowModeGeometryCoordinatorTest, RestoreFailuresReachTheCaller)
{
    for (const QString operation : {"snapshot", "workAreas", "setBounds", "ensureInitialized"}) {
        makeCoordinator(QRectF(100, 100, 1200, 800));
        // The stored bounds differ from the current ones, otherwise setBounds would not be called
        // and its failure could not occur.
        store(Mode::defaultWorkspace, R"({"left":10,"top":10,"width":800,"height":600,"maximized":false})");
        host->failOn(operation);
        EXPECT_THROW(coordinator->restoreStartup(), StateError) << operation.toStdString();
    }
}

TEST_F(WindowModeGeometryCoordinatorTest, UserMovesAreSavedAfterTheDebounce)
{
    coordinator->restoreStartup();
    host->userMovesTo(QRectF(300, 200, 1000, 700));
    timers.advance(249);
    EXPECT_EQ(stored(Mode::defaultWorkspace)->bounds, QRectF(100, 100, 1200, 800));

    // A new move starts the delay again. After the next 249 ms the first move is 498 ms old and
    // still unsaved, and one more millisecond completes the 250 after the second. The position 300
    // is thus never stored.
    host->userMovesTo(QRectF(310, 200, 1000, 700));
    timers.advance(249);
    EXPECT_EQ(stored(Mode::defaultWorkspace)->bounds, QRectF(100, 100, 1200, 800));
    timers.advance(1);
    EXPECT_EQ(stored(Mode::defaultWorkspace), (WindowPlacement{QRectF(310, 200, 1000, 700), false}));
}

TEST_F(WindowModeGeometryCoordinatorTest, BlurFlushesAPendingSaveAndMoveEndSavesAtOnce)
{
    coordinator->restoreStartup();
    host->userMovesTo(QRectF(300, 200, 1000, 700));
    host->notifyBlurred();
    EXPECT_EQ(stored(Mode::defaultWorkspace)->bounds, QRectF(300, 200, 1000, 700));
    // The flush also takes away the timer, so the same change is not saved a second time later.
    EXPECT_EQ(timers.activeCount(), 0);

    host->userMovesTo(QRectF(0, 0, 640, 480));
    // No time is advanced here, so the save has to happen within this call.
    coordinator->onWindowGeometryChangeEnded();
    EXPECT_EQ(stored(Mode::defaultWorkspace)->bounds, QRectF(0, 0, 640, 480));
}

TEST_F(WindowModeGeometryCoordinatorTest, MaximizedSavesKeepTheNormalBoundsAndFullScreenSavesNothing)
{
    coordinator->restoreStartup();
    host->userMovesTo(QRectF(300, 200, 1000, 700));
    timers.advance(250);
    host->userMaximizes();
    timers.advance(250);
    // The flag is stored together with the last normal bounds. Storing the maximized size instead
    // would leave the user nothing to restore to.
    EXPECT_EQ(stored(Mode::defaultWorkspace), (WindowPlacement{QRectF(300, 200, 1000, 700), true}));

    host->enterFullScreen();
    // Lets any save scheduled by entering full screen run, so the unchanged placement shows that
    // full screen was skipped and not just still pending.
    timers.advance(250);
    EXPECT_EQ(stored(Mode::defaultWorkspace), (WindowPlacement{QRectF(300, 200, 1000, 700), true}));
}

TEST_F(WindowModeGeometryCoordinatorTest, SwitchSavesTheOutgoingPlacementAndAppliesTheIncomingOne)
{
    coordinator->restoreStartup();
    // Stored after the startup, so the placement has to be read at the moment of the switch.
    store(Mode::notepad, R"({"left":50,"top":60,"width":700,"height":500,"maximized":false})");

    coordinator->switchMode(Mode::defaultWorkspace, Mode::notepad);
    EXPECT_EQ(host->state().bounds, QRectF(50, 60, 700, 500));
    EXPECT_EQ(coordinator->currentMode(), Mode::notepad);

    // Moves in notepad mode must be saved under its own key. The way back then finds the workspace
    // at 100,100 as it was left, and notepad keeps 70,60.
    host->userMovesTo(QRectF(70, 60, 700, 500));
    timers.advance(250);
    EXPECT_EQ(stored(Mode::notepad)->bounds, QRectF(70, 60, 700, 500));

    coordinator->switchMode(Mode::notepad, Mode::defaultWorkspace);
    EXPECT_EQ(host->state().bounds, QRectF(100, 100, 1200, 800));
    EXPECT_EQ(stored(Mode::notepad)->bounds, QRectF(70, 60, 700, 500));
}

TEST_F(WindowModeGeometryCoordinatorTest, SwitchOutOfFullScreenRecordsMaximizedWithNormalBounds)
{
    coordinator->restoreStartup();
    // No time passes before the switch, so neither the move nor the maximizing has been saved by
    // the timer. The switch itself has to capture both and clear what is pending.
    host->userMovesTo(QRectF(300, 200, 1000, 700));
    host->userMaximizes();
    host->enterFullScreen();
    host->clearWindowCalls();

    coordinator->switchMode(Mode::defaultWorkspace, Mode::notepad);

    EXPECT_EQ(stored(Mode::defaultWorkspace), (WindowPlacement{QRectF(300, 200, 1000, 700), true}));
    // Notepad had no placement: it takes the captured one, so the window ends maximized again.
    EXPECT_EQ(stored(Mode::notepad), (WindowPlacement{QRectF(300, 200, 1000, 700), true}));
    // There is no setBounds in the list because notepad takes over the normal bounds the window
    // already has.
    EXPECT_EQ(host->windowCalls(), QStringList({"leaveFullScreen", "unmaximize", "maximize"}));
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(WindowModeGeometryCoordinatorTest, FailedSwitchStillMovesSavesToTheIncomingMode)
{
    coordinator->restoreStartup();
    host->failOn("workAreas");
    EXPECT_THROW(coordinator->switchMode(Mode::defaultWorkspace, Mode::notepad), StateError);
    // The mode advances although the switch threw. If it stayed behind, the next move would
    // overwrite the workspace's placement with notepad's.
    EXPECT_EQ(coordinator->currentMode(), Mode::notepad);

    // Names an operation the host does not have, which ends the failure set above.
    host->failOn("none");
    host->userMovesTo(QRectF(1, 2, 300, 400));
    timers.advance(250);
    EXPECT_EQ(stored(Mode::notepad)->bounds, QRectF(1, 2, 300, 400));
}

TEST_F(WindowModeGeometryCoordinatorTest, SaveFailuresAreSwallowed)
{
    coordinator->restoreStartup();
    host->userMovesTo(QRectF(1, 2, 300, 400));
    // Set after the move, so the failure hits the delayed save. That save runs from a timer, where
    // there is no caller to handle an exception.
    host->failOn("snapshot");
    EXPECT_NO_THROW(timers.advance(250));
}

TEST_F(WindowModeGeometryCoordinatorTest, DisposedCoordinatorSavesNothingMore)
{
    coordinator->restoreStartup();
    host->userMovesTo(QRectF(1, 2, 300, 400));
    // Unlike blur, dispose drops the pending save: the stored bounds remain those from the startup
    // even after the delay has passed.
    coordinator->dispose();
    timers.advance(250);
    EXPECT_EQ(stored(Mode::defaultWorkspace)->bounds, QRectF(100, 100, 1200, 800));
    EXPECT_EQ(host->listenerCount(), 0);
}

// Uses no host, store or timers. Restoring has to do nothing, while a switch still has to update
// the mode, since callers read it back.
TEST(WindowModeGeometryCoordinatorNoOpTest, OnlyRecordsTheMode)
{
    auto coordinator = WindowModeGeometryCoordinator::noOp();
    coordinator->restoreStartup();
    coordinator->switchMode(AppPresentationMode::defaultWorkspace, AppPresentationMode::notepad);
    EXPECT_EQ(coordinator->currentMode(), AppPresentationMode::notepad);
}

} // namespace
} // namespace quillory
