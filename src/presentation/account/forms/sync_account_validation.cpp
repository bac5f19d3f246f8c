/*
 * Checks what was typed into the account forms and answers a message to show, or none when it
 * passes. Each check rejects a blank value first, with its own wording, and only then looks at
 * shape, length or equality, so one problem is reported at a time. Emails and codes are judged
 * without their outer blanks, but the trimmed text is not handed back.
 */
#include "presentation/account/forms/sync_account_validation.h"

#include <QRegularExpression>

namespace quillory::SyncAccountValidation {
namespace {

constexpr int kMinPasswordLength = 8;
constexpr int kMaxPasswordLength = 128;

// Case-insensitive; the letters, digits and signs of a local part, then at least two labels of
// letters, digits and inner hyphens, 1 to 63 characters each.
const QRegularExpression& emailPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?"
                       "(?:\\.[A-Z0-9](?:[A-Z0-9-]{0,61}[A-Z0-9])?)+$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// `$` would also match before a final line break; codeError() has trimmed that away before it
// asks.
const QRegularExpression& sixDigits()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern;
}

// Lengths 7 and 129 are refused. A character stored as a surrogate pair, such as many emoji,
// counts as two, so four of them reach the minimum.
std::optional<QString> lengthError(const QString& password)
{
    if (password.size() < kMinPasswordLength) {
        return QStringLiteral("Use at least 8 characters.");
    }
    if (password.size() > kMaxPasswordLength) {
        return QStringLiteral("Use 128 characters or fewer.");
    }
    return std::nullopt;
}

std::optional<QString> codeError(const QString& code, const QString& requiredMessage)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return requiredMessage;
    }
    if (!sixDigits().match(trimmed).hasMatch()) {
        return QStringLiteral("Enter the 6-digit code.");
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> emailError(const QString& email)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Email is required");
    }
    if (!emailPattern().match(trimmed).hasMatch()) {
        return QStringLiteral("Use a valid email address.");
    }
    return std::nullopt;
}

std::optional<QString> passwordError(const QString& password, bool registering)
{
    // Only the blank test trims: eight spaces count as missing, while seven letters and a space
    // count as 8 and pass the length check.
    if (password.trimmed().isEmpty()) {
        return QStringLiteral("Password is required");
    }
    return registering ? lengthError(password) : std::nullopt;
}

std::optional<QString> verificationCodeError(const QString& code)
{
    return codeError(code, QStringLiteral("Verification code is required"));
}

std::optional<QString> resetCodeError(const QString& code)
{
    return codeError(code, QStringLiteral("Reset code is required"));
}

std::optional<QString> newPasswordError(const QString& password)
{
    if (password.trimmed().isEmpty()) {
        return QStringLiteral("New password is required");
    }
    return lengthError(password);
}

std::optional<QString> confirmPasswordError(const QString& confirmation, const QString& newPassword)
{
    if (confirmation.trimmed().isEmpty()) {
        return QStringLiteral("Confirm your new password");
    }
    // Compared exactly as typed, so a difference in case or a trailing space is a mismatch.
    if (confirmation != newPassword) {
        return QStringLiteral("Passwords do not match.");
    }
    return std::nullopt;
}

} // namespace quillory::SyncAccountValidation
