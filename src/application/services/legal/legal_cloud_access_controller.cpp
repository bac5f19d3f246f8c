/*
 * Decides whether the account may use the cloud from a remembered answer, the server's legal
 * status or a replay of the acceptance stored on this device. checkCloudAccess answers from memory
 * where it can; otherwise runServerCheck restores the session, reads the status and, if acceptance
 * is required, tries the local record before it publishes a requirement. Outcomes pass through
 * setResult, which keeps result_ and tells listeners of changes. The remembered account and its
 * expiry are set together and cleared together.
 */
#include "application/services/legal/legal_cloud_access_controller.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/legal/local_legal_acceptance_controller.h"
#include "core/utils/clock.h"
#include "core/utils/shared_flight.h"
#include "core/utils/trimmed_or_none.h"
#include "infrastructure/network/account/auth_api_exception.h"

namespace quillory {

LegalCloudAccessController::LegalCloudAccessController(AuthSessionManager& sessions,
                                                       LocalLegalAcceptanceController& localAcceptance,
                                                       const Clock& clock, QObject* parent)
    : QObject(parent)
    , sessions_(sessions)
    , localAcceptance_(localAcceptance)
    , clock_(clock)
{
    connect(&sessions_, &AuthSessionManager::legalAccessConfirmed, this, &LegalCloudAccessController::setAllowedResult);
}

std::optional<QString> LegalCloudAccessController::sessionAccountId() const
{
    return trimmedOrNone(sessions_.accountId());
}

bool LegalCloudAccessController::allowedCacheIsFresh() const
{
    // The account is compared as well, so an answer given for one account is not reused after a
    // switch to another. The expiry itself is already too late: an answer allowed at 1,000 ms
    // holds through 86,400,999 and is asked anew at 86,401,000.
    const std::optional<QString> account = sessionAccountId();
    return result_.isAllowed() && account && account == allowedAccountId_ && allowedUntilMs_ &&
           clock_.nowMs() < *allowedUntilMs_;
}

void LegalCloudAccessController::clearAllowedCache()
{
    allowedAccountId_.reset();
    allowedUntilMs_.reset();
}

void LegalCloudAccessController::setAllowedResult()
{
    // Without an account id the result still becomes allowed, but nothing is remembered, so the
    // next unforced check goes to the server path again.
    allowedAccountId_ = sessionAccountId();
    if (allowedAccountId_) {
        allowedUntilMs_ = clock_.nowMs() + allowedCacheLifetimeMs;
    } else {
        clearAllowedCache();
    }
    setResult(LegalCloudAccessResult{});
}

void LegalCloudAccessController::setResult(LegalCloudAccessResult result)
{
    // Errors compare by identity, so a second failure with a new exception object counts as a
    // change even when the disposition is the same, while a repeated plain allowed answer stays
    // silent.
    if (result == result_) {
        return;
    }
    result_ = std::move(result);
    emit changed();
}

void LegalCloudAccessController::markAcceptanceRequired(std::exception_ptr error)
{
    clearAllowedCache();
    setResult({LegalCloudAccessDisposition::acceptanceRequired, std::move(error)});
}

QCoro::Task<LegalCloudAccessResult> LegalCloudAccessController::checkCloudAccess(bool forceRefresh)
{
    // A statusUnavailable result matches neither case, so after a failure the next unforced check
    // tries the server again.
    if (!forceRefresh &&
        (allowedCacheIsFresh() || result_.disposition == LegalCloudAccessDisposition::acceptanceRequired)) {
        const LegalCloudAccessResult remembered = result_;
        co_return remembered;
    }
    // forceRefresh skips the remembered answers but not a check in flight: a forced caller joins
    // that one and shares its result.
    co_return co_await SharedFlight<LegalCloudAccessResult>::joinOrRun(inFlightCheck_,
                                                                       [this] { return runServerCheck(); });
}

QCoro::Task<LegalCloudAccessResult> LegalCloudAccessController::runServerCheck()
{
    try {
        co_await sessions_.restore();
        // With no account client or no session there is no status to ask for, so the answer is
        // allowed. The cache is cleared first, so this answer is not remembered for an account
        // that signs in later.
        if (!sessions_.hasAccountClient() || !sessions_.session()) {
            clearAllowedCache();
            setResult(LegalCloudAccessResult{});
            const LegalCloudAccessResult allowed = result_;
            co_return allowed;
        }
        const LegalDocumentStatusPayload status = co_await sessions_.legalStatus();
        if (!status.requiresAcceptance) {
            localAcceptance_.markSent(sessions_.currentLegalAcceptancePayload());
            setAllowedResult();
        } else {
            // No value means that no stored record matched and nothing was published. Otherwise
            // the replay has already published its own outcome, which must not be overwritten
            // here.
            const std::optional<LegalCloudAccessResult> replayed = co_await replayCurrentLocalAcceptanceIfAvailable();
            if (!replayed) {
                // The remembered account and expiry may survive this, but allowedCacheIsFresh also
                // needs an allowed result, so they cannot answer while the requirement stands.
                setResult({LegalCloudAccessDisposition::acceptanceRequired, nullptr});
            }
        }
    } catch (...) {
        // A failed check withdraws an earlier allowed answer even when its day has not run out.
        clearAllowedCache();
        setResult({LegalCloudAccessDisposition::statusUnavailable, std::current_exception()});
    }
    const LegalCloudAccessResult published = result_;
    co_return published;
}

QCoro::Task<std::optional<LegalCloudAccessResult>> LegalCloudAccessController::replayCurrentLocalAcceptanceIfAvailable()
{
    // Copied before the post, so that markSent below names the same documents that were looked up
    // here, even if the session's payload changes during the await.
    const LegalAcceptancePayload payload = sessions_.currentLegalAcceptancePayload();
    // The sync status plays no part here: a record already marked sent is posted again when the
    // server still asks for acceptance.
    if (!localAcceptance_.currentRecord(payload)) {
        co_return std::nullopt;
    }
    try {
        co_await sessions_.acceptCurrentLegalDocuments();
        localAcceptance_.markSent(payload);
        setAllowedResult();
    } catch (const AuthApiException& error) {
        clearAllowedCache();
        if (error.isBackendUnavailable()) {
            // Kept for a later replay: the server could not take it now.
            setResult({LegalCloudAccessDisposition::statusUnavailable, std::current_exception()});
        } else {
            // The server answered and refused, so the record is dropped. A later check then finds
            // nothing to replay, and the user has to accept again.
            localAcceptance_.clear();
            setResult({LegalCloudAccessDisposition::acceptanceRequired, std::current_exception()});
        }
    } catch (...) {
        localAcceptance_.clear();
        clearAllowedCache();
        setResult({LegalCloudAccessDisposition::acceptanceRequired, std::current_exception()});
    }
    const LegalCloudAccessResult published = result_;
    co_return published;
}

QCoro::Task<LegalCloudAccessResult> LegalCloudAccessController::acceptCurrentLegalDocuments()
{
    try {
        co_await sessions_.acceptCurrentLegalDocuments();
        localAcceptance_.markSent(sessions_.currentLegalAcceptancePayload());
        setAllowedResult();
    } catch (...) {
        // Unlike the replay, a failure here leaves the stored record alone and never publishes a
        // requirement, so the next check can still ask the server and replay the record.
        clearAllowedCache();
        setResult({LegalCloudAccessDisposition::statusUnavailable, std::current_exception()});
    }
    const LegalCloudAccessResult published = result_;
    co_return published;
}

} // namespace quillory
