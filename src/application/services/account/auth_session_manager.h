#pragma once

#include "application/services/account/auth_runtime_session.h"
#include "application/services/account/auth_session_status.h"
#include "infrastructure/network/account/auth_api_client.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {

class AppLogger;
class AsyncGate;
class Clock;
class PersistentAuthSessionStore;
class SyncDeviceIdProvider;

// The signed-in account session of the local library: restores what the last run stored, hands
// out access tokens (refreshing them one request at a time), signs in and out. Everything runs on
// the event loop; a revision counter that every sign-in and every clearing moves makes each late
// result of an older session drop silently. Store writes and clears go through one queue so they
// reach the store in the order they were asked for.
class AuthSessionManager final : public QObject, public SyncAccessTokenProvider {
    Q_OBJECT

public:
    static inline const QString platform = QStringLiteral("MACOS");
    // A token that expires sooner than this is refreshed before it is handed out.
    static constexpr qint64 accessTokenMarginMs = 30'000;

    // Without an account client the operations that need the server fail with a StateError and
    // tokens are never available.
    AuthSessionManager(AuthApiClient* client, SyncDeviceIdProvider& deviceIds, PersistentAuthSessionStore& store,
                       AppLogger& logger, const Clock& clock, QObject* parent = nullptr);
    ~AuthSessionManager() override;

    AuthSessionStatus status() const { return status_; }
    AuthSessionPersistenceStatus persistenceStatus() const { return persistenceStatus_; }
    // None when signed out.
    const std::shared_ptr<const AuthRuntimeSession>& session() const { return session_; }
    std::optional<QString> accountId() const;
    std::optional<QString> userEmail() const;
    std::optional<QString> displayName() const;
    std::optional<QString> accountName() const;
    std::optional<QString> clientDeviceId() const;

    // Reads the stored session once per manager; later calls join or skip that read.
    QCoro::Task<> restore();
    // The current access token, refreshed first when it is missing or expires within the margin.
    QCoro::Task<std::optional<QString>> getAccessToken() override;
    QCoro::Task<std::optional<QString>> refreshAccessToken() override;
    QCoro::Task<AuthRuntimeSession> login(QString email, QString password);
    // Creates the account; no session follows (the e-mail is verified and then signed in to).
    QCoro::Task<AuthRegistrationPayload>
    registerAccount(QString email, QString password, std::optional<QString> displayName = std::nullopt,
                    std::optional<LegalAcceptancePayload> legalAcceptance = std::nullopt);
    QCoro::Task<EmailVerificationPayload> confirmEmailVerification(QString code, QString email);
    QCoro::Task<EmailVerificationPayload> resendEmailVerification(QString email);
    QCoro::Task<PasswordResetPayload> requestPasswordReset(QString email);
    QCoro::Task<PasswordResetPayload> confirmPasswordReset(QString code, QString email, QString newPassword);
    // These three need an access token ("auth_session_required" without one); a refusal of theirs
    // never ends the session, only a refused refresh does.
    QCoro::Task<LegalDocumentStatusPayload> legalStatus();
    QCoro::Task<LegalAcceptanceResponsePayload> acceptCurrentLegalDocuments();
    QCoro::Task<AccountDeletionRequestResponsePayload> requestAccountDeletion();
    // The current documents, and a deletion request, in the language of the system's locale.
    LegalAcceptancePayload currentLegalAcceptancePayload() const;
    AccountDeletionRequestPayload currentAccountDeletionRequestPayload() const;
    bool hasAccountClient() const { return client_ != nullptr; }
    // Signs out here at once and tells the server on a best-effort basis.
    QCoro::Task<> logout();
    // Signs out here without telling the server.
    QCoro::Task<> clearLocalSession();
    // Stops all notifications; running operations still finish.
    void dispose();

signals:
    void changed();
    // The server has just said that the signed-in account has accepted the current legal
    // documents: a legal status that requires nothing, or an acceptance it took.
    void legalAccessConfirmed();

private:
    // One operation shared by every caller that arrives while it runs.
    template <typename T> struct Flight {
        std::shared_ptr<AsyncGate> done;
        T result{};
        std::exception_ptr error;
    };

    AuthApiClient& requireClient() const;
    AuthRequestContext buildRequestContext(const QString& email, const QString& password,
                                           std::optional<QString> displayName,
                                           std::optional<LegalAcceptancePayload> legalAcceptance);
    QCoro::Task<QString> requireAccessToken();
    // Calls `call` with the access token; when the server refuses it as unauthorized (401), asks
    // once for a fresh token and calls again with that, as the sync clients do. The second answer
    // stands, a second 401 included; without a fresh token the first refusal does.
    template <typename T> QCoro::Task<T> withAccessToken(std::function<QCoro::Task<T>(QString)> call);
    int advanceSessionRevision();
    void notify();
    bool isCurrent(int revision, const std::shared_ptr<const AuthRuntimeSession>* expected) const;

    QCoro::Task<> restoreLocalSession(std::shared_ptr<Flight<bool>> flight);
    QCoro::Task<std::optional<QString>> sharedRefresh();
    QCoro::Task<std::optional<QString>> runRefresh();
    QCoro::Task<std::shared_ptr<const AuthRuntimeSession>>
    applyPayload(AuthSessionPayload payload, int revision, std::shared_ptr<const AuthRuntimeSession> expected);
    QCoro::Task<std::shared_ptr<const AuthRuntimeSession>>
    writeSession(AuthSessionPayload payload, int revision, std::shared_ptr<const AuthRuntimeSession> expected);
    // Logs the failure, signs out, erases what the store holds and fails with the error the user sees.
    QCoro::Task<> failAfterPersistenceFailure(std::exception_ptr error);
    QCoro::Task<> clearSession(std::optional<int> expectedRevision);
    QCoro::Task<> clearStoreForRevision(int revision);
    QCoro::Task<> revokeSession(std::shared_ptr<const AuthRuntimeSession> session);
    // Opens a place in the store queue; the caller runs its operation, then opens the returned gate.
    QCoro::Task<std::shared_ptr<AsyncGate>> enterStoreQueue();

    AuthApiClient* client_;
    SyncDeviceIdProvider& deviceIds_;
    PersistentAuthSessionStore& store_;
    AppLogger& logger_;
    const Clock& clock_;

    AuthSessionStatus status_ = AuthSessionStatus::restoring;
    AuthSessionPersistenceStatus persistenceStatus_ = AuthSessionPersistenceStatus::available;
    std::shared_ptr<const AuthRuntimeSession> session_;
    int sessionRevision_ = 0;
    std::shared_ptr<Flight<bool>> restoreFlight_;
    std::shared_ptr<Flight<std::optional<QString>>> refreshFlight_;
    std::shared_ptr<AsyncGate> storeQueueTail_;
    bool disposed_ = false;
};

} // namespace quillory
