#pragma once

#include <QString>

namespace quillory {

// The durable record that the local library must be pushed to the cloud as a fresh start, and
// how far that has come.
struct RestoreResetMarker {
    bool restoreResetRequired = false;
    QString clientRestoreId;
    QString phase;

    // Still to be carried through: required, and neither completed nor failed.
    bool isActive() const
    {
        return restoreResetRequired && phase != QLatin1String("COMPLETED") && phase != QLatin1String("FAILED");
    }
};

} // namespace quillory
