/*
 * Builds and edits the list of status and colour pairs. fromMap walks the canonical status order,
 * so palettes hold the same codes in the same order whatever the map held, and equality can
 * compare the lists directly. Edits change a copy and return it as a new palette.
 */
#include "application/services/status_colors/status_color_palette.h"

#include "core/dialog_status.h"

#include <algorithm>

namespace quillory {
namespace {

quint32 opaque(qint64 color)
{
    // The cast keeps the low 32 bits, then the alpha byte is forced to FF: 0x00123456 becomes
    // 0xFF123456, and -1 becomes 0xFFFFFFFF.
    return (static_cast<quint32>(color) & 0x00FFFFFFu) | 0xFF000000u;
}

} // namespace

StatusColorPalette StatusColorPalette::fromMap(const std::map<QString, qint64>& colors)
{
    Entries entries;
    for (const auto& status : DialogStatus::canonicalOrder()) {
        const auto it = colors.find(status);
        entries.emplace_back(status, it == colors.end() ? DialogStatus::colorOf(status) : opaque(it->second));
    }
    return StatusColorPalette(std::move(entries));
}

StatusColorPalette StatusColorPalette::defaults()
{
    return fromMap({});
}

quint32 StatusColorPalette::accentHexOf(const QString& status) const
{
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == status; });
    return it == entries_.end() ? DialogStatus::colorOf(status) : it->second;
}

bool StatusColorPalette::usesDefaultColor(const QString& status) const
{
    // Compares colours, not origin: a status set by hand to its default colour counts as default.
    return accentHexOf(status) == DialogStatus::colorOf(status);
}

bool StatusColorPalette::isDefault() const
{
    return std::all_of(entries_.begin(), entries_.end(),
                       [this](const auto& entry) { return usesDefaultColor(entry.first); });
}

StatusColorPalette StatusColorPalette::copyWithStatus(const QString& status, qint64 color) const
{
    auto entries = entries_;
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == status; });
    if (it == entries.end()) {
        return *this;
    }
    it->second = opaque(color);
    return StatusColorPalette(std::move(entries));
}

StatusColorPalette StatusColorPalette::resetStatus(const QString& status) const
{
    // A code the palette does not hold leaves it unchanged, as in copyWithStatus.
    return copyWithStatus(status, DialogStatus::colorOf(status));
}

} // namespace quillory
