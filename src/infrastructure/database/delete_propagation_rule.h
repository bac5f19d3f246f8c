#pragma once

#include <QString>

namespace quillory {

// Deleting rows of `fromTable` may delete rows of `toTable` (an ON DELETE CASCADE reference), so
// the watchers of `toTable` must hear about it as well.
struct DeletePropagationRule {
    QString fromTable;
    QString toTable;

    friend bool operator==(const DeletePropagationRule&, const DeletePropagationRule&) = default;
};

} // namespace quillory
