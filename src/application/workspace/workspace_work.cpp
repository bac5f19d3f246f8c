#include "application/workspace/workspace_work.h"

#include "core/utils/async_gate.h"
#include "core/utils/unhandled_error_zone.h"

#include <QScopeGuard>

#include <memory>

namespace quillory {

void WorkspaceWork::start(QCoro::Task<> work)
{
    tracker_.track(std::move(work), [](std::exception_ptr error) { UnhandledErrorZone::report(error); });
}

QCoro::Task<> WorkspaceWork::counted(QCoro::Task<> work)
{
    // A stand-in is counted until `work` has ended; a failure stays the caller's to handle.
    const std::shared_ptr<AsyncGate> ended = AsyncGate::create();
    tracker_.track([](std::shared_ptr<AsyncGate> gate) -> QCoro::Task<> { co_await gate->wait(); }(ended), {});
    const auto openWhenEnded = qScopeGuard([ended] { ended->open(); });
    co_await std::move(work);
}

} // namespace quillory
