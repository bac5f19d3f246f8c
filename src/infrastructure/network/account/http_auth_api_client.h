#pragma once

#include "core/utils/timer_factory.h"
#include "infrastructure/network/account/auth_api_client.h"
#include "infrastructure/network/account/auth_api_endpoints.h"
#include "infrastructure/network/account/auth_request_operation.h"
#include "infrastructure/network/http/http_exchange.h"

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace quillory {

// The account protocol over HTTP(S). Requests carry JSON both ways and never follow a redirect;
// a bearer token goes only to the three operations that need one. Nothing is logged: bodies hold
// passwords and tokens.
class HttpAuthApiClient final : public AuthApiClient {
public:
    // Throws ArgumentError when an endpoint is not https (or http to a loopback host).
    HttpAuthApiClient(QNetworkAccessManager& http, AuthApiEndpoints endpoints, std::chrono::milliseconds timeout,
                      TimerFactory& timers = QtTimerFactory::shared());

    QCoro::Task<AuthRegistrationPayload> registerAccount(AuthRequestContext context) override;
    QCoro::Task<AuthSessionPayload> login(AuthRequestContext context) override;
    QCoro::Task<AuthSessionPayload> refresh(QString refreshToken) override;
    QCoro::Task<> logout(QString refreshToken) override;
    QCoro::Task<EmailVerificationPayload> confirmEmailVerification(QString code, QString email) override;
    QCoro::Task<EmailVerificationPayload> resendEmailVerification(QString email) override;
    QCoro::Task<PasswordResetPayload> requestPasswordReset(QString email) override;
    QCoro::Task<PasswordResetPayload> confirmPasswordReset(QString code, QString email, QString newPassword) override;
    QCoro::Task<LegalDocumentStatusPayload> legalStatus(QString accessToken) override;
    QCoro::Task<LegalAcceptanceResponsePayload> acceptLegalDocuments(LegalAcceptancePayload payload,
                                                                     QString accessToken) override;
    QCoro::Task<AccountDeletionRequestResponsePayload>
    requestAccountDeletion(QString accessToken, AccountDeletionRequestPayload payload) override;

private:
    // The decoded object of a 2xx answer (empty when there is none); AuthApiException otherwise.
    QCoro::Task<nlohmann::ordered_json> sendJson(QByteArray method, QUrl address,
                                                 std::optional<nlohmann::ordered_json> body,
                                                 AuthRequestOperation operation,
                                                 std::optional<QString> accessToken) const;
    QCoro::Task<nlohmann::ordered_json> postJson(const QUrl& address, nlohmann::ordered_json body,
                                                 AuthRequestOperation operation,
                                                 std::optional<QString> accessToken = std::nullopt) const;

    AuthApiEndpoints endpoints_;
    HttpExchange exchange_;
};

} // namespace quillory
