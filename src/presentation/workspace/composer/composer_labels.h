#pragma once

#include <QString>

#include <optional>

namespace quillory {

// The composer's two meta badges.
namespace composer_labels {

// The stored prompt's age; without a stored row "just now" once the editor says the prompt is
// stored, else "Not saved".
QString updatedLabel(std::optional<qint64> rowUpdatedAtMs, bool isPersisted, qint64 nowMs);
// "v" and the stored version number, else the one the prompt opened with, else 0.
QString versionLabel(std::optional<qint64> rowVersionNumber, std::optional<qint64> originalVersionNumber);

} // namespace composer_labels
} // namespace quillory
