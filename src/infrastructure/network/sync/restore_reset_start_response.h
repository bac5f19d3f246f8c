#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quillory {

// The server's answer to the start of a restore/reset.
struct RestoreResetStartResponse {
    QString restoreId;
    QString syncGenerationId;
    QString status;
    bool baselineUploadRequired = false;

    bool operator==(const RestoreResetStartResponse&) const = default;

    static RestoreResetStartResponse fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
