#pragma once

#include "infrastructure/network/sync/sync_pull_request.h"
#include "infrastructure/network/sync/sync_push_mutation_request.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace quillory {

// The JSON texts the sync clients send, keys in the protocol's order, written straight from the
// records (the mutations' changed fields are the only documents dumped).
class SyncRequestBodies {
public:
    static constexpr qint64 protocolVersion = 2;

    static QByteArray push(const std::vector<SyncPushMutationRequest>& mutations, const QString& syncGenerationId);
    static QByteArray pull(const SyncPullRequest& request);
    static QByteArray restoreStart(const QString& clientRestoreId, const QString& deviceId,
                                   const nlohmann::ordered_json& expectedCounts,
                                   const std::optional<QString>& backupFingerprint,
                                   const std::optional<QString>& backupCreatedAt);
    static QByteArray baseline(const QString& syncGenerationId, const QString& deviceId,
                               const std::vector<SyncPushMutationRequest>& mutations);
    static QByteArray restoreComplete(const QString& syncGenerationId, const QString& deviceId);
};

} // namespace quillory
