#pragma once

#include "core/quillory_error.h"

#include <optional>

namespace quillory {

// The one failure of the account protocol. message() is fit to show the user unchanged; the
// status is the failed answer's (none for time-outs, connection failures and the session's own
// errors), the code the normalised machine-readable one, the retry time what the server asked for.
class AuthApiException : public QuilloryError {
public:
    AuthApiException(const QString& message, std::optional<int> statusCode = std::nullopt,
                     std::optional<QString> code = std::nullopt, std::optional<int> retryAfterSeconds = std::nullopt)
        : QuilloryError(message)
        , statusCode_(statusCode)
        , code_(std::move(code))
        , retryAfterSeconds_(retryAfterSeconds)
    {
    }

    static inline const QString backendUnavailableCode = QStringLiteral("backend_unavailable");
    static inline const QString sessionPersistenceFailedCode = QStringLiteral("session_persistence_failed");
    // An answer larger than the client reads: it was dropped unread.
    static inline const QString answerTooLargeCode = QStringLiteral("answer_too_large");

    const std::optional<int>& statusCode() const noexcept { return statusCode_; }
    const std::optional<QString>& code() const noexcept { return code_; }
    const std::optional<int>& retryAfterSeconds() const noexcept { return retryAfterSeconds_; }

    bool isBackendUnavailable() const
    {
        return code_ == backendUnavailableCode || (statusCode_ && *statusCode_ >= 500 && *statusCode_ <= 599);
    }
    bool isSessionPersistenceFailure() const { return code_ == sessionPersistenceFailedCode; }

    // "AuthApiException(<status>, <code>, <message>, <retry seconds>)", "null" for an absent value.
    QString toString() const
    {
        const QString null = QStringLiteral("null");
        return QStringLiteral("AuthApiException(%1, %2, %3, %4)")
            .arg(statusCode_ ? QString::number(*statusCode_) : null, code_.value_or(null), message(),
                 retryAfterSeconds_ ? QString::number(*retryAfterSeconds_) : null);
    }

private:
    std::optional<int> statusCode_;
    std::optional<QString> code_;
    std::optional<int> retryAfterSeconds_;
};

} // namespace quillory
