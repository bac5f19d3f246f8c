#pragma once

#include "application/services/sync/manual_sync_outcome.h"
#include "presentation/toast/app_toast_tone.h"

#include <QString>

namespace quillory {

// The one toast that tells how a "Sync now" ended: its text, made from the
// first rule that applies, and its tone (success only when something synced).
class ManualSyncOutcomeMessage {
public:
    ManualSyncOutcomeMessage() = delete;

    static QString text(const ManualSyncOutcome& outcome);
    static AppToastTone tone(const ManualSyncOutcome& outcome);
    // Whether the outcome waits for the user's decision (a source choice or a
    // recovery), which the library resolution dialog asks for instead of a toast.
    static bool needsSourceChoice(const ManualSyncOutcome& outcome);
    static bool needsRecovery(const ManualSyncOutcome& outcome);

    // "You're up to date.", "Synced 1 local change and 3 remote changes." and the
    // like.
    static QString clean(qint64 local, qint64 remote);
    // "Sync finished.", "Sync finished with 2 local changes synced and 5 remote
    // changes pulled."
    static QString finished(qint64 local, qint64 remote);
    // "Preserved 2 local conflicts as new copies."; empty below 1.
    static QString autoHandled(qint64 count);
};

} // namespace quillory
