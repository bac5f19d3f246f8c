/*
 * Coroutines that move a session between the server client, memory and the store. A payload from a
 * login or a refresh waits for its turn at the store, is written there and is then published in
 * session_; a sign-out goes the other way, memory first and store after. Other operations can run
 * at any suspension, so methods note sessionRevision_ before they wait and compare it afterwards.
 * Callers that overlap in a restore or a refresh share one Flight, whose gate wakes them when its
 * outcome is set.
 */
#include "application/services/account/auth_session_manager.h"

#include "application/services/account/auth_session_store_unavailable_error.h"
#include "application/services/account/persistent_auth_session_store.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "core/quillory_error.h"
#include "core/utils/app_logger.h"
#include "core/utils/async_gate.h"
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "core/utils/platform_words.h"
#include "domain/models/legal_document_catalog.h"
#include "infrastructure/network/account/auth_api_exception.h"

#include <QLocale>

namespace quillory {
namespace {

const QString kCategory = QStringLiteral("sync");

// Opens the gate when the scope ends, however it ends.
class GateOpener {
public:
    explicit GateOpener(std::shared_ptr<AsyncGate> gate)
        : gate_(std::move(gate))
    {
    }
    // Runs on co_return and on an exception alike. A gate left shut would hold up every later
    // store operation, or every caller waiting on the flight. The gate must not be null.
    ~GateOpener() { gate_->open(); }
    GateOpener(const GateOpener&) = delete;
    GateOpener& operator=(const GateOpener&) = delete;

private:
    std::shared_ptr<AsyncGate> gate_;
};

// An error without a status, such as one raised on this side, does not count as a refusal, and
// neither does a 429 or a 500.
bool refreshRejectsSession(const AuthApiException& error)
{
    const auto status = error.statusCode();
    return status && (*status == 400 || *status == 401 || *status == 403);
}

} // namespace

// The queue starts with an open gate, so the first store operation has nothing to wait for. The
// client may be null; the other collaborators are held by reference and must outlive the manager.
AuthSessionManager::AuthSessionManager(AuthApiClient* client, SyncDeviceIdProvider& deviceIds,
                                       PersistentAuthSessionStore& store, AppLogger& logger, const Clock& clock,
                                       QObject* parent)
    : QObject(parent)
    , client_(client)
    , deviceIds_(deviceIds)
    , store_(store)
    , logger_(logger)
    , clock_(clock)
    , storeQueueTail_(AsyncGate::createOpen())
{
}

AuthSessionManager::~AuthSessionManager() = default;

std::optional<QString> AuthSessionManager::accountId() const
{
    return session_ ? session_->accountId() : std::nullopt;
}
std::optional<QString> AuthSessionManager::userEmail() const
{
    return session_ ? session_->userEmail() : std::nullopt;
}
std::optional<QString> AuthSessionManager::displayName() const
{
    return session_ ? session_->displayName() : std::nullopt;
}
std::optional<QString> AuthSessionManager::accountName() const
{
    return session_ ? session_->accountName() : std::nullopt;
}
std::optional<QString> AuthSessionManager::clientDeviceId() const
{
    return session_ ? session_->clientDeviceId() : std::nullopt;
}

// Disconnecting silences the listeners of now, and the flag silences those that connect later. The
// session and the store are left as they are.
void AuthSessionManager::dispose()
{
    disposed_ = true;
    disconnect(this, &AuthSessionManager::changed, nullptr, nullptr);
    disconnect(this, &AuthSessionManager::legalAccessConfirmed, nullptr, nullptr);
}

void AuthSessionManager::notify()
{
    if (!disposed_) {
        emit changed();
    }
}

// Makes every result still on its way stale and returns the new revision for the caller's own
// later checks. With a refresh begun at revision 4, a login moves the counter to 5, and the
// refresh then fails isCurrent(4, ...). session_ is not touched here: during a login an existing
// session stays in place until the new one is written.
int AuthSessionManager::advanceSessionRevision()
{
    ++sessionRevision_;
    // A refresh still running keeps running; its result is dropped by the revision check.
    refreshFlight_.reset();
    // Whatever the store holds now is older than this session: never read it again.
    auto settled = std::make_shared<Flight<bool>>();
    // Open and without an error, this flight makes later restore() calls return at once. Callers
    // already waiting hold the flight it replaces and are woken by that one's own gate.
    settled->done = AsyncGate::createOpen();
    restoreFlight_ = settled;
    if (status_ == AuthSessionStatus::restoring) {
        status_ = AuthSessionStatus::signedOut;
    }
    return sessionRevision_;
}

bool AuthSessionManager::isCurrent(int revision, const std::shared_ptr<const AuthRuntimeSession>* expected) const
{
    // A null `expected` asks about the revision alone. Otherwise the same object must still be in
    // session_, compared by pointer and not by content, because a refresh replaces the session
    // without moving the revision.
    return revision == sessionRevision_ && (expected == nullptr || *expected == session_);
}

QCoro::Task<std::shared_ptr<AsyncGate>> AuthSessionManager::enterStoreQueue()
{
    const std::shared_ptr<AsyncGate> previous = storeQueueTail_;
    auto mine = AsyncGate::create();
    // The new gate becomes the tail before the first suspension, so places follow the order of the
    // calls. If A is at work and B and C arrive, B waits for A's gate and C for B's; opening A's
    // lets B alone proceed.
    storeQueueTail_ = mine;
    if (!previous->isOpen()) {
        co_await previous->wait();
    }
    co_return mine;
}

QCoro::Task<> AuthSessionManager::restore()
{
    if (session_) {
        co_return;
    }
    // The flight stays here after it has finished, so it serves callers that come during the read
    // and those that come later. The local copy is needed because a sign-in or sign-out can
    // replace the member during the wait.
    if (restoreFlight_) {
        const auto flight = restoreFlight_;
        if (!flight->done->isOpen()) {
            co_await flight->done->wait();
        }
        if (flight->error) {
            std::rethrow_exception(flight->error);
        }
        co_return;
    }
    auto flight = std::make_shared<Flight<bool>>();
    flight->done = AsyncGate::create();
    // Set before the first wait, so that a second caller joins this read and does not start
    // another.
    restoreFlight_ = flight;
    co_await restoreLocalSession(flight);
    if (flight->error) {
        std::rethrow_exception(flight->error);
    }
}

QCoro::Task<> AuthSessionManager::restoreLocalSession(std::shared_ptr<Flight<bool>> flight)
{
    // Declared first and so destroyed last: the waiters wake after session_, the status and any
    // error have been set.
    const GateOpener opener(flight->done);
    const int revision = sessionRevision_;
    std::optional<AuthStoredSession> stored;
    bool unavailable = false;
    // A catch handler may not contain co_await, so the handlers just note the outcome and the work
    // that waits follows below.
    bool unreadable = false;
    try {
        stored = co_await store_.read();
    } catch (const AuthSessionStoreUnavailableError&) {
        unavailable = true;
    } catch (...) {
        unreadable = true;
    }
    // A sign-in or a clearing during the read has moved the revision; what was read belongs to an
    // older state and must not overwrite it.
    if (revision != sessionRevision_) {
        co_return;
    }
    if (unreadable) {
        // A stored session that cannot be read back is of no use to anyone: erase it and sign out.
        try {
            co_await clearSession(revision);
        } catch (...) {
            // Reaches the callers of this flight alone. clearSession has already put a settled
            // flight in its place, so later restore() calls return normally.
            flight->error = std::current_exception();
        }
        co_return;
    }
    // An empty store and an unavailable one both end signed out; persistenceStatus_ tells them
    // apart.
    session_ = stored && !unavailable
                   ? std::make_shared<const AuthRuntimeSession>(AuthRuntimeSession::fromStoredSession(*stored))
                   : nullptr;
    status_ = session_ ? AuthSessionStatus::authenticated : AuthSessionStatus::signedOut;
    persistenceStatus_ =
        unavailable ? AuthSessionPersistenceStatus::unavailable : AuthSessionPersistenceStatus::available;
    notify();
}

QCoro::Task<std::optional<QString>> AuthSessionManager::getAccessToken()
{
    // Taken before the restore, so a caller that waited through a sign-in or sign-out gets no
    // token rather than one of a different session.
    const int revision = sessionRevision_;
    co_await restore();
    if (revision != sessionRevision_ || !session_) {
        co_return std::nullopt;
    }
    const auto& token = session_->accessToken;
    const auto& expiry = session_->accessTokenExpiresAt;
    // The comparison is strict: at 1,000,000 ms a token that expires at 1,030,000 is refreshed and
    // one that expires at 1,030,001 is handed out. A missing expiry counts as expired, and a
    // restored session has no token, so its first call refreshes.
    if (token && !token->trimmed().isEmpty() && expiry &&
        expiry->toMSecsSinceEpoch() > clock_.nowMs() + accessTokenMarginMs) {
        const QString usable = *token;
        co_return usable;
    }
    co_return co_await sharedRefresh();
}

// Asks for a new token without looking at the expiry, since a server can refuse a token that still
// looks valid here. A missing session is dealt with in runRefresh.
QCoro::Task<std::optional<QString>> AuthSessionManager::refreshAccessToken()
{
    const int revision = sessionRevision_;
    co_await restore();
    if (revision != sessionRevision_) {
        co_return std::nullopt;
    }
    co_return co_await sharedRefresh();
}

QCoro::Task<std::optional<QString>> AuthSessionManager::sharedRefresh()
{
    if (refreshFlight_) {
        const auto flight = refreshFlight_;
        if (!flight->done->isOpen()) {
            co_await flight->done->wait();
        }
        const std::optional<QString> shared = flight->result;
        co_return shared;
    }
    auto flight = std::make_shared<Flight<std::optional<QString>>>();
    flight->done = AsyncGate::create();
    refreshFlight_ = flight;
    // The gate opens when this coroutine ends, after the result is stored and the flight is taken
    // off. A woken caller that asks again therefore starts a new refresh and does not rejoin this
    // one.
    const GateOpener opener(flight->done);
    flight->result = co_await runRefresh();
    // During the wait a sign-in may have dropped this flight and a refresh of the new session may
    // have taken its place; that one has to stay.
    if (refreshFlight_ == flight) {
        refreshFlight_.reset();
    }
    const std::optional<QString> result = flight->result;
    co_return result;
}

QCoro::Task<std::optional<QString>> AuthSessionManager::runRefresh()
{
    if (client_ == nullptr || !session_) {
        co_return std::nullopt;
    }
    const int revision = sessionRevision_;
    // Keeps the session alive and identifies it: the answer is applied only if this very object is
    // still the current one.
    const std::shared_ptr<const AuthRuntimeSession> refreshed = session_;
    bool rejected = false;
    try {
        AuthSessionPayload payload = co_await client_->refresh(refreshed->refreshToken);
        const auto applied = co_await applyPayload(std::move(payload), revision, refreshed);
        // writeSession notifies listeners before control comes back here. If one of them signs
        // out, the revision has moved and the token is withheld.
        if (revision == sessionRevision_ && applied) {
            co_return applied->accessToken;
        }
        co_return std::nullopt;
    } catch (const AuthApiException& error) {
        // Only the server's own refusal ends the session; time-outs and outages keep it for later.
        rejected = isCurrent(revision, &refreshed) && refreshRejectsSession(error);
    } catch (...) {
        // An answer that breaks the protocol keeps the session; the caller just gets no token.
    }
    // Done outside the handlers because co_await is not allowed inside them. A failed store write
    // also arrives as an AuthApiException, but it has already signed out and moved the revision,
    // so it does not lead to a second clearing.
    if (rejected) {
        try {
            co_await clearSession(revision);
        } catch (...) {
            // The session is gone from memory; a store that could not be cleared is not the caller's concern.
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<const AuthRuntimeSession>>
AuthSessionManager::applyPayload(AuthSessionPayload payload, int revision,
                                 std::shared_ptr<const AuthRuntimeSession> expected)
{
    // The turn is held for the whole of writeSession, its cleanup after a failure included, so no
    // other queued write or clear can come between. A null `expected`, as login passes, leaves the
    // revision as the one condition.
    const std::shared_ptr<AsyncGate> turn = co_await enterStoreQueue();
    const GateOpener opener(turn);
    co_return co_await writeSession(std::move(payload), revision, std::move(expected));
}

QCoro::Task<std::shared_ptr<const AuthRuntimeSession>>
AuthSessionManager::writeSession(AuthSessionPayload payload, int revision,
                                 std::shared_ptr<const AuthRuntimeSession> expected)
{
    const auto* expectedSession = expected ? &expected : nullptr;
    // The wait in the queue may have been long enough for a sign-out, so a stale payload is
    // dropped before it reaches the store.
    if (!isCurrent(revision, expectedSession)) {
        co_return std::shared_ptr<const AuthRuntimeSession>();
    }
    auto next = std::make_shared<const AuthRuntimeSession>(AuthRuntimeSession::fromPayload(payload));
    auto persistence = AuthSessionPersistenceStatus::available;
    std::exception_ptr failure;
    try {
        co_await store_.write(next->toStoredSession());
    } catch (const AuthSessionStoreUnavailableError&) {
        // The store has dropped what it held, so the next start is signed out; this run keeps the session.
        persistence = AuthSessionPersistenceStatus::temporary;
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked again because the write suspends too. A sign-out in the meantime has queued its
    // clear behind this turn, so the record just written is erased next; publishing the session
    // here would undo that sign-out. A failure of a stale write is dropped as well.
    if (!isCurrent(revision, expectedSession)) {
        co_return std::shared_ptr<const AuthRuntimeSession>();
    }
    // This call ends by throwing, so the lines that publish the session are reached only without a
    // failure.
    if (failure) {
        co_await failAfterPersistenceFailure(failure);
    }
    session_ = next;
    status_ = AuthSessionStatus::authenticated;
    persistenceStatus_ = persistence;
    notify();
    co_return next;
}

QCoro::Task<> AuthSessionManager::failAfterPersistenceFailure(std::exception_ptr error)
{
    const QString errorText = exceptionText(error);
    logger_.error(QStringLiteral("auth session persistence failed"), kCategory,
                  LogDetails{{"error", errorText.toStdString()}}, errorText);
    // Memory is signed out before the store is cleared, so nobody is handed the unsaved session
    // while the clear runs.
    const int revision = advanceSessionRevision();
    session_.reset();
    status_ = AuthSessionStatus::signedOut;
    persistenceStatus_ = AuthSessionPersistenceStatus::available;
    std::optional<QString> cleanupError;
    try {
        // Goes to the store directly because applyPayload still holds the queue turn. Entering the
        // queue here would wait for a gate that opens only after this coroutine has finished, and
        // neither would ever end.
        co_await store_.clear();
    } catch (...) {
        cleanupError = exceptionText(std::current_exception());
    }
    if (cleanupError) {
        logger_.error(QStringLiteral("auth session cleanup after persistence failure also failed"), kCategory,
                      LogDetails{{"error", cleanupError->toStdString()}}, *cleanupError);
    }
    // If a newer sign-in or sign-out has taken over during the clear, the state is no longer this
    // method's to announce. The error below is thrown even then, as the caller's own attempt did
    // fail.
    if (revision == sessionRevision_) {
        notify();
    }
    throw AuthApiException(QStringLiteral("You signed in, but the app could not securely save your session on this ") +
                               PlatformWords::computer() +
                               QStringLiteral(". Please try again. If it keeps happening, restart the app and try once "
                                              "more."),
                           std::nullopt, AuthApiException::sessionPersistenceFailedCode);
}

// With a revision the clearing is conditional, which lets a late refusal or a failed read leave a
// newer session alone; without one it is unconditional. Memory is signed out before the first
// suspension, so a store error that comes out of the final wait finds the user signed out already.
QCoro::Task<> AuthSessionManager::clearSession(std::optional<int> expectedRevision)
{
    if (expectedRevision && *expectedRevision != sessionRevision_) {
        co_return;
    }
    const int revision = advanceSessionRevision();
    session_.reset();
    status_ = AuthSessionStatus::signedOut;
    // Queued before listeners hear of the sign-out, so a sign-in they start is written after it.
    QCoro::Task<> clearing = clearStoreForRevision(revision);
    notify();
    co_await std::move(clearing);
}

QCoro::Task<> AuthSessionManager::clearStoreForRevision(int revision)
{
    const std::shared_ptr<AsyncGate> turn = co_await enterStoreQueue();
    const GateOpener opener(turn);
    auto persistence = AuthSessionPersistenceStatus::available;
    try {
        // Runs even if the revision has moved during the wait: a newer session's write stands
        // behind this turn in the queue and is not erased by it. An unavailable store becomes a
        // status, while other errors go on to the caller.
        co_await store_.clear();
    } catch (const AuthSessionStoreUnavailableError&) {
        persistence = AuthSessionPersistenceStatus::unavailable;
    }
    // Listeners hear a second time only if the storage status changes, for example from temporary
    // to available once the clear succeeds.
    if (revision == sessionRevision_ && persistence != persistenceStatus_) {
        persistenceStatus_ = persistence;
        notify();
    }
}

AuthApiClient& AuthSessionManager::requireClient() const
{
    if (client_ == nullptr) {
        throw StateError(QStringLiteral("Sync auth is not configured."));
    }
    return *client_;
}

// The e-mail and the display name are trimmed, but the password is sent exactly as given, since
// spaces can be part of it. The device id is trimmed for the blank test alone and goes out
// unchanged.
AuthRequestContext AuthSessionManager::buildRequestContext(const QString& email, const QString& password,
                                                           std::optional<QString> displayName,
                                                           std::optional<LegalAcceptancePayload> legalAcceptance)
{
    const QString deviceId = deviceIds_.getDeviceId();
    if (deviceId.trimmed().isEmpty()) {
        throw StateError(QStringLiteral("A client device id is required for auth."));
    }
    return AuthRequestContext{
        .email = email.trimmed(),
        .password = password,
        .clientDeviceId = deviceId,
        .displayName = displayName ? std::optional(displayName->trimmed()) : std::nullopt,
        .legalAcceptance = std::move(legalAcceptance),
    };
}

// Turns "no token" into an exception, so that withAccessToken does not call the server without
// one.
QCoro::Task<QString> AuthSessionManager::requireAccessToken()
{
    const std::optional<QString> token = co_await getAccessToken();
    if (!token || token->trimmed().isEmpty()) {
        throw AuthApiException(QStringLiteral("Please sign in before continuing."), std::nullopt,
                               QStringLiteral("auth_session_required"));
    }
    const QString usable = *token;
    co_return usable;
}

// `call` may run twice, so it must leave what it captured usable for the second run. The template
// is defined here and not in the header, so its instantiations have to be in this source file.
template <typename T> QCoro::Task<T> AuthSessionManager::withAccessToken(std::function<QCoro::Task<T>(QString)> call)
{
    QCoro::Task<QString> requiring = requireAccessToken();
    const QString token = co_await std::move(requiring);
    std::exception_ptr unauthorized;
    try {
        QCoro::Task<T> first = call(token);
        co_return co_await std::move(first);
    } catch (const AuthApiException& refused) {
        // The status is optional, and an empty one is unequal to 401, so an error without a status
        // is passed on and not retried.
        if (refused.statusCode() != 401) {
            throw;
        }
        // Kept for the case that no fresh token comes: the refresh has to be awaited outside the
        // handler, where a plain `throw;` no longer has an exception to pass on.
        unauthorized = std::current_exception();
    }
    QCoro::Task<std::optional<QString>> refreshing = refreshAccessToken();
    const std::optional<QString> fresh = co_await std::move(refreshing);
    if (!fresh || fresh->trimmed().isEmpty()) {
        std::rethrow_exception(unauthorized);
    }
    QCoro::Task<T> second = call(*fresh);
    co_return co_await std::move(second);
}

QCoro::Task<AuthRuntimeSession> AuthSessionManager::login(QString email, QString password)
{
    AuthApiClient& client = requireClient();
    // Moved before the request goes out, so the latest attempt wins. If two logins overlap as
    // revisions 5 and 6, the answer to the first finds 6, is not stored and ends in the superseded
    // error below.
    const int revision = advanceSessionRevision();
    AuthRequestContext context = buildRequestContext(email, password, std::nullopt, std::nullopt);
    AuthSessionPayload payload = co_await client.login(std::move(context));
    const auto applied = co_await applyPayload(std::move(payload), revision, nullptr);
    // The session can have been applied and still be outdated, when a listener of changed() signed
    // out at once.
    if (!applied || revision != sessionRevision_) {
        throw AuthApiException(QStringLiteral("This sign-in attempt is no longer active. Please try again."),
                               std::nullopt, QStringLiteral("auth_operation_superseded"));
    }
    AuthRuntimeSession signedIn = *applied;
    co_return signedIn;
}

QCoro::Task<AuthRegistrationPayload>
AuthSessionManager::registerAccount(QString email, QString password, std::optional<QString> displayName,
                                    std::optional<LegalAcceptancePayload> legalAcceptance)
{
    // Neither the revision nor session_ is touched, so registering leaves a signed-in session and
    // its running refresh undisturbed.
    AuthApiClient& client = requireClient();
    AuthRequestContext context =
        buildRequestContext(email, password, std::move(displayName), std::move(legalAcceptance));
    co_return co_await client.registerAccount(std::move(context));
}

QCoro::Task<EmailVerificationPayload> AuthSessionManager::confirmEmailVerification(QString code, QString email)
{
    AuthApiClient& client = requireClient();
    co_return co_await client.confirmEmailVerification(std::move(code), std::move(email));
}

QCoro::Task<EmailVerificationPayload> AuthSessionManager::resendEmailVerification(QString email)
{
    AuthApiClient& client = requireClient();
    co_return co_await client.resendEmailVerification(std::move(email));
}

QCoro::Task<PasswordResetPayload> AuthSessionManager::requestPasswordReset(QString email)
{
    AuthApiClient& client = requireClient();
    co_return co_await client.requestPasswordReset(email.trimmed());
}

QCoro::Task<PasswordResetPayload> AuthSessionManager::confirmPasswordReset(QString code, QString email,
                                                                           QString newPassword)
{
    AuthApiClient& client = requireClient();
    // The password is passed on untrimmed, as buildRequestContext does at sign-in; trimming it in
    // one place alone would make the two differ.
    co_return co_await client.confirmPasswordReset(code.trimmed(), email.trimmed(), std::move(newPassword));
}

QCoro::Task<LegalDocumentStatusPayload> AuthSessionManager::legalStatus()
{
    AuthApiClient& client = requireClient();
    // A refresh does not move the revision, so the confirmation is still sent when the first token
    // was refused and the second call succeeded. A sign-in or sign-out during the request
    // suppresses it.
    const int revision = sessionRevision_;
    QCoro::Task<LegalDocumentStatusPayload> asking = withAccessToken<LegalDocumentStatusPayload>(
        [&client](QString token) { return client.legalStatus(std::move(token)); });
    LegalDocumentStatusPayload status = co_await std::move(asking);
    // Only for the account that is still signed in.
    if (!status.requiresAcceptance && revision == sessionRevision_ && !disposed_) {
        emit legalAccessConfirmed();
    }
    co_return status;
}

QCoro::Task<LegalAcceptanceResponsePayload> AuthSessionManager::acceptCurrentLegalDocuments()
{
    AuthApiClient& client = requireClient();
    const int revision = sessionRevision_;
    // Built once and captured by value, so a retry after a 401 sends the same acceptance as the
    // first call.
    const LegalAcceptancePayload payload = currentLegalAcceptancePayload();
    QCoro::Task<LegalAcceptanceResponsePayload> accepting = withAccessToken<LegalAcceptanceResponsePayload>(
        [&client, payload](QString token) { return client.acceptLegalDocuments(payload, std::move(token)); });
    LegalAcceptanceResponsePayload accepted = co_await std::move(accepting);
    if (revision == sessionRevision_ && !disposed_) {
        emit legalAccessConfirmed();
    }
    co_return accepted;
}

// Sends the request and nothing more: the session in memory and the stored record stay as they
// are.
QCoro::Task<AccountDeletionRequestResponsePayload> AuthSessionManager::requestAccountDeletion()
{
    AuthApiClient& client = requireClient();
    const AccountDeletionRequestPayload payload = currentAccountDeletionRequestPayload();
    QCoro::Task<AccountDeletionRequestResponsePayload> requesting =
        withAccessToken<AccountDeletionRequestResponsePayload>(
            [&client, payload](QString token) { return client.requestAccountDeletion(std::move(token), payload); });
    co_return co_await std::move(requesting);
}

LegalAcceptancePayload AuthSessionManager::currentLegalAcceptancePayload() const
{
    return LegalDocumentCatalog::acceptancePayload(LegalDocumentCatalog::localeTag(QLocale::system()));
}

AccountDeletionRequestPayload AuthSessionManager::currentAccountDeletionRequestPayload() const
{
    return AccountDeletionRequestPayload{
        .platform = platform,
        .locale = LegalDocumentCatalog::localeTag(QLocale::system()),
    };
}

QCoro::Task<> AuthSessionManager::logout()
{
    const int revision = sessionRevision_;
    // A session that is stored but not yet read has to be loaded first, or there would be no
    // refresh token to revoke at the server.
    co_await restore();
    // A sign-in or a clearing during the restore has taken over, and this older logout must not
    // end the newer session.
    if (revision != sessionRevision_) {
        co_return;
    }
    // Taken before clearSession resets session_; the refresh token is needed for the server call.
    const std::shared_ptr<const AuthRuntimeSession> signedIn = session_;
    // Both start now: the local sign-out never waits for the server.
    QCoro::Task<> clearing = clearSession(std::nullopt);
    QCoro::Task<> revoking = revokeSession(signedIn);
    // revokeSession swallows its errors, so waiting for it first cannot skip the wait for the
    // clearing, whose store errors do reach the caller.
    co_await std::move(revoking);
    co_await std::move(clearing);
}

QCoro::Task<> AuthSessionManager::revokeSession(std::shared_ptr<const AuthRuntimeSession> session)
{
    if (!session || client_ == nullptr) {
        co_return;
    }
    try {
        co_await client_->logout(session->refreshToken);
    } catch (...) {
        // Best effort: the server forgets the token on its own once it expires.
    }
}

// Needs no restore() first: a read still under way is made stale by the revision, and its result
// is dropped.
QCoro::Task<> AuthSessionManager::clearLocalSession()
{
    co_await clearSession(std::nullopt);
}

} // namespace quillory
