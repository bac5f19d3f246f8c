/*
 * Runs update checks, shares each running one among its callers, and decides whether a found offer
 * is shown. A feed check passes the gate in feedCheckDecisionBeforeAsking, asks the feed, hands
 * the answer to takeFeedResult, and finally arms the timer for the next automatic check. Manual
 * checks go to the other updater and touch neither the offer nor the timer. The checks are
 * coroutines that may outlive the controller, so they look at a guarded pointer again after
 * waiting.
 */
#include "application/services/update/update_notification_controller.h"

#include "application/services/update/update_notification_store.h"
#include "core/utils/app_logger.h"
#include "core/utils/async_gate.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "core/utils/timer_factory.h"

#include <QPointer>

namespace quillory {

namespace {

const QString updatesLogCategory = QStringLiteral("updates");
const QString preferencesUnavailable = QStringLiteral("update reminder preferences unavailable");

} // namespace

// One running check and the callers waiting for it.
struct UpdateNotificationController::SharedCheck {
    std::shared_ptr<AsyncGate> done = AsyncGate::create();
    UpdateCheckResult result;

    // The result is stored before the gate opens because opening it lets waiters go on to read the
    // result.
    void finish(UpdateCheckResult value)
    {
        result = std::move(value);
        done->open();
    }

    // Taking the pointer by value keeps the check alive in the coroutine, even after the
    // controller has dropped it or is gone.
    static QCoro::Task<UpdateCheckResult> await(std::shared_ptr<SharedCheck> check)
    {
        co_await check->done->wait();
        co_return check->result;
    }
};

UpdateNotificationController::UpdateNotificationController(UpdateService& feed, UpdateNotificationStore& store,
                                                           UpdateService* manualUpdater, const Clock& clock,
                                                           TimerFactory& timers,
                                                           std::chrono::milliseconds checkInterval, AppLogger& logger,
                                                           QObject* parent)
    : QObject(parent)
    , feed_(feed)
    , store_(store)
    , manualUpdater_(manualUpdater)
    , clock_(clock)
    , checkInterval_(checkInterval)
    , logger_(logger)
    , nextCheckTimer_(timers.createSingleShot([this] { startAutomaticCheck(); }))
{
}

// Defined here because the header only forward-declares SingleShotTimer, and destroying the
// unique_ptr needs the complete type.
UpdateNotificationController::~UpdateNotificationController() = default;

UpdateServiceStatus UpdateNotificationController::status() const
{
    return feed_.status();
}

bool UpdateNotificationController::hasScheduledCheck() const
{
    return nextCheckTimer_->isActive();
}

void UpdateNotificationController::initialize()
{
    if (loaded_) {
        return;
    }
    // Set before reading, so a store that throws is asked and logged once, and the controller
    // carries on with an empty reminder.
    loaded_ = true;
    try {
        state_ = store_.read();
    } catch (...) {
        logger_.warning(preferencesUnavailable, updatesLogCategory, LogDetails::object(),
                        exceptionText(std::current_exception()));
    }
}

QCoro::Task<UpdateCheckResult> UpdateNotificationController::checkForUpdates(bool userInitiated)
{
    if (disposed_) {
        co_return withOutcome(UpdateCheckOutcome::skippedNonUserInitiated);
    }
    std::shared_ptr<SharedCheck> check;
    // Automatic checks go to the feed even when there is a manual updater; only a user's request
    // is sent to that one.
    if (!userInitiated || manualUpdater_ == nullptr) {
        if (userInitiated) {
            // Also makes an automatic check that is already running show a postponed offer.
            userInitiated_ = true;
        }
        check = shareFeedCheck();
    } else {
        check = shareManualCheck();
    }
    QCoro::Task<UpdateCheckResult> waiting = SharedCheck::await(std::move(check));
    co_return co_await std::move(waiting);
}

std::shared_ptr<UpdateNotificationController::SharedCheck> UpdateNotificationController::shareFeedCheck()
{
    if (feedCheck_) {
        return feedCheck_;
    }
    // Held before the run starts: a run that needs no wait finishes, and lets go of it, inside the call.
    const std::shared_ptr<SharedCheck> check = std::make_shared<SharedCheck>();
    feedCheck_ = check;
    // The current dismissal count is passed by value as a snapshot; takeFeedResult compares it
    // with the later count to notice a dismissal made during the run.
    runFeedCheck(QPointer(this), check, dismissals_);
    return check;
}

std::shared_ptr<UpdateNotificationController::SharedCheck> UpdateNotificationController::shareManualCheck()
{
    if (manualCheck_) {
        return manualCheck_;
    }
    const std::shared_ptr<SharedCheck> check = std::make_shared<SharedCheck>();
    manualCheck_ = check;
    runManualCheck(QPointer(this), check);
    return check;
}

// A static coroutine with a guarded pointer: `self` is valid up to the first wait, because a
// member function makes the call, but may be null after it.
QCoro::Task<> UpdateNotificationController::runFeedCheck(QPointer<UpdateNotificationController> self,
                                                         std::shared_ptr<SharedCheck> check, int dismissalsAtStart)
{
    UpdateCheckResult result;
    if (std::optional<UpdateCheckResult> early = self->feedCheckDecisionBeforeAsking()) {
        result = *early;
    } else {
        try {
            // The flag is read here for the feed and again in takeFeedResult, so a user who joins
            // later changes only how the answer is treated, not what the feed was told.
            QCoro::Task<UpdateCheckResult> asking = self->feed_.checkForUpdates(self->userInitiated_);
            result = co_await std::move(asking);
        } catch (...) {
            result = withOutcome(UpdateCheckOutcome::checkFailed);
        }
        if (self && !self->disposed_) {
            self->takeFeedResult(result, dismissalsAtStart);
        }
    }
    // The slot is emptied before the waiters are released, so one that asks again at once starts a
    // new check instead of joining the finished one. The finish below also runs when the
    // controller is gone, since callers would otherwise wait forever.
    if (self && self->feedCheck_ == check) {
        self->feedCheck_.reset();
        self->userInitiated_ = false;
        self->scheduleNextCheck();
    }
    check->finish(result);
}

std::optional<UpdateCheckResult> UpdateNotificationController::feedCheckDecisionBeforeAsking()
{
    // Loads the reminder before the feed can answer, since takeFeedResult needs it to judge a
    // postponed version.
    initialize();
    if (disposed_) {
        return withOutcome(UpdateCheckOutcome::skippedNonUserInitiated);
    }
    if (feed_.status() != UpdateServiceStatus::ready) {
        return withOutcome(outcomeForStatus(feed_.status()));
    }
    const qint64 now = clock_.nowMs();
    if (!userInitiated_) {
        // With an interval of 86400000 ms, a check made 3600000 ms ago is recent and the automatic
        // one is skipped. A user's request bypasses both the interval and this test.
        const qint64 interval = checkInterval_.count();
        // A last check in the future (the clock was set back) does not hold the next one back.
        const bool recent = lastCheckMs_ && *lastCheckMs_ <= now && now - *lastCheckMs_ < interval;
        if (interval <= 0 || recent) {
            return withOutcome(UpdateCheckOutcome::skippedNonUserInitiated);
        }
    }
    // Recorded before the feed answers, so a failed check also counts and the next automatic one
    // waits a full interval.
    lastCheckMs_ = now;
    return std::nullopt;
}

void UpdateNotificationController::takeFeedResult(const UpdateCheckResult& result, int dismissalsAtStart)
{
    if (result.offer) {
        const bool postponed = state_.isPostponed(result.offer->latestVersion, clock_.nowMs());
        // The user dismissed this version while the check ran: it stays hidden until the next check.
        if (dismissals_ != dismissalsAtStart && lastDismissedVersion_ == result.offer->latestVersion) {
            return;
        }
        // A postponement silences automatic checks only; when the user asked, the same version is
        // shown.
        if (!postponed || userInitiated_) {
            setOffer(result.offer);
        }
    } else if (result.outcome == UpdateCheckOutcome::upToDate) {
        setOffer(std::nullopt);
    }
}

QCoro::Task<> UpdateNotificationController::runManualCheck(QPointer<UpdateNotificationController> self,
                                                           std::shared_ptr<SharedCheck> check)
{
    UpdateCheckResult result;
    if (self->feed_.status() != UpdateServiceStatus::ready) {
        result = withOutcome(outcomeForStatus(self->feed_.status()));
    } else if (self->disposed_) {
        result = withOutcome(UpdateCheckOutcome::skippedNonUserInitiated);
    } else {
        try {
            // Always passes true, since only checks the user asked for are routed here.
            QCoro::Task<UpdateCheckResult> asking = self->manualUpdater_->checkForUpdates(true);
            result = co_await std::move(asking);
        } catch (...) {
            result = withOutcome(UpdateCheckOutcome::checkFailed);
        }
    }
    if (self && self->manualCheck_ == check) {
        self->manualCheck_.reset();
    }
    check->finish(result);
}

// The argument is ignored: starting an update is treated as the user's wish on either path.
QCoro::Task<UpdateCheckResult> UpdateNotificationController::startUpdate(bool)
{
    if (manualUpdater_ == nullptr) {
        // The feed installs nothing; a check the user asked for brings the offer back instead.
        QCoro::Task<UpdateCheckResult> check = checkForUpdates(true);
        co_return co_await std::move(check);
    }
    if (disposed_) {
        co_return withOutcome(UpdateCheckOutcome::skippedNonUserInitiated);
    }
    if (feed_.status() != UpdateServiceStatus::ready) {
        co_return withOutcome(outcomeForStatus(feed_.status()));
    }
    try {
        QCoro::Task<UpdateCheckResult> start = manualUpdater_->startUpdate(true);
        co_return co_await std::move(start);
    } catch (...) {
        co_return withOutcome(UpdateCheckOutcome::launchFailed);
    }
}

void UpdateNotificationController::setActive(bool active)
{
    if (disposed_) {
        return;
    }
    active_ = active;
    nextCheckTimer_->stop();
    // Starting a check is enough to arm the timer again: even one skipped as too recent ends in
    // scheduleNextCheck. In the background that function returns early, so the timer stays
    // stopped.
    if (active && checkInterval_.count() > 0 && feed_.status() == UpdateServiceStatus::ready) {
        startAutomaticCheck();
    }
}

void UpdateNotificationController::startAutomaticCheck()
{
    // Nobody awaits it: the coroutine frees itself when the shared check ends.
    checkForUpdates(false);
}

void UpdateNotificationController::scheduleNextCheck()
{
    nextCheckTimer_->stop();
    if (disposed_ || !active_ || checkInterval_.count() <= 0 || feed_.status() != UpdateServiceStatus::ready) {
        return;
    }
    // The wait runs from the last check, not from now: with an interval of 3600000 ms and a check
    // 600000 ms ago, 3000000 ms remain. Without a last check, or with one in the future, the full
    // interval is used.
    qint64 delay = checkInterval_.count();
    const qint64 now = clock_.nowMs();
    if (lastCheckMs_ && *lastCheckMs_ <= now) {
        delay = *lastCheckMs_ + checkInterval_.count() - now;
    }
    // An overdue check is delayed by one second rather than run at once.
    nextCheckTimer_->start(delay <= 0 ? 1000 : static_cast<int>(delay));
}

void UpdateNotificationController::setOffer(const std::optional<UpdateOffer>& offer)
{
    // An unchanged offer emits nothing, so listeners hear only of real changes.
    if (disposed_ || offer == offer_) {
        return;
    }
    offer_ = offer;
    emit changed();
}

void UpdateNotificationController::dismissOffer()
{
    if (!offer_ || disposed_) {
        return;
    }
    // The count and version must be recorded before setOffer clears the offer they come from. A
    // running feed check that finds this version then sees the changed count and does not bring it
    // back.
    ++dismissals_;
    lastDismissedVersion_ = offer_->latestVersion;
    setOffer(std::nullopt);
}

void UpdateNotificationController::remindLater()
{
    if (!offer_ || disposed_) {
        return;
    }
    // Built first because dismissOffer empties `offer_`. The end time is 86400000 ms from now.
    state_ = UpdateNotificationState{offer_->latestVersion, clock_.nowMs() + postponement.count()};
    dismissOffer();
    save();
}

void UpdateNotificationController::save()
{
    // The store writes synchronously, so writes happen in call order by construction.
    try {
        store_.write(state_);
    } catch (...) {
        logger_.warning(preferencesUnavailable, updatesLogCategory, LogDetails::object(),
                        exceptionText(std::current_exception()));
    }
}

void UpdateNotificationController::dispose()
{
    // The flag stops running checks from changing the offer or arming the timer again, and
    // disconnecting drops the listeners of `changed`.
    disposed_ = true;
    nextCheckTimer_->stop();
    disconnect(this, &UpdateNotificationController::changed, nullptr, nullptr);
}

} // namespace quillory
