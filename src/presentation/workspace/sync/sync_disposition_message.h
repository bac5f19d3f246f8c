#pragma once

#include "application/services/sync/sync_orchestrator_run_result.h"

#include <QString>

#include <optional>

namespace quillory {

// What the user is told when a sync run they started was stopped before it could do its work:
// legal terms, another account's library, a restore still running, no sync for this build or
// session, or a failed run. None for the dispositions of a run that did its work or needs a choice.
std::optional<QString> syncStoppedMessage(SyncOrchestratorResultDisposition disposition);

} // namespace quillory
