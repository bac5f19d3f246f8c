#pragma once

#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"

#include <nlohmann/json.hpp>

namespace quillory {

// The changed fields of a create mutation of a task or a prompt, in the protocol's key order, for
// the places that upload whole entities (conflict copies, restore baselines).
class SyncEntityCreateFields {
public:
    SyncEntityCreateFields() = delete;

    // `title` and `projectId` as the caller sends them; the six conflict keys only when asked for.
    static nlohmann::ordered_json conversation(const Conversation& conversation, const QString& title,
                                               nlohmann::ordered_json projectId, bool withConflictKeys);
    static nlohmann::ordered_json dialog(const Dialog& dialog);
};

} // namespace quillory
