/*
 * Tests when an update offer is shown, hidden, postponed or looked for again. The controller is
 * driven with a fake update feed, a store in memory, and a clock and timers that move by hand, so
 * days pass at once. Most tests set what the feed will answer, run a check to its end and compare
 * the shown version; those about overlapping calls hold the feed at a gate, act while the check
 * waits, then release it. The final fixture tests the store that keeps the reminder as JSON in the
 * preferences file.
 */
#include "application/services/update/update_notification_controller.h"

#include "application/services/update/preference_update_notification_store.h"
#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "support/fake_update_service.h"
#include "support/manual_timer_factory.h"
#include "support/recording_app_log_sink.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::offerOf;
using namespace std::chrono_literals;

constexpr qint64 hourMs = 3'600'000;
constexpr qint64 dayMs = 24 * hourMs;

// A reminder store in memory that can be told to fail.
class MemoryUpdateNotificationStore final : public UpdateNotificationStore {
public:
    UpdateNotificationState read() override
    {
        if (failing) {
            throw StateError(QStringLiteral("Could not read update reminder preferences."));
        }
        return stored;
    }
    void write(const UpdateNotificationState& state) override
    {
        if (failing) {
            throw StateError(QStringLiteral("Could not save update reminder preferences."));
        }
        stored = state;
    }

    UpdateNotificationState stored;
    bool failing = false;
};

class UpdateNotificationControllerTest : public ::testing::Test {
protected:
    UpdateNotificationControllerTest() { testing::runToCompletion(logger.initialize()); }
    ~UpdateNotificationControllerTest() override
    {
        // Checks nobody awaits resume from the event loop once they end; let them finish.
        QCoreApplication::processEvents();
        testing::runToCompletion(logger.close());
    }

    // Builds a controller on the fixture's shared feed, store, clock and timers. Replacing the
    // controller in a test therefore acts like a restart of the program: what was stored survives,
    // what the old controller held in memory does not.
    std::unique_ptr<UpdateNotificationController> makeController(std::chrono::milliseconds interval = 24h,
                                                                 UpdateService* manual = nullptr)
    {
        return std::make_unique<UpdateNotificationController>(feed, store, manual, clock, timers, interval, logger);
    }

    // Runs the event loop until the check ends, so it must not be called while the feed is held;
    // tests of overlapping calls keep the task and release the gate first.
    UpdateCheckResult check(bool userInitiated)
    {
        return testing::runToCompletion(controller->checkForUpdates(userInitiated));
    }

    std::optional<QString> shownVersion() const
    {
        return controller->offer() ? std::optional(controller->offer()->latestVersion) : std::nullopt;
    }

    std::vector<AppLogEntry> warnings() const
    {
        std::vector<AppLogEntry> found;
        for (const AppLogEntry& entry : *entries) {
            if (entry.level == AppLogLevel::warning) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // The order of the members matters. The timers take the clock, the entries attach to the
    // logger, and the controller comes last because makeController uses the members above it;
    // being last, it is also destroyed first.
    testing::ManualClock clock;
    testing::ManualTimerFactory timers{clock};
    AppLogger logger;
    std::shared_ptr<std::vector<AppLogEntry>> entries = testing::RecordingAppLogSink::attachTo(logger);
    testing::FakeUpdateService feed;
    MemoryUpdateNotificationStore store;
    std::unique_ptr<UpdateNotificationController> controller = makeController();
};

TEST_F(UpdateNotificationControllerTest, APostponedVersionIsShownOnlyWhenAskedForOrOnceThePostponementEnds)
{
    // Postponed for five days while the loop below advances three in total, so the postponement is
    // in force at each step.
    store.stored = UpdateNotificationState{QStringLiteral("2.0.0+5"), clock.nowMs() + 5 * dayMs};
    struct Step {
        const char* name;
        QString found;
        bool userInitiated;
        std::optional<QString> shown;
    };
    const Step steps[] = {
        {"automatic check finds the postponed version", "2.0.0+5", false, std::nullopt},
        {"the user asks", "2.0.0+5", true, QStringLiteral("2.0.0+5")},
        {"a newer version is not postponed", "2.0.0+6", false, QStringLiteral("2.0.0+6")},
    };
    for (const Step& step : steps) {
        clock.advance(dayMs);
        feed.nextCheck = offerOf(step.found);
        // Hides what the previous step showed, so that a version seen afterwards must come from
        // this step's check.
        controller->dismissOffer();
        EXPECT_EQ(check(step.userInitiated).outcome, UpdateCheckOutcome::updateAvailable) << step.name;
        EXPECT_EQ(shownVersion(), step.shown) << step.name;
    }

    // Once the postponement has passed, an automatic check shows the version again.
    controller = makeController();
    // Changed after the controller was created, so the test also requires that the store is read
    // no earlier than the first check. A value read during construction would still postpone the
    // version for two more days.
    store.stored.postponedUntilMs = clock.nowMs() + hourMs;
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    // Moves the clock exactly to the end of the postponement: at that very millisecond it no
    // longer applies.
    clock.advance(hourMs);
    check(false);
    EXPECT_EQ(shownVersion(), "2.0.0+5");
}

TEST_F(UpdateNotificationControllerTest, RemindLaterHidesTheOfferAndStoresADayWhichALaterReminderReplaces)
{
    QSignalSpy changed(controller.get(), &UpdateNotificationController::changed);
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    check(true);
    controller->remindLater();
    EXPECT_FALSE(controller->offer());
    // One signal for the offer appearing and one for it going away; storing the reminder adds
    // none.
    EXPECT_EQ(changed.count(), 2);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(store.stored, (UpdateNotificationState{QStringLiteral("2.0.0+5"), clock.nowMs() + dayMs}));

    feed.nextCheck = offerOf(QStringLiteral("2.0.0+6"));
    clock.advance(hourMs);
    check(true);
    controller->remindLater();
    // The day is counted from the moment of the reminder, not from the earlier one: with the clock
    // an hour on, the end lies 25 hours after the start of the test.
    EXPECT_EQ(store.stored, (UpdateNotificationState{QStringLiteral("2.0.0+6"), clock.nowMs() + dayMs}));
    controller->remindLater(); // nothing shown: nothing to postpone
    EXPECT_EQ(store.stored.postponedVersion, "2.0.0+6");
}

TEST_F(UpdateNotificationControllerTest, AnOfferDismissedDuringTheCheckThatFindsItAgainStaysHidden)
{
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    check(true);
    feed.hold = AsyncGate::create();
    // The task starts running as soon as it is created and stops at the held feed, so the
    // dismissal on the next line really falls within the check.
    QCoro::Task<UpdateCheckResult> running = controller->checkForUpdates(true);
    controller->dismissOffer();
    feed.release();
    EXPECT_EQ(testing::runToCompletion(std::move(running)).outcome, UpdateCheckOutcome::updateAvailable);
    EXPECT_FALSE(controller->offer());
    // The dismissal covers just the check that was running. A check begun afterwards may show the
    // same version again.
    check(true);
    EXPECT_EQ(shownVersion(), "2.0.0+5");
}

TEST_F(UpdateNotificationControllerTest, CallersDuringACheckShareItAndAUserJoiningMakesItUserInitiated)
{
    // The version is postponed, so the automatic check alone would keep it hidden. That it is
    // shown in the end proves that the joining user changed how the shared check is treated.
    store.stored = UpdateNotificationState{QStringLiteral("2.0.0+5"), clock.nowMs() + dayMs};
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    feed.hold = AsyncGate::create();
    controller->setActive(true); // the automatic check starts and waits on the feed
    QCoro::Task<UpdateCheckResult> first = controller->checkForUpdates(true);
    QCoro::Task<UpdateCheckResult> second = controller->checkForUpdates(true);
    feed.release();
    const UpdateCheckResult a = testing::runToCompletion(std::move(first));
    const UpdateCheckResult b = testing::runToCompletion(std::move(second));
    EXPECT_EQ(feed.checks(), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(shownVersion(), "2.0.0+5");
}

TEST_F(UpdateNotificationControllerTest, ForegroundChecksRunOncePerIntervalAndScheduleTheRest)
{
    controller->setActive(true);
    EXPECT_EQ(feed.checks(), 1);
    EXPECT_EQ(feed.checkFlags[0], false);
    EXPECT_TRUE(controller->hasScheduledCheck());

    // Leaving the foreground cancels the scheduled check, so the 23 hours that follow pass without
    // one.
    controller->setActive(false);
    EXPECT_FALSE(controller->hasScheduledCheck());
    timers.advance(23 * hourMs);
    // 23 of the 24 hours have gone by, so returning starts no check but schedules one for the hour
    // left. The next two steps probe that limit: nothing at one millisecond before, a check at the
    // millisecond itself.
    controller->setActive(true);
    EXPECT_EQ(feed.checks(), 1);
    timers.advance(hourMs - 1);
    EXPECT_EQ(feed.checks(), 1);
    timers.advance(1);
    EXPECT_EQ(feed.checks(), 2);
    EXPECT_TRUE(controller->hasScheduledCheck());

    // A clock set back does not hold the next check back.
    clock.advance(-2 * dayMs);
    controller->setActive(true);
    EXPECT_EQ(feed.checks(), 3);
}

TEST_F(UpdateNotificationControllerTest, AZeroIntervalMeansNoAutomaticChecksButTheUserCanStillAsk)
{
    // With an interval of zero neither coming to the foreground nor a finished user check may
    // schedule anything, hence the second look at hasScheduledCheck() at the end.
    controller = makeController(0ms);
    controller->setActive(true);
    EXPECT_EQ(feed.checks(), 0);
    EXPECT_FALSE(controller->hasScheduledCheck());
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::updateAvailable);
    EXPECT_FALSE(controller->hasScheduledCheck());
}

TEST_F(UpdateNotificationControllerTest, OnlyUpToDateClearsAShownOffer)
{
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    check(true);
    feed.nextCheck = UpdateCheckResult{UpdateCheckOutcome::checkFailed, std::nullopt};
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::checkFailed);
    // An exception from the service must reach the caller as the checkFailed outcome, and like a
    // reported failure it says nothing about whether the offer still holds, so the offer stays.
    feed.throwOnCheck = true;
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::checkFailed);
    EXPECT_EQ(shownVersion(), "2.0.0+5");
    feed.throwOnCheck = false;
    feed.nextCheck = UpdateCheckResult{UpdateCheckOutcome::upToDate, std::nullopt};
    check(true);
    EXPECT_FALSE(controller->offer());
}

TEST_F(UpdateNotificationControllerTest, AServiceThatIsNotReadyIsNeverAsked)
{
    feed.status_ = UpdateServiceStatus::disabledForBuild;
    controller->setActive(true);
    // The service's status is turned into the matching outcome before the service is called, for a
    // check as well as for a start.
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::disabledForBuild);
    EXPECT_EQ(testing::runToCompletion(controller->startUpdate(true)).outcome, UpdateCheckOutcome::disabledForBuild);
    EXPECT_EQ(feed.checks(), 0);
    EXPECT_FALSE(controller->hasScheduledCheck());
}

TEST_F(UpdateNotificationControllerTest, UserChecksGoToAManualUpdaterWhichAlsoStarts)
{
    testing::FakeUpdateService manual;
    // The manual updater reports an update without offer details, which is still passed on as
    // updateAvailable.
    manual.nextCheck = UpdateCheckResult{UpdateCheckOutcome::updateAvailable, std::nullopt};
    controller = makeController(24h, &manual);
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::updateAvailable);
    EXPECT_EQ(manual.checks(), 1);
    EXPECT_EQ(feed.checks(), 0);
    EXPECT_EQ(testing::runToCompletion(controller->startUpdate(true)).outcome, UpdateCheckOutcome::started);
    controller->setActive(true); // automatic checks stay on the feed
    EXPECT_EQ(feed.checks(), 1);
}

TEST_F(UpdateNotificationControllerTest, AfterDisposeNothingChanges)
{
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    feed.hold = AsyncGate::create();
    QCoro::Task<UpdateCheckResult> running = controller->checkForUpdates(true);
    controller->dispose();
    feed.release();
    // The check must still run to its end after dispose, so that its caller gets an answer, but
    // its result may no longer become an offer.
    testing::runToCompletion(std::move(running));
    EXPECT_FALSE(controller->offer());
    // After dispose even a check the user asked for is answered with this outcome, without a new
    // offer.
    EXPECT_EQ(check(true).outcome, UpdateCheckOutcome::skippedNonUserInitiated);
    controller->setActive(true);
    EXPECT_FALSE(controller->hasScheduledCheck());
}

TEST_F(UpdateNotificationControllerTest, AFailingStoreLogsEachFailureAndTheBannerStillWorks)
{
    store.failing = true;
    feed.nextCheck = offerOf(QStringLiteral("2.0.0+5"));
    check(true);
    EXPECT_EQ(shownVersion(), "2.0.0+5");
    controller->remindLater();
    EXPECT_FALSE(controller->offer());
    const std::vector<AppLogEntry> logged = warnings();
    // One warning for the read during the check and one for the write in remindLater. Neither
    // failure may keep the offer from being shown or hidden.
    ASSERT_EQ(logged.size(), 2u);
    for (const AppLogEntry& entry : logged) {
        EXPECT_EQ(entry.message, "update reminder preferences unavailable");
        EXPECT_EQ(entry.category, "updates");
    }
    // The postponement holds for this run.
    clock.advance(hourMs);
    // The feed would find the same version again, and the store has kept nothing, so only the
    // controller's own memory can hide it, an hour into the day.
    check(false);
    EXPECT_FALSE(controller->offer());
}

class PreferenceUpdateNotificationStoreTest : public ::testing::Test {
protected:
    QTemporaryDir directory;
    JsonFilePreferenceStore preferences{directory.filePath(QStringLiteral("preferences.json"))};
    // The scope joins its three parts with "|", as the expected key shows. Another root, feed or
    // version gives another key, so a reminder stored for one does not apply to the others.
    PreferenceUpdateNotificationStore store{
        preferences, PreferenceUpdateNotificationStore::scopeFor("/root", "https://x.example/feed", "2.0.0+4")};
};

TEST_F(PreferenceUpdateNotificationStoreTest, StoresBothMembersUnderTheScopedKey)
{
    EXPECT_EQ(store.key(), "updateNotifications./root|https://x.example/feed|2.0.0+4");
    // The quarter second is deliberate: it shows that milliseconds survive being written as text
    // and read back.
    const qint64 until = QDateTime::fromString("2025-03-08T09:05:01.250Z", Qt::ISODateWithMs).toMSecsSinceEpoch();
    store.write(UpdateNotificationState{QStringLiteral("2.0.0+5"), until});
    EXPECT_EQ(*preferences.getString(store.key()),
              R"({"postponedVersion":"2.0.0+5","postponedUntil":"2025-03-08T09:05:01.250Z"})");
    EXPECT_EQ(store.read(), (UpdateNotificationState{QStringLiteral("2.0.0+5"), until}));
    store.write(UpdateNotificationState{});
    // An empty state is written as two nulls; the key itself is not removed.
    EXPECT_EQ(*preferences.getString(store.key()), R"({"postponedVersion":null,"postponedUntil":null})");
}

TEST_F(PreferenceUpdateNotificationStoreTest, UnreadableValuesAreNoPostponement)
{
    // A member of the wrong type discards the whole state, as the rows with 5 and 7 show. A time
    // that is missing or is text that cannot be parsed costs just the time, and the version is
    // kept.
    const struct {
        const char* stored;
        UpdateNotificationState expected;
    } cases[] = {
        {"not json at all", {}},
        {"[]", {}},
        {R"({"postponedVersion":5,"postponedUntil":null})", {}},
        {R"({"postponedVersion":"2.0.0+5","postponedUntil":7})", {}},
        {R"({"postponedVersion":"2.0.0+5","postponedUntil":"tomorrow"})", {QStringLiteral("2.0.0+5"), std::nullopt}},
        {R"({"postponedVersion":"2.0.0+5"})", {QStringLiteral("2.0.0+5"), std::nullopt}},
    };
    for (const auto& c : cases) {
        // Writes the raw text past the store, as its own write() could not produce these values.
        preferences.setString(store.key(), QString::fromUtf8(c.stored));
        EXPECT_EQ(store.read(), c.expected) << c.stored;
    }
}

} // namespace
} // namespace quillory
