#pragma once

#include "application/services/sync/local_library_sync_content_summary.h"
#include "infrastructure/network/sync/sync_state_bootstrap_response.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillory {

// What sync waits for: the user must choose which library wins, or the local generation must be
// repaired.
enum class SyncResolutionStateReason { sourceChoice, syncRecovery };

// The one decision sync waits for, for the account that was signed in and the binding the library
// had when a run asked for it. Texts are trimmed; a blank text is absent.
struct SyncResolutionState {
    SyncResolutionStateReason reason = SyncResolutionStateReason::sourceChoice;
    QString accountId;
    std::optional<QString> userEmail;
    std::optional<QString> boundAccountId;
    // The local counts and the server's state of the run that asked, for the dialog's figures.
    std::optional<LocalLibrarySyncContentSummary> localContent;
    std::optional<SyncStateBootstrapResponse> state;
    // In UTC. A later run that asks again for the same account and binding keeps firstSeenAt.
    QDateTime firstSeenAt;
    QDateTime updatedAt;

    friend bool operator==(const SyncResolutionState&, const SyncResolutionState&) = default;
};

} // namespace quillory
