#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// Whether a restore/reset of the cloud library is running.
struct SyncStateRestoreInfo {
    QString status;
    std::optional<QString> restoreId;

    bool operator==(const SyncStateRestoreInfo&) const = default;

    // Every status but "NONE" and "COMPLETED" (trimmed, any case), the empty one included.
    bool isInProgress() const;

    static SyncStateRestoreInfo fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
