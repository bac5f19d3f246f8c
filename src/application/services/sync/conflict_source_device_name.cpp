#include "application/services/sync/conflict_source_device_name.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

std::optional<QString> normalizeConflictSourceDeviceName(const QString& name)
{
    const QString trimmed = TextNormalizer::trim(name);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (trimmed.size() <= kMaxConflictSourceDeviceNameLength) {
        return trimmed;
    }
    // A cut after the first half of a surrogate pair would leave half a character behind.
    const int keep = trimmed.at(kMaxConflictSourceDeviceNameLength - 1).isHighSurrogate()
                         ? kMaxConflictSourceDeviceNameLength - 1
                         : kMaxConflictSourceDeviceNameLength;
    return trimmed.left(keep);
}

} // namespace quillory
