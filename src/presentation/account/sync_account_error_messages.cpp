/*
 * Turns a failure into a sentence for the user. Exception text goes to the log, except that an
 * AuthApiException has its own message shown and is not logged here.
 */
#include "presentation/account/sync_account_error_messages.h"

#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/network/account/auth_api_exception.h"

namespace quillory {

QString syncAccountActionErrorMessage(const std::exception_ptr& error, AppLogger& logger)
{
    // Rethrowing is how an exception_ptr is matched by type. A null pointer skips the throw and
    // gets the general message, like an unknown type.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const AuthApiException& failure) {
        return failure.message();
    } catch (...) {
    }
    LogDetails details = LogDetails::object();
    details["error"] = exceptionText(error).toStdString();
    logger.error(QStringLiteral("sync account action failed"), QStringLiteral("auth"), details);
    return QStringLiteral("Unable to complete this account action. Please try again.");
}

QString postAuthSyncErrorMessage(const std::exception_ptr& error, AppLogger& logger)
{
    LogDetails details = LogDetails::object();
    // A null `error` is logged as a null value and never reaches exceptionText().
    details["error"] = error ? LogDetails(exceptionText(error).toStdString()) : LogDetails(nullptr);
    logger.error(QStringLiteral("post-auth sync failed"), QStringLiteral("sync"), details);
    return QStringLiteral("Logged in, but sync could not finish. Please try syncing again.");
}

} // namespace quillory
