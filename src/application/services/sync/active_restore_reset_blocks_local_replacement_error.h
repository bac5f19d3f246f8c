#pragma once

#include "core/quillory_error.h"

namespace quillory {

// A restore/reset is under way, so nothing may replace or empty the local library.
class ActiveRestoreResetBlocksLocalReplacementError : public QuilloryError {
public:
    ActiveRestoreResetBlocksLocalReplacementError(const QString& operation, const QString& phase)
        : QuilloryError(operation + QStringLiteral(" is blocked while restore/reset phase ") + phase +
                        QStringLiteral(" is active."))
    {
    }
};

} // namespace quillory
