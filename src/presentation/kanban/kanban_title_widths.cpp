#include "presentation/kanban/kanban_title_widths.h"

#include <QFontMetrics>

namespace quillory {

QHash<QString, int>& KanbanTitleWidths::widthsFor(const QFont& font)
{
    if (lastWidths_ == nullptr || font != lastFont_) {
        // Only this lookup adds to byFont_, so the pointer kept stays valid until the next one.
        lastWidths_ = &byFont_[font.key()];
        lastFont_ = font;
    }
    return *lastWidths_;
}

int KanbanTitleWidths::advance(const QFont& font, const QString& title)
{
    QHash<QString, int>& widths = widthsFor(font);
    auto found = widths.constFind(title);
    if (found == widths.constEnd()) {
        found = widths.insert(title, QFontMetrics(font).horizontalAdvance(title));
    }
    return *found;
}

} // namespace quillory
