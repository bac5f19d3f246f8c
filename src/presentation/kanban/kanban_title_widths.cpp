#include "presentation/kanban/kanban_title_widths.h"

#include <QFontMetrics>

namespace quillory {

int KanbanTitleWidths::advance(const QFont& font, const QString& title)
{
    QHash<QString, int>& widths = byFont_[font.key()];
    auto found = widths.constFind(title);
    if (found == widths.constEnd()) {
        found = widths.insert(title, QFontMetrics(font).horizontalAdvance(title));
    }
    return *found;
}

} // namespace quillory
