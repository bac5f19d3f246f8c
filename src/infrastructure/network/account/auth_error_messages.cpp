/*
 * Chooses the sentence a user sees when an account request fails. `resolve` weighs the server's
 * own message against the texts held here: `forCode` maps error codes, `forStatus` maps HTTP
 * statuses, partly by operation, and `looksTechnical` tells whether the server's message is fit to
 * show. A plain server message wins, then the text for the code, then the one for the status, then
 * even a technical message, and the generic text comes last. The results depend only on the
 * arguments and constant texts, so the functions can be called in any order.
 */
#include "infrastructure/network/account/auth_error_messages.h"

#include "infrastructure/network/account/auth_error_body.h"

#include <QSet>

namespace quillory {
namespace {

using Op = AuthRequestOperation;

// Texts used in more than one place are named once, so that a code and a status with the same
// meaning read alike: "invalid_credentials" and a 401 on login both show kIncorrectCredentials.
const QString kSessionExpired = QStringLiteral("Your session expired. Please sign in again.");
const QString kSignInFirst = QStringLiteral("Please sign in before continuing.");
const QString kDeletionRequested = QStringLiteral("Account deletion has been requested for this account. Normal sync "
                                                  "access is disabled while the request is pending.");
const QString kAcceptLegal =
    QStringLiteral("Please accept the current Terms of Use and Privacy Policy before continuing.");
const QString kAccountExists =
    QStringLiteral("An account already exists for that email address. Try logging in instead.");
const QString kRegistrationUnavailable = QStringLiteral("Account registration is unavailable right now.");
const QString kIncorrectCredentials = QStringLiteral("Incorrect email or password.");
const QString kVerificationCode = QStringLiteral("Enter the 6-digit verification code from your email.");
const QString kResetCodeIncorrect =
    QStringLiteral("That password reset code is incorrect. Check the code and try again.");
const QString kReviewInformation = QStringLiteral("Please review the information you entered and try again.");
const QString kReviewLogin = QStringLiteral("Please review your email and password and try again.");
const QString kTooManyAttempts = QStringLiteral("Too many attempts. Please wait a moment and try again.");

// Compares exactly, so `code` must be normalised first: "Rate-Limited" would match nothing here,
// "rate_limited" does.
bool isOneOf(const QString& code, std::initializer_list<const char*> codes)
{
    for (const char* candidate : codes) {
        if (code == QLatin1String(candidate)) {
            return true;
        }
    }
    return false;
}

// An operation's words for the statuses that mean different things in different operations. An
// empty field means it has none, and `resolve` then falls back to the server's message or the
// generic text.
struct StatusWords {
    std::optional<QString> badRequest;
    std::optional<QString> unauthorized;
    std::optional<QString> forbidden;
    std::optional<QString> notFound;
    std::optional<QString> conflict;
};

// The initialisers below are positional, in the order 400/422, 401, 403, 404, 409. Reordering the
// fields of StatusWords would silently attach texts to the wrong statuses, as they all have the
// same type.
StatusWords statusWords(Op operation)
{
    const QString& g = AuthErrorMessages::generic;
    switch (operation) {
    // The only operation with words for 409: here a conflict is read as an email address already
    // in use.
    case Op::registerAccount:
        return {kReviewInformation,
                QStringLiteral("We could not create your account with those details. Please review them and try "
                               "again."),
                kRegistrationUnavailable, std::nullopt, kAccountExists};
    // The only operation with words for 404.
    case Op::login:
        return {kReviewLogin, kIncorrectCredentials,
                QStringLiteral("This account cannot sign in yet. Check your email for verification instructions."),
                QStringLiteral("We couldn't find an account for that email address."), std::nullopt};
    // A refused refresh shows the same text for 400, 401, 403 and 422, because the user's next
    // step is the same: signing in again.
    case Op::refresh:
        return {kSessionExpired, kSessionExpired, kSessionExpired, std::nullopt, std::nullopt};
    case Op::logout: {
        const QString notConfirmed = QStringLiteral("We could not confirm your sign-out with the server.");
        return {g, notConfirmed, notConfirmed, std::nullopt, std::nullopt};
    }
    case Op::emailVerificationConfirm:
        return {g, kVerificationCode,
                QStringLiteral("That verification code cannot be used. Request a new code and try again."),
                std::nullopt, std::nullopt};
    case Op::emailVerificationResend: {
        const QString notSent = QStringLiteral("We could not send a verification code for that email.");
        return {g, notSent, notSent, std::nullopt, std::nullopt};
    }
    case Op::passwordResetRequest:
        return {g, QStringLiteral("Please review the email address and try again."),
                QStringLiteral("We could not request a password reset for that email."), std::nullopt, std::nullopt};
    case Op::passwordResetConfirm:
        return {g, kResetCodeIncorrect,
                QStringLiteral("That password reset code cannot be used. Request a new code and try again."),
                std::nullopt, std::nullopt};
    case Op::legalStatus:
    case Op::legalAcceptance:
        return {g, kSignInFirst, kSignInFirst, std::nullopt, std::nullopt};
    case Op::accountDeletionRequest:
        return {g, kSignInFirst, QStringLiteral("We could not request account deletion for this account."),
                std::nullopt, std::nullopt};
    }
    // An operation that no case names gets empty words, not a wrong text.
    return {};
}

} // namespace

// Below a minute the wait is given in seconds, from there on as minutes and seconds: 59 gives
// "59s", 60 gives "1:00" and 125 gives "2:05". There is no hour part, so 3600 gives "60:00".
QString AuthErrorMessages::formatRetryAfter(int seconds)
{
    if (seconds < 60) {
        return QStringLiteral("%1s").arg(seconds);
    }
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Returns nothing for a code it does not know, which lets `resolve` move on to the status. The
// operation matters only for "invalid_request", and the retry time only for the two resend codes.
std::optional<QString> AuthErrorMessages::forCode(const QString& rawCode, AuthRequestOperation operation,
                                                  std::optional<int> retryAfterSeconds)
{
    // Callers may pass the code raw or already normalised, since normalising a second time changes
    // nothing.
    const QString code = AuthErrorBody::normalizeCode(rawCode);
    // Several spellings share one text, which leaves open whether the email or the password was
    // wrong, even for "wrong_password".
    if (isOneOf(code, {"invalid_credentials", "invalid_login", "invalid_login_credentials", "wrong_password",
                       "bad_credentials"})) {
        return kIncorrectCredentials;
    }
    if (isOneOf(code, {"email_not_verified", "account_not_verified", "verification_required",
                       "email_verification_required", "account_verification_required"})) {
        return QStringLiteral("Please verify your email address before logging in.");
    }
    if (code == QLatin1String("invalid_verification_code")) {
        return kVerificationCode;
    }
    if (code == QLatin1String("expired_verification_code")) {
        return QStringLiteral("That verification code has expired. Request a new code and try again.");
    }
    if (code == QLatin1String("verification_attempts_exceeded")) {
        return QStringLiteral("Too many attempts failed. Request a new verification code.");
    }
    if (code == QLatin1String("verification_resend_too_soon")) {
        // With 75 seconds this reads "Please wait 1:15 before requesting another verification
        // code."; without a retry time the text names no duration.
        if (retryAfterSeconds) {
            return QStringLiteral("Please wait %1 before requesting another verification code.")
                .arg(formatRetryAfter(*retryAfterSeconds));
        }
        return QStringLiteral("Please wait before requesting another verification code.");
    }
    if (code == QLatin1String("verification_resend_limit_exceeded")) {
        if (retryAfterSeconds) {
            return QStringLiteral("Too many verification codes were requested. Try again in %1.")
                .arg(formatRetryAfter(*retryAfterSeconds));
        }
        // With no time to name, the text points to the current code's expiry as the moment to try
        // again.
        return QStringLiteral("Too many verification codes were requested. Wait for the current code to expire, "
                              "then request a new one.");
    }
    if (code == QLatin1String("invalid_password_reset_code")) {
        return kResetCodeIncorrect;
    }
    if (code == QLatin1String("expired_password_reset_code")) {
        return QStringLiteral("That password reset code has expired. Request a new code and try again.");
    }
    if (code == QLatin1String("password_reset_attempts_exceeded")) {
        return QStringLiteral("Too many password reset attempts failed. Request a new code.");
    }
    if (code == QLatin1String("password_validation_failed")) {
        return QStringLiteral("Choose a password from 8 to 128 characters.");
    }
    if (isOneOf(code, {"email_already_registered", "email_already_exists", "account_already_exists",
                       "user_already_exists", "duplicate_email"})) {
        return kAccountExists;
    }
    if (isOneOf(code, {"invalid_email", "invalid_email_address", "email_invalid"})) {
        return QStringLiteral("Enter a valid email address.");
    }
    if (isOneOf(code, {"weak_password", "password_too_short", "password_too_weak"})) {
        return QStringLiteral("Choose a stronger password and try again.");
    }
    if (isOneOf(code, {"registration_disabled", "sign_up_disabled", "signup_disabled"})) {
        return kRegistrationUnavailable;
    }
    if (isOneOf(code, {"too_many_requests", "rate_limited"})) {
        return kTooManyAttempts;
    }
    if (isOneOf(code, {"invalid_refresh_token", "refresh_token_invalid", "session_expired"})) {
        return kSessionExpired;
    }
    if (code == QLatin1String("legal_acceptance_required")) {
        return kAcceptLegal;
    }
    if (code == QLatin1String("account_deletion_requested")) {
        return kDeletionRequested;
    }
    if (code == QLatin1String("account_owner_required")) {
        return QStringLiteral("Only the account owner can request account deletion.");
    }
    // This code does not say what was wrong, so the operation picks the text: login mentions the
    // email and password, the rest get the general request to review.
    if (code == QLatin1String("invalid_request")) {
        return operation == Op::login ? kReviewLogin : kReviewInformation;
    }
    return std::nullopt;
}

// The statuses checked first mean the same for every operation, so they are settled before the
// operation's own words are looked up.
std::optional<QString> AuthErrorMessages::forStatus(int statusCode, AuthRequestOperation operation)
{
    if (statusCode == 423) {
        return kDeletionRequested;
    }
    if (statusCode == 428) {
        return kAcceptLegal;
    }
    if (statusCode == 429) {
        return kTooManyAttempts;
    }
    // The whole 5xx range shares one text, whichever operation failed.
    if (statusCode >= 500 && statusCode <= 599) {
        return QStringLiteral("The server is unavailable right now.");
    }
    const StatusWords words = statusWords(operation);
    switch (statusCode) {
    // 400 and 422 are both treated as input the server rejected.
    case 400:
    case 422:
        return words.badRequest;
    case 401:
        return words.unauthorized;
    case 403:
        return words.forbidden;
    case 404:
        return words.notFound;
    case 409:
        return words.conflict;
    default:
        // Other statuses have no text here, so `resolve` goes on to its last fallbacks.
        return std::nullopt;
    }
}

// Tells whether a message is a bare protocol phrase that would not help a user. A blank one counts
// as technical too, so `resolve` never prefers it to a text of its own.
bool AuthErrorMessages::looksTechnical(const QString& message)
{
    QString text = message.trimmed().toLower();
    // The space after "http" makes "HTTP 500" match, while an address, where a colon follows, does
    // not match by this test.
    if (text.isEmpty() || text.contains(QStringLiteral("http ")) || text.contains(QStringLiteral("status code"))) {
        return true;
    }
    // Full stops and exclamation marks are dropped wherever they stand, so "Unauthorized." and
    // "Forbidden!" still match the list.
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char('!'));
    static const QSet<QString> bareWords = {
        QStringLiteral("unauthorized"),          QStringLiteral("forbidden"),
        QStringLiteral("bad request"),           QStringLiteral("invalid request"),
        QStringLiteral("authentication failed"), QStringLiteral("auth request failed"),
        QStringLiteral("request failed"),
    };
    // The whole text must equal an entry: "Request failed." is technical, but "Request failed
    // because the code expired" is plain and may be shown.
    return bareWords.contains(text);
}

// For a login answered with 401, the message "Unauthorized" and no code, the message is technical
// and there is no code text, so the status gives "Incorrect email or password."
QString AuthErrorMessages::resolve(const std::optional<QString>& serverMessage, const std::optional<QString>& code,
                                   AuthRequestOperation operation, std::optional<int> retryAfterSeconds, int statusCode)
{
    const std::optional<QString> forTheCode =
        code ? forCode(*code, operation, retryAfterSeconds) : std::optional<QString>();
    const bool plainMessage = serverMessage && !looksTechnical(*serverMessage);
    // The code's text only replaces a missing or technical message; a plain one from the server
    // may be more specific and is kept.
    if (forTheCode && !plainMessage) {
        return *forTheCode;
    }
    if (plainMessage) {
        return *serverMessage;
    }
    if (const std::optional<QString> forTheStatus = forStatus(statusCode, operation)) {
        return *forTheStatus;
    }
    // Reached, for instance, by a 404 on logout without a known code: a technical message is still
    // shown if there is one, otherwise the generic text.
    return serverMessage.value_or(generic);
}

} // namespace quillory
