/*
 * Loads the library's account binding and sync history from the repository, settles them into one
 * status, and compares that with the session on request. A restore reads the session first, then
 * the binding row, then the history, and may itself write a binding when the history names a
 * single account. Binding to the signed-in account runs only after a restore has ended in
 * `unbound`. Every step that resumes after an await looks at `disposed_` again before it touches
 * the fields.
 */
#include "application/services/library_access/library_sync_binding_controller.h"

#include "application/services/account/auth_session_manager.h"
#include "core/utils/clock.h"
#include "core/utils/shared_flight.h"
#include "core/utils/trimmed_or_none.h"
#include "infrastructure/repositories/sync/library_sync_binding_repository.h"

namespace quillory {
LibrarySyncBindingController::LibrarySyncBindingController(LibrarySyncBindingRepository& bindings,
                                                           AuthSessionManager& sessions, const Clock& clock,
                                                           QObject* parent)
    : QObject(parent)
    , bindings_(bindings)
    , sessions_(sessions)
    , clock_(clock)
{
}

void LibrarySyncBindingController::dispose()
{
    // Coroutines already running see this flag after their next await and leave without
    // publishing. The disconnect also drops every receiver of `changed` at once.
    disposed_ = true;
    disconnect(this, &LibrarySyncBindingController::changed, nullptr, nullptr);
}

void LibrarySyncBindingController::notify()
{
    if (!disposed_) {
        emit changed();
    }
}

std::optional<QString> LibrarySyncBindingController::sessionAccountId() const
{
    // Trimming turns a blank account id into none, so a blank id counts as signed out.
    return trimmedOrNone(sessions_.accountId());
}

QCoro::Task<> LibrarySyncBindingController::restore()
{
    if (disposed_) {
        co_return;
    }
    // Returns early only when a status is settled and no restore is running. While the status is
    // still `loading`, the call starts the reading or joins it.
    if (!restoreFlight_ && status_ != LibrarySyncBindingStatus::loading) {
        co_return;
    }
    co_await startRestore(false);
}

QCoro::Task<> LibrarySyncBindingController::recheck()
{
    if (disposed_) {
        co_return;
    }
    co_await startRestore(true);
}

QCoro::Task<> LibrarySyncBindingController::startRestore(bool force)
{
    if (disposed_) {
        co_return;
    }
    // A running restore is joined as it is: it reads the binding afresh anyway.
    if (!restoreFlight_ && force && status_ != LibrarySyncBindingStatus::loading) {
        status_ = LibrarySyncBindingStatus::loading;
        notify();
    }
    co_await SharedFlight<void>::joinOrRun(restoreFlight_, [this] { return restoreState(); });
}

QCoro::Task<> LibrarySyncBindingController::restoreState()
{
    // The status is assigned only after all the reads, so an exception in one of them leaves it at
    // `loading`.
    co_await sessions_.restore();
    if (disposed_) {
        co_return;
    }
    const std::optional<LibrarySyncBinding> row = co_await bindings_.readBinding();
    if (disposed_) {
        co_return;
    }
    const QStringList history = co_await bindings_.listHistoricalAccountIds();
    if (disposed_) {
        co_return;
    }
    historicalAccountIds_ = history;
    if (row) {
        // Ids are compared trimmed. With a binding to "a", the history {" a "} gives `bound`,
        // while {"a", "b"} gives `legacyConflict`; an empty history is no conflict. A blank
        // history id becomes none and so differs from a bound "a".
        const std::optional<QString> boundId = trimmedOrNone(row->accountId);
        bool otherHistory = false;
        for (const QString& id : history) {
            otherHistory = otherHistory || trimmedOrNone(id) != boundId;
        }
        binding_ = row;
        status_ = otherHistory ? LibrarySyncBindingStatus::legacyConflict : LibrarySyncBindingStatus::bound;
    } else if (history.isEmpty()) {
        binding_.reset();
        status_ = LibrarySyncBindingStatus::unbound;
    } else if (history.size() == 1) {
        // A library of an earlier version that only ever synced with one account belongs to it,
        // whether anybody is signed in now or not.
        const bool written = co_await writeBinding(history.first());
        if (!written) {
            co_return;
        }
    } else {
        binding_.reset();
        status_ = LibrarySyncBindingStatus::legacyConflict;
    }
    notify();
}

QCoro::Task<> LibrarySyncBindingController::ensureBoundToCurrentSessionIfNeeded()
{
    if (disposed_) {
        co_return;
    }
    co_await restore();
    // Only `unbound` goes on: `legacyConflict` must not be settled by whoever happens to be signed
    // in.
    if (disposed_ || status_ != LibrarySyncBindingStatus::unbound) {
        co_return;
    }
    co_await SharedFlight<void>::joinOrRun(bindFlight_, [this] { return bindToCurrentSession(); });
}

QCoro::Task<> LibrarySyncBindingController::bindToCurrentSession()
{
    co_await sessions_.restore();
    // The status is tested again because it may have changed while the session was being restored,
    // and a binding made meanwhile must not be overwritten.
    if (disposed_ || status_ != LibrarySyncBindingStatus::unbound) {
        co_return;
    }
    const std::optional<QString> accountId = sessionAccountId();
    if (!accountId) {
        co_return;
    }
    const bool written = co_await writeBinding(*accountId);
    if (written) {
        notify();
    }
}

// The id is taken by value so that the coroutine keeps its own copy across the awaits. It does not
// notify; both callers do that after a true result. False means the controller was disposed, not
// that the row was left unwritten.
QCoro::Task<bool> LibrarySyncBindingController::writeBinding(QString accountId)
{
    // The account's name, email and user are known only when that account is the one signed in.
    std::optional<QString> accountName;
    std::optional<QString> userEmail;
    std::optional<QString> userId;
    if (sessionAccountId() == trimmedOrNone(accountId)) {
        accountName = trimmedOrNone(sessions_.accountName());
        userEmail = trimmedOrNone(sessions_.userEmail());
        userId = trimmedOrNone(sessions_.session()->userId());
    }
    QCoro::Task<> binding = bindings_.upsertBinding(accountId, accountName, clock_.nowMs(), userEmail, userId);
    co_await std::move(binding);
    if (disposed_) {
        co_return false;
    }
    // The fields take the stored row rather than the values passed in, so memory shows what the
    // database holds.
    const std::optional<LibrarySyncBinding> written = co_await bindings_.readBinding();
    if (disposed_) {
        co_return false;
    }
    binding_ = written;
    status_ = LibrarySyncBindingStatus::bound;
    co_return true;
}

LibrarySyncCompatibility LibrarySyncBindingController::compatibilityForCurrentSession() const
{
    // Status comes before the binding here: during a recheck `binding_` still holds the earlier
    // row, and in a conflict it may name the signed-in account, which would otherwise pass as
    // `matching`.
    if (status_ == LibrarySyncBindingStatus::loading) {
        return LibrarySyncCompatibility::loading;
    }
    if (status_ == LibrarySyncBindingStatus::legacyConflict) {
        return LibrarySyncCompatibility::legacyConflict;
    }
    const std::optional<QString> sessionAccount = sessionAccountId();
    // Past the two checks above, no binding means the library can still be bound, provided
    // somebody is signed in.
    if (!binding_) {
        return sessionAccount ? LibrarySyncCompatibility::unboundWillBind : LibrarySyncCompatibility::signedOut;
    }
    if (!sessionAccount) {
        return LibrarySyncCompatibility::signedOut;
    }
    return sessionAccount == trimmedOrNone(binding_->accountId) ? LibrarySyncCompatibility::matching
                                                                : LibrarySyncCompatibility::mismatch;
}

} // namespace quillory
