#pragma once

#include "core/quillory_error.h"

namespace quillory {

// An active restore/reset marker in a phase no run knows how to take up.
class UnsupportedRestoreResetPhaseException : public QuilloryError {
public:
    explicit UnsupportedRestoreResetPhaseException(const QString& phase)
        : QuilloryError(QStringLiteral("unsupported active restore reset phase: ") + phase + QStringLiteral("."))
        , phase_(phase)
    {
    }

    const QString& phase() const { return phase_; }

private:
    QString phase_;
};

} // namespace quillory
