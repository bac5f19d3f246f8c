#pragma once

#include <QObject>

namespace quillory {

class RestoreResetMarkerStore;
class SyncOrchestrator;
class SyncResolutionStateController;

// After a reload of local data (a backup import), lets sync carry an active restore/reset marker
// through before any ordinary pull: until the check of this generation has found no active
// marker, pulls stay disabled. Generation 0 (a fresh start) needs no check. A check that leaves
// the marker active, or fails, keeps pulls disabled for the rest of this workspace.
class PostImportRestoreResetTrigger final : public QObject {
    Q_OBJECT

public:
    PostImportRestoreResetTrigger(int generation, RestoreResetMarkerStore& markers, SyncOrchestrator& orchestrator,
                                  SyncResolutionStateController& resolution, QObject* parent = nullptr);

    // Schedules the check of this generation after the next frame, once.
    void start();
    bool isPullEnabled() const;
    bool isRunning() const { return isRunning_; }

signals:
    void pullEnabledChanged(bool enabled);

private:
    void scheduleIfNeeded();
    void runIfNeeded(int generation);

    int generation_;
    RestoreResetMarkerStore& markers_;
    SyncOrchestrator& orchestrator_;
    SyncResolutionStateController& resolution_;
    int scheduledGeneration_ = 0;
    int handledGeneration_ = 0;
    bool isRunning_ = false;
};

} // namespace quillory
