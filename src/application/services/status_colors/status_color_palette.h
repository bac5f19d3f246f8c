#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

namespace quillory {

// The user's accent colour per prompt status: always exactly the five status codes, in the order
// DRAFT, OPEN, EXECUTING, DONE, REJECTED, each an opaque 32-bit ARGB colour.
class StatusColorPalette {
public:
    using Entries = std::vector<std::pair<QString, quint32>>;

    // For each of the five codes the map's colour when present, else the default; colours are made
    // opaque and codes other than the five are dropped.
    static StatusColorPalette fromMap(const std::map<QString, qint64>& colors);
    static StatusColorPalette defaults();

    // The palette's colour for a code; for a code it does not hold, the status default.
    quint32 accentHexOf(const QString& status) const;
    bool usesDefaultColor(const QString& status) const;
    bool isDefault() const;

    // The palette with one of the five codes recoloured (made opaque); unchanged for other codes.
    StatusColorPalette copyWithStatus(const QString& status, qint64 color) const;
    StatusColorPalette resetStatus(const QString& status) const;

    // Code and colour pairs in palette order, for writing as JSON.
    const Entries& entries() const { return entries_; }

    bool operator==(const StatusColorPalette&) const = default;

private:
    explicit StatusColorPalette(Entries entries)
        : entries_(std::move(entries))
    {
    }

    Entries entries_;
};

} // namespace quillory
