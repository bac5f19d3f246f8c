/*
 * Picks the wording for a failed write: lack of space first, then the system's error text, then a
 * general sentence.
 */
#include "infrastructure/storage/write_failure_cause.h"

#include <QStorageInfo>

#include <cerrno>
#include <cstring>

namespace quillory {

QString WriteFailureCause::describe(const QString& folder, int errorNumber)
{
    const QStorageInfo storage(folder);
    // A used-up quota (EDQUOT) counts as a full disk, and low free space outweighs the error
    // number.
    const bool full = errorNumber == ENOSPC || errorNumber == EDQUOT ||
                      (storage.isValid() && storage.bytesAvailable() < kNearlyFullBytes);
    if (full) {
        return QStringLiteral("there is not enough space in %1").arg(folder);
    }
    if (errorNumber != 0) {
        QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
        if (!text.isEmpty()) {
            text[0] = text[0].toLower();
        }
        return text;
    }
    return QStringLiteral("the data could not be written to %1").arg(folder);
}

} // namespace quillory
