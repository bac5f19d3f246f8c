#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillory {

// A request for the change feed after a commit.
struct SyncPullRequest {
    static constexpr qint64 protocolVersion = 2;

    qint64 afterCommitId = 0;
    qint64 limit = 200;
    std::optional<QString> syncGenerationId;

    bool operator==(const SyncPullRequest&) const = default;

    // "afterCommitId", "limit", "syncProtocolVersion", then "syncGenerationId" only when there is one.
    nlohmann::ordered_json toJson() const;
};

} // namespace quillory
