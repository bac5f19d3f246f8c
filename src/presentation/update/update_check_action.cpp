/*
 * Runs a check for updates as a coroutine and reports on it through the toast controller. A
 * service that is not ready ends it at once with a message. Otherwise a long toast stands while
 * the service is awaited; then an offer is left to the banner, an update without one is put to the
 * user and started, and other outcomes become a toast through resultMessage and resultTone. The
 * screen owns this object and may go during a wait, so checkForUpdates tests its guard pointer
 * after each one before touching a member.
 */
#include "presentation/update/update_check_action.h"

#include "application/services/update/update_notification_controller.h"
#include "application/services/update/update_service.h"
#include "presentation/toast/app_toast_controller.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace quillory {

namespace {

// The texts that statusMessage and resultMessage share. Any other outcome gives an empty string,
// which the toast controller drops, so a new outcome that rules out checking needs its text here.
QString messageForStatusOutcome(UpdateCheckOutcome outcome)
{
    switch (outcome) {
    case UpdateCheckOutcome::unsupportedPlatform:
        return QStringLiteral("Automatic updates are not available for this platform.");
    case UpdateCheckOutcome::unsupportedInstallType:
        return QStringLiteral("Update checks are only available in AppImage builds.");
    case UpdateCheckOutcome::notConfigured:
        return QStringLiteral("Updates are not configured for this build.");
    case UpdateCheckOutcome::disabledForBuild:
        return QStringLiteral("Updates are disabled for this build.");
    case UpdateCheckOutcome::invalidConfiguration:
        return QStringLiteral("Updates are not configured correctly for this build.");
    default:
        return {};
    }
}

} // namespace

UpdateCheckAction::UpdateCheckAction(UpdateService& service, AppToastController& toasts, QWidget& screen,
                                     Confirmation confirm)
    : QObject(&screen)
    , service_(service)
    , toasts_(toasts)
    , screen_(&screen)
    , confirm_(confirm ? std::move(confirm) : Confirmation(&UpdateCheckAction::askToStartUpdate))
{
}

std::optional<QString> UpdateCheckAction::statusMessage(const UpdateService& service)
{
    if (service.status() == UpdateServiceStatus::ready) {
        return std::nullopt;
    }
    return messageForStatusOutcome(outcomeForStatus(service.status()));
}

QCoro::Task<> UpdateCheckAction::checkForUpdates()
{
    // Tested before checking_, so a service that is not ready is reported on each tap.
    if (const std::optional<QString> message = statusMessage(service_)) {
        toasts_.show(*message, AppToastController::defaultDurationMs, AppToastTone::info);
        co_return;
    }
    if (checking_) {
        co_return;
    }
    checking_ = true;
    toasts_.show(QStringLiteral("Checking for updates..."), checkingToastDurationMs, AppToastTone::info);
    // Kept by id, so that only this toast is hidden later and not a newer one that took its place.
    checkingToastId_ = toasts_.current() ? std::optional(toasts_.current()->id) : std::nullopt;

    // Lives in the coroutine's frame, not in the object, so it can still be read after the object
    // is gone.
    const QPointer<UpdateCheckAction> self(this);
    UpdateCheckResult result;
    try {
        QCoro::Task<UpdateCheckResult> check = service_.checkForUpdates(true);
        result = co_await std::move(check);
    } catch (...) {
        // A throw becomes an ordinary outcome, so the steps below still run: the checking toast
        // goes, checking_ is reset and an error toast appears.
        result = UpdateCheckResult{UpdateCheckOutcome::checkFailed, std::nullopt};
    }
    if (!self) {
        co_return;
    }
    clearCheckingToast();
    // Covers the check alone: isChecking() is already false while the question below is open or
    // the updater is being started.
    checking_ = false;
    if (!screen_) {
        co_return;
    }
    if (result.outcome == UpdateCheckOutcome::updateAvailable) {
        if (result.offer) {
            // The banner shows the offer.
            co_return;
        }
        QCoro::Task<bool> asking = confirm_(screen_);
        const bool start = co_await std::move(asking);
        if (!self || !screen_ || !start) {
            co_return;
        }
        QCoro::Task<UpdateCheckResult> starting = service_.startUpdate(true);
        // The outcome of the start replaces that of the check, so the code below reports a failed
        // launch like any other result, and a successful start shows no toast.
        result = co_await std::move(starting);
        if (!self) {
            co_return;
        }
    }
    const std::optional<QString> message = resultMessage(result, service_);
    if (message && screen_) {
        toasts_.show(*message, AppToastController::defaultDurationMs, resultTone(result));
    }
}

// Forgets the id before anything else, so a second call does nothing.
void UpdateCheckAction::clearCheckingToast(bool deferNotification)
{
    if (!checkingToastId_) {
        return;
    }
    const int id = *checkingToastId_;
    checkingToastId_.reset();
    // The lambda holds the controller and the id but not this object, because the deferred form
    // may run after the object is gone.
    AppToastController* toasts = &toasts_;
    const auto clearIfStillShown = [toasts, id] {
        if (toasts->current() && toasts->current()->id == id) {
            toasts->clear();
        }
    };
    if (deferNotification) {
        // With the controller as context, the call is dropped if the controller is destroyed
        // first.
        QTimer::singleShot(0, toasts, clearIfStillShown);
    } else {
        clearIfStillShown();
    }
}

std::optional<QString> UpdateCheckAction::resultMessage(const UpdateCheckResult& result, const UpdateService& service)
{
    switch (result.outcome) {
    case UpdateCheckOutcome::upToDate:
        return QStringLiteral("You're up to date.");
    case UpdateCheckOutcome::unsupportedPlatform:
    case UpdateCheckOutcome::unsupportedInstallType:
    case UpdateCheckOutcome::notConfigured:
    case UpdateCheckOutcome::disabledForBuild:
    case UpdateCheckOutcome::invalidConfiguration:
        return messageForStatusOutcome(result.outcome);
    case UpdateCheckOutcome::missingBundledUpdater:
        return QStringLiteral("The AppImage updater is missing from this build. Download the latest AppImage from "
                              "the Quillory website.");
    case UpdateCheckOutcome::appImageDirectoryNotWritable:
        return QStringLiteral("Quillory cannot update itself from this location. Move the AppImage to a writable "
                              "folder, such as Downloads or ~/Applications, then try again.");
    case UpdateCheckOutcome::launchFailed:
        return QStringLiteral("Quillory could not start the AppImage updater. Download the latest AppImage from the "
                              "Quillory website.");
    case UpdateCheckOutcome::checkFailed: {
        const auto* controller = dynamic_cast<const UpdateNotificationController*>(&service);
        // Only an UpdateNotificationController without a manual updater gets the short text; for
        // any other service the cast gives null and the hint to download is kept.
        if (controller != nullptr && !controller->hasManualUpdater()) {
            return QStringLiteral("Could not check for updates. Please try again.");
        }
        return QStringLiteral(
            "Could not check for updates. Please try again or download the latest AppImage from the Quillory website.");
    }
    // The outcomes without a toast are named and there is no default, so a compiler that warns of
    // unhandled enum values points to a new one.
    case UpdateCheckOutcome::started:
    case UpdateCheckOutcome::updateAvailable:
    case UpdateCheckOutcome::skippedNonUserInitiated:
        break;
    }
    return std::nullopt;
}

// Outcomes not listed count as info, so a new kind of failure has to be added here to get the
// error icon.
AppToastTone UpdateCheckAction::resultTone(const UpdateCheckResult& result)
{
    switch (result.outcome) {
    case UpdateCheckOutcome::invalidConfiguration:
    case UpdateCheckOutcome::missingBundledUpdater:
    case UpdateCheckOutcome::appImageDirectoryNotWritable:
    case UpdateCheckOutcome::launchFailed:
    case UpdateCheckOutcome::checkFailed:
        return AppToastTone::error;
    default:
        return AppToastTone::info;
    }
}

QCoro::Task<bool> UpdateCheckAction::askToStartUpdate(QWidget* parent)
{
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Update available"));
    box->setText(QStringLiteral("A new Quillory AppImage is available. Start the updater now?"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* notNow = box->addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
    QPushButton* updateNow = box->addButton(QStringLiteral("Update now"), QMessageBox::AcceptRole);
    updateNow->setDefault(true);
    box->setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    Q_UNUSED(notNow);
    // The button belongs to the box, which deletes itself on closing, so it is held by a guard and
    // compared only while it exists.
    QPointer<QPushButton> accept(updateNow);
    // Returns at once and blocks only the parent's window; the coroutine then waits for the click
    // without a nested event loop.
    box->open();
    // The answer is yes only when "Update now" was clicked; a dialog closed in any other way is no.
    const auto clicked = co_await qCoro(box.data(), &QMessageBox::buttonClicked);
    co_return accept&& clicked == accept.data();
}

} // namespace quillory
