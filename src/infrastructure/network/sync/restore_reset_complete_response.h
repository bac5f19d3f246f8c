#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quillory {

// The server's answer to the completion of a restore/reset: the generation now active.
struct RestoreResetCompleteResponse {
    QString syncGenerationId;

    bool operator==(const RestoreResetCompleteResponse&) const = default;

    static RestoreResetCompleteResponse fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
