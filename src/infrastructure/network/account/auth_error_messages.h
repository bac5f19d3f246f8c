#pragma once

#include "infrastructure/network/account/auth_request_operation.h"

#include <QString>

#include <optional>

namespace quillory {

// The words a user sees when an account request fails: a plain server message first, then the
// wording of the error code, then that of the HTTP status, then a general sentence.
class AuthErrorMessages {
public:
    static inline const QString generic = QStringLiteral("We could not complete that request. Please try again.");

    static QString resolve(const std::optional<QString>& serverMessage, const std::optional<QString>& code,
                           AuthRequestOperation operation, std::optional<int> retryAfterSeconds, int statusCode);

    static std::optional<QString> forCode(const QString& code, AuthRequestOperation operation,
                                          std::optional<int> retryAfterSeconds);
    static std::optional<QString> forStatus(int statusCode, AuthRequestOperation operation);
    // Empty text, a text naming an HTTP status, or one of the bare words servers answer with.
    static bool looksTechnical(const QString& message);
    // 45 s is "45s"; from a minute on, minutes and two-digit seconds ("1:30", "60:00").
    static QString formatRetryAfter(int seconds);
};

} // namespace quillory
