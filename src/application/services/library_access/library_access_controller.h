#pragma once

#include "application/services/library_access/library_access_source.h"
#include <memory>

#include <memory>

namespace quillory {

template <typename T> class SharedFlight;
class BackgroundWorkTracker;

class AuthSessionManager;
class LibrarySyncBindingController;

// Derives from the account session and the library's binding what the library access gate shows,
// and follows both: every change of either works the state out again. Refreshes run as one loop;
// any number of requests during a pass cause exactly one more pass.
class LibraryAccessController final : public LibraryAccessSource {
    Q_OBJECT

public:
    LibraryAccessController(LibrarySyncBindingController& binding, AuthSessionManager& sessions,
                            QObject* parent = nullptr);
    ~LibraryAccessController() override;

    const LibraryAccessState& state() const override { return state_; }
    // From a locked or undetermined state, `showLoadingState` publishes `loading` first; a shown
    // workspace is never torn down for a refresh.
    QCoro::Task<> refresh(bool showLoadingState = false);
    QCoro::Task<> recheck() override { return refresh(true); }
    void dispose();
    // Completes once the refreshes that changes of the session or the binding started have ended.
    QCoro::Task<> waitUntilIdle();

private:
    QCoro::Task<> runRefreshLoop();
    QCoro::Task<> refreshState();
    LibraryAccessState currentState() const;
    void setState(LibraryAccessState state);
    void refreshOnChange();

    LibrarySyncBindingController& binding_;
    AuthSessionManager& sessions_;
    LibraryAccessState state_;
    std::shared_ptr<SharedFlight<void>> refreshLoop_;
    bool refreshAgain_ = false;
    bool disposed_ = false;
    std::unique_ptr<BackgroundWorkTracker> followedChanges_;
};

} // namespace quillory
