/*
 * Checks that a mode change is announced twice, at once and again when the window has followed,
 * and that failures on the way do not undo it. The controller owns the mode and its signal, while
 * the coordinator moves the window and loads and saves placements through a fake host and real
 * preferences. Errors from the coordinator go to the handler given to the controller, and the
 * second announcement comes even if that handler throws.
 */
#include "application/services/window_placement/app_presentation_mode_controller.h"

#include "application/services/window_placement/preference_window_placement_store.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "core/quillory_error.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/fake_desktop_window_host.h"
#include "support/manual_timer_factory.h"
#include "support/temporary_storage_root.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Mode = AppPresentationMode;

// The coordinator takes over the fake host, and the plain pointer kept beside it is valid only as
// long as the coordinator lives. Notepad mode gets a stored placement that differs from the
// starting bounds, so a test can tell whether the window has moved. The members are ordered by
// need: preferences use the storage root, timers use the clock, and the coordinator comes last so
// that it is destroyed first.
class AppPresentationModeControllerTest : public ::testing::Test {
protected:
    AppPresentationModeControllerTest()
    {
        auto fakeHost = std::make_unique<testing::FakeDesktopWindowHost>(QRectF(100, 100, 1200, 800),
                                                                         testing::singleFullHdWorkArea());
        host = fakeHost.get();
        coordinator = std::make_unique<WindowModeGeometryCoordinator>(
            std::move(fakeHost), std::make_unique<PreferenceWindowPlacementStore>(preferences), 250, timers);
        preferences.setString(PreferenceWindowPlacementStore::storageKeyFor(Mode::notepad),
                              R"({"left":50,"top":60,"width":700,"height":500,"maximized":false})");
    }

    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    testing::FakeDesktopWindowHost* host = nullptr;
    std::unique_ptr<WindowModeGeometryCoordinator> coordinator;
};

TEST_F(AppPresentationModeControllerTest, AnnouncesAtOnceAndAgainWhenTheWindowHasSettled)
{
    AppPresentationModeController controller(*coordinator);
    std::vector<QRectF> boundsSeen;
    // Without a context object the lambda runs directly inside the signal, so it records the
    // bounds as they are at that moment.
    QObject::connect(&controller, &AppPresentationModeController::changed,
                     [&] { boundsSeen.push_back(host->state().bounds); });

    controller.enterNotepadMode();
    // The repeated call asks for the mode already set and must announce nothing, or the list below
    // would have more than two entries.
    controller.enterNotepadMode();

    EXPECT_EQ(controller.mode(), Mode::notepad);
    EXPECT_EQ(boundsSeen, (std::vector<QRectF>{QRectF(100, 100, 1200, 800), QRectF(50, 60, 700, 500)}));
}

TEST_F(AppPresentationModeControllerTest, ChangeMadeDuringTheFirstAnnouncementIsSettledByTheSameRun)
{
    AppPresentationModeController controller(*coordinator);
    int announcements = 0;
    QObject::connect(&controller, &AppPresentationModeController::changed, [&] {
        if (++announcements == 1) {
            // Changes the mode back from within the signal, while the outer call has not yet
            // settled the window. The nested call announces its own change, and the outer run then
            // settles on the latest mode. The count is therefore one for entering, one for leaving
            // and one at the end.
            controller.leaveNotepadMode();
        }
    });

    controller.enterNotepadMode();

    EXPECT_EQ(controller.mode(), Mode::defaultWorkspace);
    EXPECT_EQ(coordinator->currentMode(), Mode::defaultWorkspace);
    EXPECT_EQ(host->state().bounds, QRectF(100, 100, 1200, 800));
    // Each change once at once, and one more only for the latest once everything settled.
    EXPECT_EQ(announcements, 3);
}

TEST_F(AppPresentationModeControllerTest, GeometryFailuresGoToTheHandler)
{
    std::vector<QString> errors;
    AppPresentationModeController controller(*coordinator, [&](std::exception_ptr error) {
        try {
            // Rethrowing is the way to get at the message inside an exception_ptr. An error of
            // another type would leave the handler and make the EXPECT_NO_THROW below fail.
            std::rethrow_exception(error);
        } catch (const QuilloryError& failure) {
            errors.push_back(failure.message());
        }
    });
    host->failOn("snapshot");
    QSignalSpy changed(&controller, &AppPresentationModeController::changed);

    EXPECT_NO_THROW(controller.enterNotepadMode());
    EXPECT_EQ(errors, std::vector<QString>{"window manager failed: snapshot"});
    // The mode stays changed although the window could not follow, and both announcements are
    // still made.
    EXPECT_EQ(controller.mode(), Mode::notepad);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppPresentationModeControllerTest, AThrowingHandlerReachesTheCallerAfterTheSecondAnnouncement)
{
    AppPresentationModeController controller(*coordinator,
                                             [](std::exception_ptr) { throw ArgumentError("handler failed"); });
    host->failOn("snapshot");
    QSignalSpy changed(&controller, &AppPresentationModeController::changed);

    // The host's failure is a StateError, so catching ArgumentError shows that it is the handler's
    // own exception that arrives here.
    EXPECT_THROW(controller.enterNotepadMode(), ArgumentError);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AppPresentationModeControllerTest, DisposedControllerIgnoresChanges)
{
    AppPresentationModeController controller(*coordinator);
    // Connected before dispose, so that an announcement made by dispose itself would be counted
    // too.
    QSignalSpy changed(&controller, &AppPresentationModeController::changed);
    controller.dispose();
    controller.enterNotepadMode();
    EXPECT_EQ(controller.mode(), Mode::defaultWorkspace);
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
} // namespace quillory
