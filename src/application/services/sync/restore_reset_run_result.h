#pragma once

#include <QString>

#include <optional>

namespace quillory {

// What a restore/reset run did: whether it completed (or finished an earlier, half-done) restore,
// and the sync generation the library follows afterwards.
struct RestoreResetRunResult {
    bool performed = false;
    std::optional<QString> syncGenerationId;

    static RestoreResetRunResult notPerformed() { return {}; }

    bool operator==(const RestoreResetRunResult&) const = default;
};

} // namespace quillory
