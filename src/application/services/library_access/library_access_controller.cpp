/*
 * Derives one access state for the library from its sync binding and the signed-in session, and
 * announces it when it changes. A change signal from either source starts a refresh; refreshes
 * that overlap share one loop, which restores the session, then the binding, and then computes the
 * state from both. Failures become the unavailable state. After dispose no state is published,
 * even by a pass still under way.
 */
#include "application/services/library_access/library_access_controller.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/editor/background_work_tracker.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "core/utils/exception_text.h"
#include "core/utils/shared_flight.h"
#include "core/utils/trimmed_or_none.h"
#include "core/utils/unhandled_error_zone.h"

namespace quillory {
LibraryAccessController::LibraryAccessController(LibrarySyncBindingController& binding, AuthSessionManager& sessions,
                                                 QObject* parent)
    : LibraryAccessSource(parent)
    , binding_(binding)
    , sessions_(sessions)
    , followedChanges_(std::make_unique<BackgroundWorkTracker>())
{
    connect(&sessions_, &AuthSessionManager::changed, this, &LibraryAccessController::refreshOnChange);
    connect(&binding_, &LibrarySyncBindingController::changed, this, &LibraryAccessController::refreshOnChange);
}

LibraryAccessController::~LibraryAccessController() = default;

// Covers the refreshes started by change signals; one that a caller started itself is awaited by
// that caller and is not tracked here.
QCoro::Task<> LibraryAccessController::waitUntilIdle()
{
    return followedChanges_->waitUntilIdle();
}

// Does not wait for a running pass: that pass notices disposed_ after its current await and ends
// without publishing.
void LibraryAccessController::dispose()
{
    disposed_ = true;
    disconnect(&sessions_, nullptr, this, nullptr);
    disconnect(&binding_, nullptr, this, nullptr);
}

void LibraryAccessController::refreshOnChange()
{
    if (disposed_) {
        return;
    }
    // A refresh never fails towards its caller: its failures become the `unavailable` state.
    followedChanges_->track(refresh(), [](std::exception_ptr error) { UnhandledErrorZone::report(error); });
}

QCoro::Task<> LibraryAccessController::refresh(bool showLoadingState)
{
    if (disposed_) {
        co_return;
    }
    // Other states stay visible until the pass has its answer, so an open library does not fall
    // back to the default state during a refresh.
    if (showLoadingState &&
        (state_.status == LibraryAccessStatus::unavailable || state_.status == LibraryAccessStatus::lockedSignedOut)) {
        setState(LibraryAccessState{});
    }
    // A request during a pass asks the running loop for one more.
    if (refreshLoop_) {
        refreshAgain_ = true;
    }
    co_await SharedFlight<void>::joinOrRun(refreshLoop_, [this] { return runRefreshLoop(); });
}

QCoro::Task<> LibraryAccessController::runRefreshLoop()
{
    do {
        // Cleared before the pass, not after it, so a request that arrives while the pass is
        // suspended survives to the loop's condition. Three requests during one pass set the same
        // flag and lead to one more pass, not three.
        refreshAgain_ = false;
        co_await refreshState();
    } while (!disposed_ && refreshAgain_);
}

QCoro::Task<> LibraryAccessController::refreshState()
{
    try {
        co_await sessions_.restore();
        // dispose can run while this coroutine is suspended, so the flag is read again after each
        // await before the work goes on.
        if (disposed_) {
            co_return;
        }
        co_await binding_.restore();
        if (disposed_) {
            co_return;
        }
        setState(currentState());
    } catch (...) {
        if (!disposed_) {
            setState(LibraryAccessState{.status = LibraryAccessStatus::unavailable,
                                        .error = exceptionText(std::current_exception())});
        }
    }
}

LibraryAccessState LibraryAccessController::currentState() const
{
    // Until both sources have settled the default state stands. Otherwise a bound library would be
    // reported as signed out merely because the session was still being restored.
    if (binding_.status() == LibrarySyncBindingStatus::loading || sessions_.status() == AuthSessionStatus::restoring) {
        return LibraryAccessState{};
    }
    const auto& row = binding_.binding();
    // An account id that is blank after trimming counts as none, so a row holding only spaces
    // leaves the library unbound.
    const std::optional<QString> boundAccountId = row ? trimmedOrNone(row->accountId) : std::nullopt;
    const std::optional<QString> boundUserEmail = row ? trimmedOrNone(row->userEmail) : std::nullopt;
    const std::optional<QString> sessionAccountId = trimmedOrNone(sessions_.accountId());
    const std::optional<QString> sessionUserEmail = trimmedOrNone(sessions_.userEmail());
    // Filled member by member: GCC 12's optimiser misreads a copy of the aggregate built with
    // designated initialisers as a read of uninitialised strings.
    const auto with = [&](LibraryAccessStatus status) {
        LibraryAccessState state;
        state.status = status;
        state.boundAccountId = boundAccountId;
        state.boundUserEmail = boundUserEmail;
        state.sessionAccountId = sessionAccountId;
        state.sessionUserEmail = sessionUserEmail;
        return state;
    };
    // Tested ahead of the account checks, so a conflict blocks the library even when no account is
    // bound or when both ids agree.
    if (binding_.status() == LibrarySyncBindingStatus::legacyConflict) {
        return with(LibraryAccessStatus::blockedLegacyConflict);
    }
    // An unbound library is available whether or not anyone is signed in, so the session is not
    // consulted and its details are left out of the state.
    if (!boundAccountId) {
        return LibraryAccessState{.status = LibraryAccessStatus::unboundAvailable};
    }
    if (!sessionAccountId) {
        return LibraryAccessState{.status = LibraryAccessStatus::lockedSignedOut,
                                  .boundAccountId = boundAccountId,
                                  .boundUserEmail = boundUserEmail};
    }
    // Only the trimmed ids decide; the emails are carried along but not compared. Bound to "a1", a
    // session of "a1" opens the library and one of "a2" gives blockedAccountMismatch.
    return with(sessionAccountId == boundAccountId ? LibraryAccessStatus::boundAvailable
                                                   : LibraryAccessStatus::blockedAccountMismatch);
}

void LibraryAccessController::setState(LibraryAccessState state)
{
    if (disposed_ || state == state_) {
        return;
    }
    // Stored before the signal goes out, so a listener that reads the state while handling changed
    // finds the new one.
    state_ = std::move(state);
    emit changed();
}

} // namespace quillory
