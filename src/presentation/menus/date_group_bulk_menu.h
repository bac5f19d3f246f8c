#pragma once

#include "presentation/dialogs/closed_result.h"

#include <QPoint>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace quillory {

class AnchoredDropdownSurface;

enum class DateGroupBulkMenuSelection { expandAll, collapseAll };

// "Expand all dates" and "Collapse all dates" at the pointer, for lists grouped by day or section.
class DateGroupBulkMenu {
public:
    struct Texts {
        QString itemKeyPrefix;
        QString menuKey;
        QString expandLabel = QStringLiteral("Expand all dates");
        QString collapseLabel = QStringLiteral("Collapse all dates");
    };

    DateGroupBulkMenu() = delete;

    // The texts the sidebar's completed days use.
    static Texts sidebarDoneDays();
    // `position` in the coordinates of `context`'s window; none when there is no window to open in.
    static AnchoredDropdownSurface* show(QWidget* context, const QPoint& position, const Texts& texts);
    static std::optional<DateGroupBulkMenuSelection> selectionOf(const std::optional<QVariant>& value);
};

} // namespace quillory
