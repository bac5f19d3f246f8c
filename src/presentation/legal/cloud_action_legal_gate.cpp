/*
 * Decides, as a coroutine, whether a cloud action may start. ensure() asks for the access status
 * first, turns to the acceptance on this device only when one is required, then sends it and goes
 * by the reply. The screen is held in a QPointer across the waits, as it may be destroyed while
 * the flow is suspended. The services are borrowed pointers read again after a wait, so they and
 * the gate itself must outlive a running flow.
 */
#include "presentation/legal/cloud_action_legal_gate.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/legal/legal_cloud_access_controller.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "application/services/legal/local_legal_acceptance_flow.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "presentation/toast/show_app_toast.h"

#include <QPointer>
#include <QWidget>

namespace quillory {
namespace {

// `message` is what the user reads; `why` goes only to the log.
void tellRefusal(QWidget* screen, const QString& message, const QString& why)
{
    AppLogger::instance().warning(QStringLiteral("cloud action refused by the legal gate"), QStringLiteral("legal"),
                                  LogDetails::object(), why);
    showAppToast(screen, message, AppToastTone::error);
}

} // namespace

CloudActionLegalGate::CloudActionLegalGate(Services services)
    : services_(services)
{
}

QString CloudActionLegalGate::unavailableMessage(const std::exception_ptr& error)
{
    // Rethrowing is the way to get at the type behind an exception_ptr. A status of 503 gives the
    // server wording; 401, a missing status, another exception type or a null error all end at the
    // general wording below.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const AuthApiException& failure) {
        const std::optional<int>& status = failure.statusCode();
        if (status && *status >= 500 && *status <= 599) {
            return QStringLiteral("Our server is unavailable right now. Please try again in a few minutes.");
        }
    } catch (...) {
    }
    return QStringLiteral("Account actions are unavailable right now. Check your connection and try again.");
}

QCoro::Task<bool> CloudActionLegalGate::acceptedOnThisDevice(QWidget* screen)
{
    // Missing services here mean refusal, unlike a missing `access` in ensure(), which lets the
    // action proceed.
    if (services_.sessions == nullptr || services_.localAcceptance == nullptr) {
        co_return false;
    }
    const LegalAcceptancePayload current = services_.sessions->currentLegalAcceptancePayload();
    if (services_.acceptanceScreen == nullptr) {
        co_return services_.localAcceptance->hasCurrentAcceptance(current);
    }
    const QPointer<QWidget> shown(screen);
    // The flow lives in this coroutine's frame, so it is awaited here: handing its task straight
    // to the caller would destroy the flow while the task still runs.
    LocalLegalAcceptanceFlow flow(*services_.localAcceptance, *services_.acceptanceScreen);
    QCoro::Task<bool> accepting = flow.ensureCurrentLocalLegalAcceptance(
        current, QStringLiteral("workspaceLegalGate"), [shown] { return shown && shown->isVisible(); });
    co_return co_await std::move(accepting);
}

// `blockedMessage` is taken by value because it is read after suspensions, when a caller's
// temporary could be gone.
QCoro::Task<bool> CloudActionLegalGate::ensure(QString blockedMessage, QWidget* screen)
{
    if (services_.access == nullptr) {
        co_return true;
    }
    const QPointer<QWidget> shown(screen);
    QCoro::Task<LegalCloudAccessResult> checking = services_.access->checkCloudAccess(true);
    const LegalCloudAccessResult result = co_await std::move(checking);
    // With the screen gone there is nowhere to show a toast or ask for acceptance, so the status
    // alone answers.
    if (!shown) {
        co_return result.isAllowed();
    }
    switch (result.disposition) {
    case LegalCloudAccessDisposition::allowed:
        co_return true;
    case LegalCloudAccessDisposition::statusUnavailable:
        tellRefusal(shown, unavailableMessage(result.error), exceptionText(result.error));
        co_return false;
    // The one case that continues below the switch.
    case LegalCloudAccessDisposition::acceptanceRequired:
        break;
    }
    QCoro::Task<bool> accepting = acceptedOnThisDevice(shown);
    const bool accepted = co_await std::move(accepting);
    // Tested before `accepted`: once the screen has gone, even a given acceptance is not sent and
    // the action does not start.
    if (!shown) {
        co_return false;
    }
    if (!accepted) {
        tellRefusal(shown, blockedMessage, QStringLiteral("the current legal documents are not accepted"));
        co_return false;
    }
    QCoro::Task<LegalCloudAccessResult> sending = services_.access->acceptCurrentLegalDocuments();
    const LegalCloudAccessResult sent = co_await std::move(sending);
    // A successful sending counts even if the screen went meanwhile; a failed one is told only
    // while the screen exists.
    if (!shown || sent.isAllowed()) {
        co_return sent.isAllowed();
    }
    tellRefusal(shown,
                QStringLiteral("Your agreement could not be saved right now. Check your connection and try again."),
                exceptionText(sent.error));
    co_return false;
}

} // namespace quillory
