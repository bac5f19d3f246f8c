/*
 * Carries out the account operations over HTTP. An operation typically builds a JSON body, passes
 * it through postJson to sendJson together with its endpoint, awaits the decoded object and hands
 * that to the payload's fromJson. sendJson is the one path for all of them: it sets the headers,
 * runs the exchange, sorts out failures and decodes the body. The operation value does not shape
 * the request; it only steers the wording after a non-2xx answer. A 2xx answer lacking a required
 * key passes sendJson and fails afterwards in fromJson, for example a session without its tokens.
 */
#include "infrastructure/network/account/http_auth_api_client.h"

#include "core/quillory_error.h"
#include "infrastructure/network/account/auth_api_exception.h"
#include "infrastructure/network/account/auth_error_body.h"
#include "infrastructure/network/account/auth_error_messages.h"
#include "infrastructure/network/http/http_connection_error.h"
#include "infrastructure/network/http/service_address_policy.h"

#include <QStringDecoder>

namespace quillory {
namespace {

using Json = nlohmann::ordered_json;

// The message leaves out user info and query, so credentials placed in an address do not end up in
// the error text.
void requireEndpoint(const QUrl& address)
{
    if (!ServiceAddressPolicy::isAcceptable(address)) {
        throw ArgumentError(QStringLiteral("Account service URI must be an absolute https URL (%1).")
                                .arg(address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    }
}

// An empty or blank body, one that is not JSON or not an object: none. Bytes that are not UTF-8
// are an error of their own, not an absent body.
std::optional<Json> tryDecodeJson(const QByteArray& body)
{
    if (body.isEmpty()) {
        return std::nullopt;
    }
    // Stateless makes a multi-byte sequence cut off at the end of the body an error; otherwise the
    // decoder would keep it back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    // decode() does its work only when its result is converted to a QString, so the error state
    // means something only after the line above.
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("The account service's answer is not valid UTF-8."));
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error yields a discarded value. An HTML error page
    // thus counts as no JSON, and the HTTP status can still decide the message.
    Json json = Json::parse(trimmed.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

// Builds a flat object of strings, with the keys in the order given. Values go in untouched, so
// any trimming is up to the caller.
Json object(std::initializer_list<std::pair<const char*, QString>> members)
{
    Json json = Json::object();
    for (const auto& [key, value] : members) {
        json[key] = value.toStdString();
    }
    return json;
}

} // namespace

HttpAuthApiClient::HttpAuthApiClient(QNetworkAccessManager& http, AuthApiEndpoints endpoints,
                                     std::chrono::milliseconds timeout, TimerFactory& timers)
    : endpoints_(std::move(endpoints))
    , exchange_(http, timeout, timers)
{
    // The checks read the member because the parameter has been moved from. Throwing here means
    // that no client comes into being with a refused address. An endpoint added later has to join
    // this list, or it will go unchecked.
    for (const QUrl* address :
         {&endpoints_.registerUri, &endpoints_.loginUri, &endpoints_.refreshUri, &endpoints_.logoutUri,
          &endpoints_.emailVerificationConfirmUri, &endpoints_.emailVerificationResendUri,
          &endpoints_.passwordResetRequestUri, &endpoints_.passwordResetConfirmUri, &endpoints_.legalStatusUri,
          &endpoints_.legalAcceptanceUri, &endpoints_.accountDeletionRequestsUri}) {
        requireEndpoint(*address);
    }
}

// Parameters are taken by value because a coroutine keeps its own copies across a suspension,
// whereas references could dangle by then. exchange_ is reached through this, so the client must
// outlive the tasks it hands out.
QCoro::Task<Json> HttpAuthApiClient::sendJson(QByteArray method, QUrl address, std::optional<Json> body,
                                              AuthRequestOperation operation, std::optional<QString> accessToken) const
{
    HttpExchange::Request request{.method = method, .url = address, .headers = {}, .body = QByteArray()};
    request.headers.emplaceBack(QByteArray("accept"), "application/json");
    request.headers.emplaceBack(QByteArray("content-type"), "application/json");
    // A blank token counts as none: the request then goes out without an authorization header
    // instead of with an empty "Bearer ".
    if (const QString token = accessToken.value_or(QString()).trimmed(); !token.isEmpty()) {
        request.headers.emplaceBack(QByteArray("authorization"), "Bearer " + token.toUtf8());
    }
    if (body) {
        request.body = QByteArray::fromStdString(body->dump());
    }

    HttpExchange::Outcome outcome;
    try {
        QCoro::Task<HttpExchange::Outcome> sending = exchange_.send(std::move(request));
        outcome = co_await std::move(sending);
    } catch (const HttpConnectionError&) {
        throw AuthApiException(QStringLiteral("Unable to reach the server right now."), std::nullopt,
                               AuthApiException::backendUnavailableCode);
    }
    // Timeout and size come before body and status, since in both cases there is no complete
    // answer to interpret. Both carry no status, but the code tells them apart: a timeout shares
    // the code of an unreachable server, an oversized answer has its own.
    if (outcome.timedOut) {
        throw AuthApiException(QStringLiteral("The server took too long to respond. Please try again in a moment."),
                               std::nullopt, AuthApiException::backendUnavailableCode);
    }
    if (outcome.tooLarge) {
        // Not read: no answer of the account service comes near the bound.
        throw AuthApiException(QStringLiteral("The server sent an answer larger than Quillory accepts (more than %1).")
                                   .arg(exchange_.maxAnswerSizeText()),
                               std::nullopt, AuthApiException::answerTooLargeCode);
    }
    std::optional<Json> decoded = tryDecodeJson(outcome.body);
    if (outcome.status >= 200 && outcome.status <= 299) {
        // A 204 without a body becomes {}. That is enough for logout, while an operation that
        // reads a payload with required keys then throws FormatError.
        co_return decoded ? std::move(*decoded) : Json::object();
    }
    // The body may be absent here. The retry delay goes two ways: into the wording for the user
    // and, as a number, into the exception for the caller.
    const AuthErrorBody error = AuthErrorBody::read(decoded);
    throw AuthApiException(
        AuthErrorMessages::resolve(error.message, error.code, operation, error.retryAfterSeconds, outcome.status),
        outcome.status, error.code, error.retryAfterSeconds);
}

// A plain function, not a coroutine: it returns sendJson's task directly. The address may
// therefore be a reference, as it is copied into sendJson's parameter before this call returns.
QCoro::Task<Json> HttpAuthApiClient::postJson(const QUrl& address, Json body, AuthRequestOperation operation,
                                              std::optional<QString> accessToken) const
{
    return sendJson("POST", address, std::move(body), operation, std::move(accessToken));
}

QCoro::Task<AuthRegistrationPayload> HttpAuthApiClient::registerAccount(AuthRequestContext context)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.registerUri, context.toJson(), AuthRequestOperation::registerAccount);
    const Json answer = co_await std::move(posting);
    co_return AuthRegistrationPayload::fromJson(answer);
}

// The context is this coroutine's own copy, so clearing fields leaves the caller's object alone.
// toJson then omits both keys, even if the caller had filled them in for a registration.
QCoro::Task<AuthSessionPayload> HttpAuthApiClient::login(AuthRequestContext context)
{
    // Sign-in carries neither a display name nor an acceptance.
    context.displayName.reset();
    context.legalAcceptance.reset();
    QCoro::Task<Json> posting = postJson(endpoints_.loginUri, context.toJson(), AuthRequestOperation::login);
    const Json answer = co_await std::move(posting);
    co_return AuthSessionPayload::fromJson(answer);
}

// The refresh token travels in the body, unchanged, and no bearer header is sent. The answer must
// bring a full session including a refresh token, or fromJson throws.
QCoro::Task<AuthSessionPayload> HttpAuthApiClient::refresh(QString refreshToken)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.refreshUri, object({{"refreshToken", refreshToken}}), AuthRequestOperation::refresh);
    const Json answer = co_await std::move(posting);
    co_return AuthSessionPayload::fromJson(answer);
}

QCoro::Task<> HttpAuthApiClient::logout(QString refreshToken)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.logoutUri, object({{"refreshToken", refreshToken}}), AuthRequestOperation::logout);
    // The answer's content is dropped, so any 2xx counts as success. The await still matters: it
    // is what passes a failure on to the caller.
    co_await std::move(posting);
}

// The code comes before the address in the parameters but after it in the body. Both are strings,
// so a swapped call would compile.
QCoro::Task<EmailVerificationPayload> HttpAuthApiClient::confirmEmailVerification(QString code, QString email)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.emailVerificationConfirmUri, object({{"email", email}, {"code", code}}),
                 AuthRequestOperation::emailVerificationConfirm);
    const Json answer = co_await std::move(posting);
    co_return EmailVerificationPayload::fromJson(answer);
}

// Yields the same payload as the confirmation, so the answer here must carry a status and an
// address too.
QCoro::Task<EmailVerificationPayload> HttpAuthApiClient::resendEmailVerification(QString email)
{
    QCoro::Task<Json> posting = postJson(endpoints_.emailVerificationResendUri, object({{"email", email}}),
                                         AuthRequestOperation::emailVerificationResend);
    const Json answer = co_await std::move(posting);
    co_return EmailVerificationPayload::fromJson(answer);
}

QCoro::Task<PasswordResetPayload> HttpAuthApiClient::requestPasswordReset(QString email)
{
    QCoro::Task<Json> posting = postJson(endpoints_.passwordResetRequestUri, object({{"email", email}}),
                                         AuthRequestOperation::passwordResetRequest);
    const Json answer = co_await std::move(posting);
    co_return PasswordResetPayload::fromJson(answer);
}

QCoro::Task<PasswordResetPayload> HttpAuthApiClient::confirmPasswordReset(QString code, QString email,
                                                                          QString newPassword)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.passwordResetConfirmUri,
                 object({{"email", email.trimmed()}, {"code", code.trimmed()}, {"newPassword", newPassword}}),
                 AuthRequestOperation::passwordResetConfirm);
    const Json answer = co_await std::move(posting);
    co_return PasswordResetPayload::fromJson(answer);
}

// Calls sendJson directly because this is a GET without a body, and postJson always sends a POST
// with one.
QCoro::Task<LegalDocumentStatusPayload> HttpAuthApiClient::legalStatus(QString accessToken)
{
    QCoro::Task<Json> getting =
        sendJson("GET", endpoints_.legalStatusUri, std::nullopt, AuthRequestOperation::legalStatus, accessToken);
    const Json answer = co_await std::move(getting);
    co_return LegalDocumentStatusPayload::fromJson(answer);
}

QCoro::Task<LegalAcceptanceResponsePayload> HttpAuthApiClient::acceptLegalDocuments(LegalAcceptancePayload payload,
                                                                                    QString accessToken)
{
    QCoro::Task<Json> posting =
        postJson(endpoints_.legalAcceptanceUri, payload.toJson(), AuthRequestOperation::legalAcceptance, accessToken);
    const Json answer = co_await std::move(posting);
    co_return LegalAcceptanceResponsePayload::fromJson(answer);
}

// The token goes into the authorization header and the payload alone forms the body. The token
// comes first here, the other way round from acceptLegalDocuments.
QCoro::Task<AccountDeletionRequestResponsePayload>
HttpAuthApiClient::requestAccountDeletion(QString accessToken, AccountDeletionRequestPayload payload)
{
    QCoro::Task<Json> posting = postJson(endpoints_.accountDeletionRequestsUri, payload.toJson(),
                                         AuthRequestOperation::accountDeletionRequest, accessToken);
    const Json answer = co_await std::move(posting);
    co_return AccountDeletionRequestResponsePayload::fromJson(answer);
}

} // namespace quillory
