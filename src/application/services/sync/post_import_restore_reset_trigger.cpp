/*
 * Checks once, from the event loop, whether a restore/reset marker is still active, and if so runs
 * the orchestrator to carry it through. Pulls are enabled when the generation has been recorded as
 * handled, and listeners hear of that change by signal. The object may be destroyed while the
 * check is suspended, so the coroutine holds it through a QPointer.
 */
#include "application/services/sync/post_import_restore_reset_trigger.h"

#include "application/services/sync/restore_reset_marker_store.h"
#include "application/services/sync/sync_orchestrator.h"
#include "application/services/sync/sync_resolution_state_controller.h"
#include "core/utils/unhandled_error_zone.h"

#include <QPointer>
#include <QTimer>

namespace quillory {
namespace {

bool isActive(const std::optional<RestoreResetMarker>& marker)
{
    return marker && marker->isActive();
}

} // namespace

PostImportRestoreResetTrigger::PostImportRestoreResetTrigger(int generation, RestoreResetMarkerStore& markers,
                                                             SyncOrchestrator& orchestrator,
                                                             SyncResolutionStateController& resolution, QObject* parent)
    : QObject(parent)
    , generation_(generation)
    , markers_(markers)
    , orchestrator_(orchestrator)
    , resolution_(resolution)
{
}

bool PostImportRestoreResetTrigger::isPullEnabled() const
{
    // Generations below 1 are enabled from the start; generation 2 has to wait until
    // handledGeneration_ is 2.
    return generation_ < 1 || generation_ == handledGeneration_;
}

void PostImportRestoreResetTrigger::start()
{
    scheduleIfNeeded();
}

void PostImportRestoreResetTrigger::scheduleIfNeeded()
{
    const int generation = generation_;
    if (generation <= 0 || generation == scheduledGeneration_ || isRunning_) {
        return;
    }
    // Recorded before the timer fires, so a second start() in the meantime schedules nothing.
    scheduledGeneration_ = generation;
    // With this as the context object, Qt drops the call if the trigger is destroyed first.
    QTimer::singleShot(0, this, [this, generation] { runIfNeeded(generation); });
}

void PostImportRestoreResetTrigger::runIfNeeded(int generation)
{
    isRunning_ = true;
    // The lambda captures nothing because the lambda object is gone before the coroutine resumes;
    // parameters are copied into the coroutine frame and live on.
    UnhandledErrorZone::guard([](QPointer<PostImportRestoreResetTrigger> self, int generation) -> QCoro::Task<> {
        bool handled = false;
        try {
            QCoro::Task<std::optional<RestoreResetMarker>> read = self->markers_.read();
            const std::optional<RestoreResetMarker> marker = co_await std::move(read);
            if (!isActive(marker)) {
                handled = true;
            } else if (!self.isNull()) {
                const SyncOrchestratorRequest request{SyncOrchestratorTrigger::postImportRestoreReset};
                QCoro::Task<SyncOrchestratorRunResult> run = self->orchestrator_.run(request);
                const SyncOrchestratorRunResult result = co_await std::move(run);
                if (self.isNull()) {
                    co_return;
                }
                self->resolution_.applyRunResult(request, result);
                QCoro::Task<std::optional<RestoreResetMarker>> reread = self->markers_.read();
                // The marker as stored after the run decides, not the run's result.
                handled = !isActive(co_await std::move(reread));
            }
        } catch (...) {
            // A failed check only leaves this generation unhandled, so pulls stay off.
        }
        // Any of the awaits above may have outlived the trigger, so this test must come before
        // members are touched.
        if (self.isNull()) {
            co_return;
        }
        // Taken before handledGeneration_ changes, so the signal is emitted only when the answer
        // really differs.
        const bool wasEnabled = self->isPullEnabled();
        self->isRunning_ = false;
        if (handled) {
            self->handledGeneration_ = generation;
        }
        self->scheduleIfNeeded();
        if (self->isPullEnabled() != wasEnabled) {
            emit self->pullEnabledChanged(self->isPullEnabled());
        }
    }(this, generation));
}

} // namespace quillory
