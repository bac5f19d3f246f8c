#pragma once

#include "infrastructure/network/sync/sync_state_restore_info.h"
#include "infrastructure/network/sync/sync_visible_entity_counts.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// The server's sync state of the signed-in account.
struct SyncStateBootstrapResponse {
    QString activeGenerationId;
    std::optional<qint64> latestCommitId;
    bool isPristine = false;
    bool hasCloudHistory = false;
    SyncVisibleEntityCounts visibleCounts;
    SyncStateRestoreInfo restore;
    QString requiredAction;

    bool operator==(const SyncStateBootstrapResponse&) const = default;

    // A pristine cloud library has data only when it has history; any other has data.
    bool cloudLibraryHasData() const { return isPristine ? hasCloudHistory : true; }

    static SyncStateBootstrapResponse fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
