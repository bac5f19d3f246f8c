/*
 * Declares the account protocol as an abstract interface of coroutines, so callers can await an
 * operation without depending on how it is sent. Login and refresh yield a session; the operations
 * on legal documents and account deletion take an access token, while refresh and logout take the
 * refresh token.
 */
#pragma once

#include "domain/models/legal_acceptance_payload.h"
#include "infrastructure/network/account/account_deletion_request_payload.h"
#include "infrastructure/network/account/account_deletion_request_response_payload.h"
#include "infrastructure/network/account/auth_registration_payload.h"
#include "infrastructure/network/account/auth_request_context.h"
#include "infrastructure/network/account/auth_session_payload.h"
#include "infrastructure/network/account/email_verification_payload.h"
#include "infrastructure/network/account/legal_acceptance_response_payload.h"
#include "infrastructure/network/account/legal_document_status_payload.h"
#include "infrastructure/network/account/password_reset_payload.h"

#include <qcoro/qcorotask.h>

namespace quillory {

// The account service's eleven operations. Every failure the server or the network causes is an
// AuthApiException whose message can be shown as it is; a successful answer that lacks what it
// must carry is a FormatError.
class AuthApiClient {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~AuthApiClient() = default;

    // Arguments here and below are taken by value, because a coroutine may suspend and outlive the
    // caller's expression; a reference parameter could then dangle.
    virtual QCoro::Task<AuthRegistrationPayload> registerAccount(AuthRequestContext context) = 0;
    virtual QCoro::Task<AuthSessionPayload> login(AuthRequestContext context) = 0;
    virtual QCoro::Task<AuthSessionPayload> refresh(QString refreshToken) = 0;
    // Carries no result: finishing without an exception is the only sign of success.
    virtual QCoro::Task<> logout(QString refreshToken) = 0;
    virtual QCoro::Task<EmailVerificationPayload> confirmEmailVerification(QString code, QString email) = 0;
    virtual QCoro::Task<EmailVerificationPayload> resendEmailVerification(QString email) = 0;
    virtual QCoro::Task<PasswordResetPayload> requestPasswordReset(QString email) = 0;
    // Needs no token: the code and the email stand in for a session.
    virtual QCoro::Task<PasswordResetPayload> confirmPasswordReset(QString code, QString email,
                                                                   QString newPassword) = 0;
    virtual QCoro::Task<LegalDocumentStatusPayload> legalStatus(QString accessToken) = 0;
    virtual QCoro::Task<LegalAcceptanceResponsePayload> acceptLegalDocuments(LegalAcceptancePayload payload,
                                                                             QString accessToken) = 0;
    virtual QCoro::Task<AccountDeletionRequestResponsePayload>
    requestAccountDeletion(QString accessToken, AccountDeletionRequestPayload payload) = 0;
};

} // namespace quillory
