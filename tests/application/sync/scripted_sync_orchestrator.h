#pragma once

#include "application/services/sync/sync_orchestrator.h"
#include "core/utils/async_gate.h"

#include <QList>

#include <deque>
#include <functional>
#include <memory>

namespace quillory::testing {

// An orchestrator that answers its runs with the results a test queued (then repeats the last,
// noOp at first), and remembers the requests. A held run waits until the test releases it; the
// action a test sets runs as each run starts, as a real run's push would.
class ScriptedSyncOrchestrator final : public SyncOrchestrator {
public:
    QCoro::Task<SyncOrchestratorRunResult> run(SyncOrchestratorRequest request) override
    {
        requests_.append(request);
        ++running_;
        if (onRun) {
            onRun();
        }
        if (hold_) {
            const std::shared_ptr<AsyncGate> gate = hold_;
            co_await gate->wait();
        }
        --running_;
        SyncOrchestratorRunResult result = results_.empty() ? SyncOrchestratorRunResult{} : results_.front();
        if (results_.size() > 1) {
            results_.pop_front();
        }
        co_return result;
    }

    void answer(std::deque<SyncOrchestratorRunResult> results) { results_ = std::move(results); }
    // Runs started from now on wait until release().
    void hold() { hold_ = AsyncGate::create(); }
    void release()
    {
        if (hold_) {
            hold_->open();
            hold_.reset();
        }
    }

    const QList<SyncOrchestratorRequest>& requests() const { return requests_; }
    int runCount() const { return static_cast<int>(requests_.size()); }
    bool isRunning() const { return running_ > 0; }

    std::function<void()> onRun;

private:
    std::deque<SyncOrchestratorRunResult> results_;
    std::shared_ptr<AsyncGate> hold_;
    QList<SyncOrchestratorRequest> requests_;
    int running_ = 0;
};

} // namespace quillory::testing
