#pragma once

#include "application/services/lifecycle/app_lifecycle_observer.h"

namespace quillory::testing {

// A lifecycle that moves only when a test moves it. Every move is reported, also a repeated one,
// so a test can replay the same boundary.
class FakeAppLifecycleObserver final : public AppLifecycleObserver {
public:
    explicit FakeAppLifecycleObserver(AppLifecycleState initial = AppLifecycleState::resumed)
        : state_(initial)
    {
    }

    AppLifecycleState currentState() const override { return state_; }

    void moveTo(AppLifecycleState state)
    {
        state_ = state;
        emit stateChanged(state);
    }

private:
    AppLifecycleState state_;
};

} // namespace quillory::testing
