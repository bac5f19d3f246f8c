/*
 * Runs the user's update check against scripted services and checks which toast is left at the
 * end. An action takes its service, the toast controller, a screen and a confirmation coroutine;
 * the fixture supplies all but the service, which each test picks. checkForUpdates returns a task
 * that a test either drives to its end with runToCompletion or suspends by putting a gate in
 * feed.hold, so that the state in the middle of a check can be examined before feed.release.
 */
#include "presentation/update/update_check_action.h"

#include "application/services/update/update_notification_controller.h"
#include "application/services/update/update_notification_store.h"
#include "core/utils/app_logger.h"
#include "presentation/toast/app_toast_controller.h"
#include "support/fake_update_service.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using namespace std::chrono_literals;

// Reads give a default state and writes are dropped, so nothing passes from one check to the next
// through the store.
class NullStore final : public UpdateNotificationStore {
public:
    UpdateNotificationState read() override { return {}; }
    void write(const UpdateNotificationState&) override {}
};

class UpdateCheckActionTest : public ::testing::Test {
protected:
    UpdateCheckAction& actionOn(UpdateService& service)
    {
        // The confirmation reads confirmAnswer through the captured fixture when it is asked, so a
        // test can change the answer between two checks of the same action.
        return *new UpdateCheckAction(service, toasts, screen, [this](QWidget*) -> QCoro::Task<bool> {
            ++confirmations;
            co_return confirmAnswer;
        });
    }

    // An empty string stands for no toast, which lets a table of cases expect silence with "".
    QString shown() const { return toasts.current() ? toasts.current()->message : QString(); }

    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    AppToastController toasts{timers};
    QWidget screen;
    testing::FakeUpdateService feed;
    NullStore store;
    AppLogger logger;
    // The null argument leaves out the AppImage service; tests that need one build a second
    // controller with a fake in that place.
    UpdateNotificationController controller{feed, store, nullptr, clock, timers, 24h, logger};
    int confirmations = 0;
    bool confirmAnswer = false;
};

TEST_F(UpdateCheckActionTest, AServiceThatCannotCheckIsToldAtOnceWithoutACheck)
{
    const struct {
        UpdateServiceStatus status;
        const char* message;
    } cases[] = {
        {UpdateServiceStatus::unsupportedPlatform, "Automatic updates are not available for this platform."},
        {UpdateServiceStatus::unsupportedInstallType, "Update checks are only available in AppImage builds."},
        {UpdateServiceStatus::notConfigured, "Updates are not configured for this build."},
        {UpdateServiceStatus::disabledForBuild, "Updates are disabled for this build."},
        {UpdateServiceStatus::invalidConfiguration, "Updates are not configured correctly for this build."},
    };
    UpdateCheckAction& action = actionOn(controller);
    for (const auto& c : cases) {
        feed.status_ = c.status;
        // A new spy each round counts the changes of this check alone. A count of one also shows
        // that no "Checking for updates..." toast came before the message.
        QSignalSpy changed(&toasts, &AppToastController::changed);
        testing::runToCompletion(action.checkForUpdates());
        EXPECT_EQ(shown(), c.message);
        EXPECT_EQ(changed.count(), 1) << "only the one toast";
        EXPECT_EQ(toasts.current()->tone, AppToastTone::info);
    }
    // The refusal comes from the status alone: after all five rounds the feed has not been asked
    // once.
    EXPECT_EQ(feed.checks(), 0);
}

TEST_F(UpdateCheckActionTest, TellsEachResultInOneToast)
{
    testing::FakeUpdateService appImage;
    // Shares the feed and store with the fixture's controller but has an AppImage service as well.
    // The same checkFailed outcome then gives a longer message that also offers the manual
    // download.
    UpdateNotificationController withManualUpdater{feed, store, &appImage, clock, timers, 24h, logger};
    const struct {
        const char* name;
        UpdateService* service;
        UpdateCheckOutcome outcome;
        const char* message;
        AppToastTone tone;
    } cases[] = {
        {"up to date", &controller, UpdateCheckOutcome::upToDate, "You're up to date.", AppToastTone::info},
        {"feed failed", &controller, UpdateCheckOutcome::checkFailed, "Could not check for updates. Please try again.",
         AppToastTone::error},
        {"appimage failed", &withManualUpdater, UpdateCheckOutcome::checkFailed,
         "Could not check for updates. Please try again or download the latest AppImage from the Quillory website.",
         AppToastTone::error},
        {"read-only folder", &withManualUpdater, UpdateCheckOutcome::appImageDirectoryNotWritable,
         "Quillory cannot update itself from this location. Move the AppImage to a writable folder, such as "
         "Downloads or ~/Applications, then try again.",
         AppToastTone::error},
        {"updater missing", &withManualUpdater, UpdateCheckOutcome::missingBundledUpdater,
         "The AppImage updater is missing from this build. Download the latest AppImage from the Quillory website.",
         AppToastTone::error},
        {"skipped", &controller, UpdateCheckOutcome::skippedNonUserInitiated, "", AppToastTone::info},
    };
    for (const auto& c : cases) {
        // Both fakes get the same outcome, so the case holds whichever of them the chosen
        // controller asks.
        feed.nextCheck = appImage.nextCheck = UpdateCheckResult{c.outcome, std::nullopt};
        // Without this the toast of the previous round would still be current, and the skipped
        // case, which expects none, would fail.
        toasts.clear();
        UpdateCheckAction& action = actionOn(*c.service);
        testing::runToCompletion(action.checkForUpdates());
        EXPECT_EQ(shown(), c.message) << c.name;
        // The skipped case leaves no toast, so there is no tone to compare.
        if (toasts.current()) {
            EXPECT_EQ(toasts.current()->tone, c.tone) << c.name;
        }
    }
}

TEST_F(UpdateCheckActionTest, ASecondTapDuringACheckDoesNothing)
{
    UpdateCheckAction& action = actionOn(controller);
    // The gate keeps the feed from answering, so the first task stops in the middle of its check
    // with the checking toast up.
    feed.hold = AsyncGate::create();
    QCoro::Task<> first = action.checkForUpdates();
    EXPECT_EQ(shown(), "Checking for updates...");
    // The id tells a toast that stayed from a new one with the same text.
    const int checkingId = toasts.current()->id;
    // This has to finish while the first check is still held: a second call that waited for the
    // feed would never return here.
    testing::runToCompletion(action.checkForUpdates());
    EXPECT_EQ(toasts.current()->id, checkingId);
    // The gate must open before the first task is run to its end, since that task is waiting for
    // it.
    feed.release();
    testing::runToCompletion(std::move(first));
    EXPECT_EQ(feed.checks(), 1);
    EXPECT_EQ(shown(), "You're up to date.");
    EXPECT_FALSE(action.isChecking());
}

TEST_F(UpdateCheckActionTest, AToastThatReplacedTheCheckingOneIsLeftUntilTheResult)
{
    UpdateCheckAction& action = actionOn(controller);
    feed.hold = AsyncGate::create();
    feed.nextCheck = testing::offerOf(QStringLiteral("2.0.0+5"));
    QCoro::Task<> running = action.checkForUpdates();
    // Takes the place of the checking toast in mid-check. When the check ends, the action must
    // remove its own toast only, not whichever one is current.
    toasts.show(QStringLiteral("Copied."));
    feed.release();
    testing::runToCompletion(std::move(running));
    // An offer is the banner's to show: no toast of this action, and "Copied." stays.
    EXPECT_EQ(shown(), "Copied.");
    EXPECT_EQ(controller.offer()->latestVersion, "2.0.0+5");

    toasts.clear();
    // The earlier gate has been released, so holding the feed again takes a new one. This time
    // nothing replaces the checking toast, and it has to go although the offer brings no toast of
    // its own.
    feed.hold = AsyncGate::create();
    QCoro::Task<> again = action.checkForUpdates();
    feed.release();
    testing::runToCompletion(std::move(again));
    EXPECT_FALSE(toasts.current()) << "the checking toast goes with the check";
}

TEST_F(UpdateCheckActionTest, AnAppImageUpdateStartsOnlyWhenTheUserAgrees)
{
    testing::FakeUpdateService appImage;
    UpdateNotificationController withManualUpdater{feed, store, &appImage, clock, timers, 24h, logger};
    appImage.nextCheck = UpdateCheckResult{UpdateCheckOutcome::updateAvailable, std::nullopt};
    UpdateCheckAction& action = actionOn(withManualUpdater);

    // Declining ends the check quietly: the question was asked once, nothing was started and the
    // checking toast is gone.
    confirmAnswer = false;
    testing::runToCompletion(action.checkForUpdates());
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(appImage.starts, 0);
    EXPECT_FALSE(toasts.current());

    confirmAnswer = true;
    // Agreeing leads to a start, which is scripted to fail so that the step after the confirmation
    // leaves a visible message.
    appImage.nextStart = UpdateCheckResult{UpdateCheckOutcome::launchFailed, std::nullopt};
    testing::runToCompletion(action.checkForUpdates());
    EXPECT_EQ(appImage.starts, 1);
    EXPECT_EQ(shown(), "Quillory could not start the AppImage updater. Download the latest AppImage from the "
                       "Quillory website.");
}

} // namespace
} // namespace quillory
