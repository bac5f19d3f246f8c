#pragma once

#include <functional>
#include <memory>

namespace quillory {

class AppLogger;
class AuthSessionManager;
class Clock;
class LibraryAccessSource;
class LibrarySyncBindingController;
class LocalLegalAcceptanceController;
class SyncDeviceIdProvider;
class SyncOrchestrator;
class SyncResolutionStateController;
class TimerFactory;

// What the account page works with, handed to it by whoever opens it; the page creates none of it.
// All of it outlives the page (the storage scope's services).
struct SyncAccountServices {
    AuthSessionManager& sessions;
    LibrarySyncBindingController& binding;
    // Rechecked after a sign-in, where the caller has one.
    LibraryAccessSource* libraryAccess = nullptr;
    SyncDeviceIdProvider& deviceIds;
    SyncOrchestrator& orchestrator;
    // Takes the post-auth sync's result, where the caller has one.
    SyncResolutionStateController* resolution = nullptr;
    LocalLegalAcceptanceController& legalAcceptance;
    AppLogger& logger;
    const Clock& clock;
    TimerFactory& timers;
    // Counts a flow's work with its owner's until the answer goes, so the services stay while it
    // runs; empty where the services outlive every flow anyway (tests).
    std::function<std::shared_ptr<void>()> holdWork;
};

} // namespace quillory
