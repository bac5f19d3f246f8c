/*
 * Plays the account side of a server in memory: each request method takes a JSON body, works on
 * the stored accounts and returns an HTTP status with a JSON answer. An account is registered,
 * confirmed with its code and can then log in, which issues an access and a refresh token; the
 * refresh token is later traded for a new pair. Accounts are keyed by normalized email, tokens by
 * their own text, and tokens lead back to accounts through the account id. Ids, tokens and codes
 * come from one counter, so they depend on the order of calls, and times come from the clock
 * function passed in.
 */
#include "support/loopback_account_directory.h"

#include "domain/models/legal_document_catalog.h"
#include "support/loopback_json_fields.h"

#include <QDateTime>
#include <QTimeZone>

namespace quillory::testing {
namespace {

using Json = LoopbackAccountDirectory::Json;

// Gives UTC with milliseconds, so 0 becomes 1970-01-01T00:00:00.000Z.
std::string iso(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

// Both lifetimes only shape the expiry times told to the client; the token lookups here compare no
// times.
constexpr qint64 kAccessTokenLifetimeMs = 15 * 60 * 1000;
// The LL matters: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
constexpr qint64 kRefreshTokenLifetimeMs = 30LL * 24 * 3600 * 1000;

} // namespace

LoopbackAccountDirectory::LoopbackAccountDirectory(std::function<qint64()> now)
    : now_(std::move(now))
{
}

// Wraps the code as {"error": {"code": ...}}; the message key is left out when the message is
// empty.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::error(int status, const QString& code,
                                                                 const QString& message)
{
    Json error = Json::object();
    error["code"] = code.toStdString();
    if (!message.isEmpty()) {
        error["message"] = message.toStdString();
    }
    Json body = Json::object();
    body["error"] = error;
    return {status, body};
}

// The counter is shared by all prefixes, so numbers do not repeat between them: account-1 is
// followed by user-2.
QString LoopbackAccountDirectory::nextId(const char* prefix)
{
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(++sequence_);
}

LoopbackAccountDirectory::Account* LoopbackAccountDirectory::find(const QString& email)
{
    const auto found = accountsByEmail_.find(email.trimmed().toLower());
    return found == accountsByEmail_.end() ? nullptr : &*found;
}

const LoopbackAccountDirectory::Account* LoopbackAccountDirectory::accountByEmail(const QString& email) const
{
    const auto found = accountsByEmail_.constFind(email.trimmed().toLower());
    return found == accountsByEmail_.cend() ? nullptr : &*found;
}

// The accounts are keyed by email, so finding one by id takes a walk through them all; null when
// none matches.
const LoopbackAccountDirectory::Account* LoopbackAccountDirectory::accountById(const QString& accountId) const
{
    for (const Account& account : accountsByEmail_) {
        if (account.accountId == accountId) {
            return &account;
        }
    }
    return nullptr;
}

bool LoopbackAccountDirectory::hasAcceptedLegalDocuments(const QString& accountId) const
{
    const Account* account = accountById(accountId);
    return account && account->legalAcceptance.has_value();
}

// The first check that fails decides the answer, and nothing is stored until all have passed. The
// email is trimmed and lowercased, the password is taken exactly as sent.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::registerAccount(const Json& body)
{
    const QString email = textField(body, "email").trimmed().toLower();
    const QString password = textField(body, "password");
    if (!email.contains(QLatin1Char('@'))) {
        return error(422, QStringLiteral("invalid_email"));
    }
    // Lengths 8 and 128 are both accepted; size() counts UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (password.size() < 8 || password.size() > 128) {
        return error(422, QStringLiteral("password_validation_failed"));
    }
    if (accountsByEmail_.contains(email)) {
        return error(409, QStringLiteral("email_already_registered"));
    }
    Account account;
    account.accountId = nextId("account");
    account.userId = nextId("user");
    account.email = email;
    account.password = password;
    account.displayName = textField(body, "displayName").trimmed();
    // The remainder is at most 899,999, so the code always has six digits, from 100000 to 999999.
    // With the counter at 2 it is 100000 + 15838 = 115838.
    account.verificationCode = QStringLiteral("%1").arg(100000 + (sequence_ * 7919) % 900000, 6, 10, QLatin1Char('0'));
    // Acceptance is optional at registration. Body and time are set together, because legalStatus
    // reads the time whenever the body is there.
    if (body.contains("legalAcceptance") && body["legalAcceptance"].is_object()) {
        account.legalAcceptance = body["legalAcceptance"];
        account.legalAcceptedAt = now_();
    }
    accountsByEmail_.insert(email, account);
    Json answer = Json::object();
    answer["status"] = "verification_required";
    answer["email"] = email.toStdString();
    return {201, answer};
}

// An unknown address and a wrong code get the same answer. The code is kept after success, so
// confirming again succeeds too.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::confirmEmailVerification(const Json& body)
{
    Account* account = find(textField(body, "email"));
    if (!account || textField(body, "code").trimmed() != account->verificationCode) {
        return error(400, QStringLiteral("invalid_verification_code"));
    }
    account->verified = true;
    Json answer = Json::object();
    answer["status"] = "verified";
    answer["email"] = account->email.toStdString();
    return {200, answer};
}

// Leaves the account unchanged: the code made at registration stays the one to enter.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::resendEmailVerification(const Json& body)
{
    Account* account = find(textField(body, "email"));
    if (!account) {
        return error(404, QStringLiteral("account_not_found"));
    }
    Json answer = Json::object();
    answer["status"] = "sent";
    answer["email"] = account->email.toStdString();
    return {200, answer};
}

// Issues a fresh token pair with each call and leaves earlier pairs in place. The refresh token is
// stored with the device id as well as the account id, so that refresh() can build the next
// session without the client naming its device again.
Json LoopbackAccountDirectory::sessionFor(const Account& account, const QString& deviceId)
{
    const QString access = nextId("access");
    const QString refresh = nextId("refresh");
    accessTokens_.insert(access, account.accountId);
    refreshTokens_.insert(refresh, {account.accountId, deviceId});
    // Read once, so that both expiry times count from the same moment.
    const qint64 now = now_();
    Json session = Json::object();
    session["accessToken"] = access.toStdString();
    session["refreshToken"] = refresh.toStdString();
    session["accessTokenExpiresAt"] = iso(now + kAccessTokenLifetimeMs);
    session["refreshTokenExpiresAt"] = iso(now + kRefreshTokenLifetimeMs);
    Json user = Json::object();
    user["id"] = account.userId.toStdString();
    user["email"] = account.email.toStdString();
    user["displayName"] = account.displayName.toStdString();
    Json accountObject = Json::object();
    accountObject["id"] = account.accountId.toStdString();
    // An account without a display name goes by its email here, while the user object keeps the
    // empty name.
    accountObject["name"] =
        account.displayName.isEmpty() ? account.email.toStdString() : account.displayName.toStdString();
    Json device = Json::object();
    device["id"] = deviceId.toStdString();
    device["platform"] = "MACOS";
    session["user"] = user;
    session["account"] = accountObject;
    session["device"] = device;
    return session;
}

// A wrong password and an unknown address answer alike. Verification is checked after the
// password, so the 403 appears only when the credentials match.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::login(const Json& body)
{
    Account* account = find(textField(body, "email"));
    if (!account || account->password != textField(body, "password")) {
        return error(401, QStringLiteral("Invalid-Credentials"), QStringLiteral("Unauthorized"));
    }
    if (!account->verified) {
        return error(403, QStringLiteral("email_not_verified"));
    }
    return {200, sessionFor(*account, textField(body, "clientDeviceId"))};
}

LoopbackAccountDirectory::Answer LoopbackAccountDirectory::refresh(const Json& body)
{
    const auto found = refreshTokens_.find(textField(body, "refreshToken"));
    if (found == refreshTokens_.end()) {
        return error(401, QStringLiteral("invalid_refresh_token"));
    }
    // Copied out before the erase, which ends the life of the entry found points to. The token is
    // spent from here on, and using it a second time gives 401.
    const auto [accountId, deviceId] = *found;
    refreshTokens_.erase(found);
    const Account* account = accountById(accountId);
    if (!account) {
        return error(401, QStringLiteral("invalid_refresh_token"));
    }
    return {200, sessionFor(*account, deviceId)};
}

// Answers 200 for an unknown token too. Only the refresh token is dropped; access tokens stay in
// their table.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::logout(const Json& body)
{
    refreshTokens_.remove(textField(body, "refreshToken"));
    return {200, Json::object()};
}

LoopbackAccountDirectory::Answer LoopbackAccountDirectory::requestPasswordReset(const Json& body)
{
    Json answer = Json::object();
    answer["status"] = "sent";
    answer["retryAfterSeconds"] = 60;
    if (Account* account = find(textField(body, "email"))) {
        // The counter is raised here as well, so two requests in a row give different codes, and
        // the newer one replaces the older. With the counter raised to 3 the code is 100000 +
        // 314187 = 414187.
        account->passwordResetCode =
            QStringLiteral("%1").arg(100000 + (++sequence_ * 104729) % 900000, 6, 10, QLatin1Char('0'));
    }
    // The same answer whether the address is known or not.
    return {200, answer};
}

LoopbackAccountDirectory::Answer LoopbackAccountDirectory::confirmPasswordReset(const Json& body)
{
    Account* account = find(textField(body, "email"));
    // Without an earlier request there is no stored code, and that fails like a wrong one.
    if (!account || !account->passwordResetCode || textField(body, "code") != *account->passwordResetCode) {
        return error(400, QStringLiteral("invalid_password_reset_code"));
    }
    const QString password = textField(body, "newPassword");
    // Checked before the code is cleared, so after a password of the wrong length the same code
    // can be tried again.
    if (password.size() < 8 || password.size() > 128) {
        return error(422, QStringLiteral("password_validation_failed"));
    }
    account->password = password;
    // Clearing the code makes it good for one reset.
    account->passwordResetCode.reset();
    Json answer = Json::object();
    answer["status"] = "reset";
    return {200, answer};
}

// An id without an account is answered like an account that has not accepted: status 200,
// requiresAcceptance true and a null acceptedAt.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::legalStatus(const QString& accountId) const
{
    const Account* account = accountById(accountId);
    const bool accepted = account && account->legalAcceptance;
    Json answer = Json::object();
    answer["termsVersion"] = LegalDocumentCatalog::termsVersion.toStdString();
    answer["privacyVersion"] = LegalDocumentCatalog::privacyVersion.toStdString();
    answer["termsDocumentHash"] = LegalDocumentCatalog::termsDocumentHash.toStdString();
    answer["privacyDocumentHash"] = LegalDocumentCatalog::privacyDocumentHash.toStdString();
    answer["acceptanceTextHash"] = LegalDocumentCatalog::acceptanceTextHash.toStdString();
    answer["accepted"] = accepted;
    answer["requiresAcceptance"] = !accepted;
    answer["acceptedAt"] = accepted ? Json(iso(*account->legalAcceptedAt)) : Json();
    return {200, answer};
}

// Searches the accounts itself because accountById returns a const pointer and this one has to be
// changed. Accepting again replaces the earlier body and time.
LoopbackAccountDirectory::Answer LoopbackAccountDirectory::acceptLegalDocuments(const QString& accountId,
                                                                                const Json& body)
{
    Account* account = nullptr;
    for (Account& candidate : accountsByEmail_) {
        if (candidate.accountId == accountId) {
            account = &candidate;
        }
    }
    if (!account || textField(body, "termsVersion").isEmpty() || textField(body, "acceptanceTextHash").isEmpty()) {
        return error(400, QStringLiteral("invalid_request"));
    }
    account->legalAcceptance = body;
    account->legalAcceptedAt = now_();
    Json answer = Json::object();
    answer["status"] = "accepted";
    answer["termsVersion"] = textField(body, "termsVersion").toStdString();
    answer["privacyVersion"] = textField(body, "privacyVersion").toStdString();
    answer["acceptedAt"] = iso(*account->legalAcceptedAt);
    return {200, answer};
}

LoopbackAccountDirectory::Answer LoopbackAccountDirectory::requestAccountDeletion(const QString& accountId, const Json&)
{
    for (Account& account : accountsByEmail_) {
        if (account.accountId != accountId) {
            continue;
        }
        // A repeated request keeps the id of the first one. The account itself stays in the
        // directory.
        if (!account.deletionRequestId) {
            account.deletionRequestId = nextId("deletion");
        }
        const qint64 now = now_();
        Json answer = Json::object();
        answer["status"] = "pending";
        answer["requestId"] = account.deletionRequestId->toStdString();
        answer["requestedAt"] = iso(now);
        answer["dueAt"] = iso(now + 30LL * 24 * 3600 * 1000);
        return {202, answer};
    }
    return error(401, QStringLiteral("auth_session_required"));
}

// Takes the header value with or without the "Bearer " prefix, which is matched with exactly this
// case. While refusingAccessTokens_ is set no token is accepted, but the table stays as it is, so
// the tokens work again once the flag is cleared.
std::optional<QString> LoopbackAccountDirectory::accountForAccessToken(const QByteArray& authorization) const
{
    QByteArray token = authorization.trimmed();
    if (token.startsWith("Bearer ")) {
        token = token.mid(7).trimmed();
    }
    const auto found = accessTokens_.constFind(QString::fromUtf8(token));
    if (refusingAccessTokens_ || found == accessTokens_.cend()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace quillory::testing
