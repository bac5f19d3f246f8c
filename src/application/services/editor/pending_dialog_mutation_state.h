#pragma once

#include "domain/records/pending_mutations_table.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillory {

// What a prompt's outbox already carries, read before its sync checkpoint so that a checkpoint
// leaves out the values a still-pending mutation will send anyway.
struct PendingDialogMutationState {
    bool hasPendingDelete = false;
    bool hasPendingCreate = false;
    // The value of the last pending mutation that carries the field.
    bool hasStatus = false;
    std::optional<QString> status;
    bool hasDraftText = false;
    std::optional<QString> draftText;

    // `mutations` in enqueue order, of every status. A delete tells only that it is there; a
    // payload that is not a JSON object is skipped.
    static PendingDialogMutationState fromMutations(const std::vector<PendingMutation>& mutations);
};

} // namespace quillory
