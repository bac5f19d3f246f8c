#pragma once

#include <QString>

#include <exception>

namespace quillory {

class AppLogger;

// The text of a failed account action: the service's own message for an AuthApiException, else a
// general one (and the failure is logged as "sync account action failed").
QString syncAccountActionErrorMessage(const std::exception_ptr& error, AppLogger& logger);

// Logs a sync after a sign-in that could not finish ("post-auth sync failed") and gives its text.
QString postAuthSyncErrorMessage(const std::exception_ptr& error, AppLogger& logger);

} // namespace quillory
