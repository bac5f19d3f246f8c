#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace quillory {

// The program's own recovery at start: an interrupted backup import beside the configured storage
// root (InterruptedImportRecovery) and what interrupted backup exports left in the temporary
// directory (StaleBackupExportCleanup). Answers the notice for the user, if an import was
// recovered; throws when the previous library could not be put back.
QCoro::Task<std::optional<QString>> recoverPlatformInterruptedWork();

} // namespace quillory
