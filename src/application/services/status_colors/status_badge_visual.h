#pragma once

#include <QColor>
#include <QString>

namespace quillory {

struct AppThemeData;

// The colours of a prompt's status badge. Light themes keep each status's default colours; only
// the dark themes follow the user's palette.
struct StatusBadgeVisual {
    QColor background;
    QColor foreground;
    QColor border;

    static StatusBadgeVisual fromAccentHex(quint32 accent, const QString& status, const AppThemeData& theme);

    bool operator==(const StatusBadgeVisual&) const = default;
};

} // namespace quillory
