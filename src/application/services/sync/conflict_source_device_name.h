#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The longest device name a conflict copy carries, in UTF-16 code units.
inline constexpr int kMaxConflictSourceDeviceNameLength = 255;

// The device name as conflict copies and their fork jobs store it: trimmed, cut to
// kMaxConflictSourceDeviceNameLength units without splitting a surrogate pair; none when blank.
std::optional<QString> normalizeConflictSourceDeviceName(const QString& name);

} // namespace quillory
