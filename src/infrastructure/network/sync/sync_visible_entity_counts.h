#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quillory {

// The numbers of visible projects, tasks, prompts and snippets in the cloud library.
struct SyncVisibleEntityCounts {
    qint64 projects = 0;
    qint64 conversations = 0;
    qint64 dialogs = 0;
    qint64 snippets = 0;

    bool operator==(const SyncVisibleEntityCounts&) const = default;

    static SyncVisibleEntityCounts fromJson(const nlohmann::ordered_json& json);
};

} // namespace quillory
