/*
 * Runs the account deletion from the first check to the local sign-out as one coroutine. Session,
 * legal gate, introduction and final confirmation come in that order, and each can end the run
 * before the server is contacted. The server request is the turning point: a failure before or in
 * it leaves the local session uncleared, while a later failure is only logged.
 */
#include "presentation/account/account_deletion_request.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_access_source.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "presentation/account/account_deletion_dialogs.h"
#include "presentation/toast/show_app_toast.h"

#include <QPointer>
#include <QWidget>

namespace quillory {
namespace {

// A destroyed screen makes the QPointer null, and a hidden one fails isVisible; both count as
// gone.
bool isShown(const QPointer<QWidget>& screen)
{
    return screen && screen->isVisible();
}

// An AuthApiException by its full form (status, code, message, retry time), anything else by its text.
QString errorText(const std::exception_ptr& error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. Other types land in the
    // empty handler and go on to exceptionText.
    try {
        std::rethrow_exception(error);
    } catch (const AuthApiException& failure) {
        return failure.toString();
    } catch (...) {
    }
    return exceptionText(error);
}

} // namespace

AccountDeletionRequest::AccountDeletionRequest(Services services)
    : services_(std::move(services))
{
}

QCoro::Task<> AccountDeletionRequest::run(QWidget* screenWidget)
{
    // The screen may be destroyed during any wait below; the QPointer then turns null instead of
    // dangling.
    const QPointer<QWidget> screen(screenWidget);
    // The copy lives in the coroutine frame, so the run does not need this object after a wait.
    // The sessions, logger and library access it refers to must still outlive the run.
    const Services services = services_;
    if (!services.sessions.session()) {
        showAppToast(screen, QStringLiteral("Log in before requesting account deletion."), AppToastTone::error);
        co_return;
    }
    // An unset function means no gate; calling an empty std::function would throw.
    if (services.ensureLegalAccess) {
        QCoro::Task<bool> gate = services.ensureLegalAccess(
            QStringLiteral("Legal terms must be accepted before requesting account deletion."), screen);
        const bool allowed = co_await std::move(gate);
        if (!allowed || !isShown(screen)) {
            co_return;
        }
    }
    QCoro::Task<AccountDeletionDialogs::IntroChoice> asking = AccountDeletionDialogs::showIntro(screen);
    const AccountDeletionDialogs::IntroChoice choice = co_await std::move(asking);
    if (!isShown(screen) || choice == AccountDeletionDialogs::IntroChoice::cancel) {
        co_return;
    }
    // Choosing the backup ends the run even when it succeeds, so the user must start the deletion
    // again afterwards.
    if (choice == AccountDeletionDialogs::IntroChoice::backupFirst) {
        if (services.backupData) {
            QCoro::Task<> backup = services.backupData();
            co_await std::move(backup);
        }
        co_return;
    }
    QCoro::Task<bool> confirming = AccountDeletionDialogs::showFinalConfirmation(screen);
    const bool confirmed = co_await std::move(confirming);
    // This is the last point where a vanished screen stops the run; from here on the request is
    // sent and followed through.
    if (!confirmed || !isShown(screen)) {
        co_return;
    }

    try {
        QCoro::Task<AccountDeletionRequestResponsePayload> requesting = services.sessions.requestAccountDeletion();
        co_await std::move(requesting);
    } catch (...) {
        const QString message =
            QStringLiteral("Unable to request account deletion: ") + errorText(std::current_exception());
        services.logger.warning(QStringLiteral("account deletion request failed"), QStringLiteral("auth"),
                                LogDetails::object(), message);
        showAppToast(screen, message, AppToastTone::error);
        // Returning here skips the clearing below, so a refused or failed request does not sign
        // the user out.
        co_return;
    }
    // The server has the request, so it is told as done now, while the workspace is still there:
    // what follows only tidies this device up, and a library bound to this account locks.
    showAppToast(screen, requestedMessage, AppToastTone::success, 7000);
    // A separate try keeps a tidy-up failure from being reported as a failed request. The session
    // is cleared before the recheck, and if clearing throws, the recheck is skipped.
    try {
        QCoro::Task<> clearing = services.sessions.clearLocalSession();
        co_await std::move(clearing);
        if (services.libraryAccess != nullptr) {
            QCoro::Task<> recheck = services.libraryAccess->recheck();
            co_await std::move(recheck);
        }
    } catch (...) {
        services.logger.warning(QStringLiteral("after an account deletion request this device could not sign out"),
                                QStringLiteral("auth"), LogDetails::object(), exceptionText(std::current_exception()));
    }
}

} // namespace quillory
