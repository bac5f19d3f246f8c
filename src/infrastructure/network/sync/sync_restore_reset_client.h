/*
 * Declares the asynchronous steps that replace the cloud library, as an interface its users can
 * hold without knowing the transport. The start takes neither a restore id nor a generation id,
 * while upload and completion need both, so it has to come first. Arguments are taken by value,
 * which lets a coroutine keep them across its suspensions.
 */
#pragma once

#include "infrastructure/network/sync/restore_reset_complete_response.h"
#include "infrastructure/network/sync/restore_reset_start_response.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"
#include "infrastructure/network/sync/sync_push_mutation_result.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillory {

// Carries a restore/reset of the cloud library: its start, the chunks of the baseline and its
// completion.
class SyncRestoreResetClient {
public:
    virtual ~SyncRestoreResetClient() = default;
    // The two optional texts have the same type and stand in the opposite order to
    // SyncRequestBodies::restoreStart, so swapping them by mistake still compiles.
    virtual QCoro::Task<RestoreResetStartResponse> startRestore(std::optional<QString> backupCreatedAt,
                                                                std::optional<QString> backupFingerprint,
                                                                QString clientRestoreId, QString deviceId,
                                                                nlohmann::ordered_json expectedCounts) = 0;
    virtual QCoro::Task<std::vector<SyncPushMutationResult>>
    uploadBaseline(QString deviceId, std::vector<SyncPushMutationRequest> mutations, QString restoreId,
                   QString syncGenerationId) = 0;
    virtual QCoro::Task<RestoreResetCompleteResponse> completeRestore(QString deviceId, QString restoreId,
                                                                      QString syncGenerationId) = 0;
};

} // namespace quillory
