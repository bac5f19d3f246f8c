/*
 * Maps how a sync run ended to the sentence shown to the user when the run was stopped, and to no
 * value when there is no such sentence; syncNow() in the workspace actions also uses the presence
 * of a value to decide whether to log a warning.
 */
#include "presentation/workspace/sync/sync_disposition_message.h"

namespace quillory {

std::optional<QString> syncStoppedMessage(SyncOrchestratorResultDisposition disposition)
{
    using Disposition = SyncOrchestratorResultDisposition;
    switch (disposition) {
    case Disposition::blockedLegal:
        return QStringLiteral("Legal terms must be accepted before syncing.");
    case Disposition::blockedAccountMismatch:
        return QStringLiteral("This local library belongs to another sync account.");
    case Disposition::blockedRestoreInProgress:
        return QStringLiteral("A library restore is still running. Sync continues once it has finished.");
    case Disposition::blockedNotConfigured:
        return QStringLiteral("Sync is not configured or authenticated.");
    case Disposition::failed:
        return QStringLiteral("Sync is unavailable right now. Check your connection and try again.");
    // Listed without a default label, so that a compiler warning on unhandled enum values can
    // point here.
    case Disposition::synced:
    case Disposition::noOp:
    case Disposition::pulledCloudLibrary:
    case Disposition::promotedLocalLibrary:
    case Disposition::needsSourceChoice:
    case Disposition::needsSyncRecovery:
        break;
    }
    return std::nullopt;
}

} // namespace quillory
