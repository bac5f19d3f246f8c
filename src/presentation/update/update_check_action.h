#pragma once

#include "application/services/update/update_check_result.h"
#include "presentation/toast/app_toast_tone.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillory {

class AppToastController;
class UpdateService;

// The drawer's "Check for updates": a user-initiated check with a "Checking for updates..." toast
// while it runs and one toast for its result. An AppImage update found without an offer to show
// asks whether to start the updater. One check at a time; a tap during a check does nothing.
// Lives as a child of its screen and stops after any wait once the screen is gone.
class UpdateCheckAction final : public QObject {
    Q_OBJECT

public:
    // Asks the user whether to start the updater now.
    using Confirmation = std::function<QCoro::Task<bool>(QWidget* parent)>;

    static constexpr int checkingToastDurationMs = 60'000;

    // Without `confirm`, the modal "Update available" dialog asks.
    UpdateCheckAction(UpdateService& service, AppToastController& toasts, QWidget& screen, Confirmation confirm = {});

    bool isChecking() const { return checking_; }

    QCoro::Task<> checkForUpdates();
    // Hides the "Checking for updates..." toast while it is still the one shown; deferred, the
    // test and the hiding wait for the event loop (the screen's teardown uses that form).
    void clearCheckingToast(bool deferNotification = false);

    // The toast for a result of `service`, or none for outcomes that need no toast.
    static std::optional<QString> resultMessage(const UpdateCheckResult& result, const UpdateService& service);
    static AppToastTone resultTone(const UpdateCheckResult& result);
    // The message for a status that rules checking out; none for ready.
    static std::optional<QString> statusMessage(const UpdateService& service);

    static QCoro::Task<bool> askToStartUpdate(QWidget* parent);

private:
    UpdateService& service_;
    AppToastController& toasts_;
    QPointer<QWidget> screen_;
    Confirmation confirm_;
    bool checking_ = false;
    std::optional<int> checkingToastId_;
};

} // namespace quillory
