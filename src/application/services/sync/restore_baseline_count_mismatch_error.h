#pragma once

#include "core/quillory_error.h"

namespace quillory {

// The library no longer holds what the restore/reset marker says it held, so it cannot be taken as
// the baseline the server already accepted.
class RestoreBaselineCountMismatchError : public StateError {
public:
    explicit RestoreBaselineCountMismatchError(const QString& key)
        : StateError(QStringLiteral("completed restore local baseline count mismatch for ") + key + QStringLiteral("."))
    {
    }
};

} // namespace quillory
