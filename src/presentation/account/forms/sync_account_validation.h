#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The checks of the account forms. Each answers the first message that applies, or none.
// Passwords are measured as typed (UTF-16 code units), not trimmed: 8 and 128 are allowed.
namespace SyncAccountValidation {

std::optional<QString> emailError(const QString& email);
// `registering` adds the length limits; signing in only needs a password.
std::optional<QString> passwordError(const QString& password, bool registering);
std::optional<QString> verificationCodeError(const QString& code);
std::optional<QString> resetCodeError(const QString& code);
std::optional<QString> newPasswordError(const QString& password);
std::optional<QString> confirmPasswordError(const QString& confirmation, const QString& newPassword);

} // namespace SyncAccountValidation
} // namespace quillory
