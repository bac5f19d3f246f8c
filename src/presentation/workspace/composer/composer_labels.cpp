/*
 * Builds badge texts from optional values, taking the first one present and falling back to fixed
 * defaults.
 */
#include "presentation/workspace/composer/composer_labels.h"

#include "core/utils/time_utils.h"

namespace quillory::composer_labels {

QString updatedLabel(std::optional<qint64> rowUpdatedAtMs, bool isPersisted, qint64 nowMs)
{
    if (rowUpdatedAtMs) {
        return time_utils::formatRelativeTime(*rowUpdatedAtMs, nowMs);
    }
    return isPersisted ? QStringLiteral("just now") : QStringLiteral("Not saved");
}

QString versionLabel(std::optional<qint64> rowVersionNumber, std::optional<qint64> originalVersionNumber)
{
    // Row 3 over original 2 gives v3, no row gives v2, and neither gives v0.
    return QStringLiteral("v") + QString::number(rowVersionNumber.value_or(originalVersionNumber.value_or(0)));
}

} // namespace quillory::composer_labels
