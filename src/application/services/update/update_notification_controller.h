#pragma once

#include "application/services/update/update_notification_state.h"
#include "application/services/update/update_offer.h"
#include "application/services/update/update_service.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace quillory {

class AppLogger;
class Clock;
class SingleShotTimer;
class TimerFactory;
class UpdateNotificationStore;

// Decides when the program looks for a new version and whether the user hears of it. It wraps the
// website feed service, checks once per interval while the application is in the foreground,
// holds the offer the banner shows, and keeps "Remind me later" in its store. It is itself the
// program's UpdateService, so the drawer's check goes through it too.
//
// Concurrent callers share one running check per path (feed, manual updater). Owned by the
// storage scope, which disposes it; after dispose() running checks finish but change nothing.
class UpdateNotificationController final : public QObject, public UpdateService {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds postponement{std::chrono::hours(24)};

    // `manualUpdater` (may be null) checks and installs by itself, like the AppImage updater; a
    // check the user asks for goes to it instead of the feed.
    UpdateNotificationController(UpdateService& feed, UpdateNotificationStore& store, UpdateService* manualUpdater,
                                 const Clock& clock, TimerFactory& timers, std::chrono::milliseconds checkInterval,
                                 AppLogger& logger, QObject* parent = nullptr);
    ~UpdateNotificationController() override;

    UpdateServiceStatus status() const override;
    bool hasManualUpdater() const { return manualUpdater_ != nullptr; }
    const std::optional<UpdateOffer>& offer() const { return offer_; }
    const UpdateNotificationState& state() const { return state_; }
    bool isActive() const { return active_; }
    bool hasScheduledCheck() const;

    // Reads the stored reminder once; later calls do nothing.
    void initialize();
    QCoro::Task<UpdateCheckResult> checkForUpdates(bool userInitiated) override;
    QCoro::Task<UpdateCheckResult> startUpdate(bool userInitiated) override;
    // Whether the application is in the foreground; coming forward checks when one is due.
    void setActive(bool active);
    // Postpones the shown offer for a day, hides it and stores the postponement.
    void remindLater();
    // Hides the shown offer until a later check finds it again.
    void dismissOffer();
    void dispose();

signals:
    void changed();

private:
    struct SharedCheck;

    std::shared_ptr<SharedCheck> shareFeedCheck();
    std::shared_ptr<SharedCheck> shareManualCheck();
    static QCoro::Task<> runFeedCheck(QPointer<UpdateNotificationController> self, std::shared_ptr<SharedCheck> check,
                                      int dismissalsAtStart);
    static QCoro::Task<> runManualCheck(QPointer<UpdateNotificationController> self,
                                        std::shared_ptr<SharedCheck> check);
    std::optional<UpdateCheckResult> feedCheckDecisionBeforeAsking();
    void takeFeedResult(const UpdateCheckResult& result, int dismissalsAtStart);
    void startAutomaticCheck();
    void scheduleNextCheck();
    void setOffer(const std::optional<UpdateOffer>& offer);
    void save();

    UpdateService& feed_;
    UpdateNotificationStore& store_;
    UpdateService* manualUpdater_;
    const Clock& clock_;
    std::chrono::milliseconds checkInterval_;
    AppLogger& logger_;
    std::unique_ptr<SingleShotTimer> nextCheckTimer_;
    bool loaded_ = false;
    std::shared_ptr<SharedCheck> feedCheck_;
    std::shared_ptr<SharedCheck> manualCheck_;
    UpdateNotificationState state_;
    std::optional<UpdateOffer> offer_;
    std::optional<qint64> lastCheckMs_;
    bool active_ = false;
    bool disposed_ = false;
    bool userInitiated_ = false;
    int dismissals_ = 0;
    std::optional<QString> lastDismissedVersion_;
};

} // namespace quillory
