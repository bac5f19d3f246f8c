#include "presentation/kanban/kanban_toolbar_menu_button.h"

#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QPainter>

namespace quillory {

KanbanToolbarMenuButton::KanbanToolbarMenuButton(SymbolPainter symbol, QWidget* parent)
    : SymbolButton(std::move(symbol), parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void KanbanToolbarMenuButton::setMenuOpen(bool open)
{
    if (open != menuOpen_) {
        menuOpen_ = open;
        update();
    }
}

QSize KanbanToolbarMenuButton::sizeHint() const
{
    // Symbol, label, arrow, with room around them.
    return {12 + 16 + 8 + fontMetrics().horizontalAdvance(text()) + 6 + 16 + 12, 36};
}

void KanbanToolbarMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = paintSurface(painter);
    const QRectF box = rect();
    paintSymbol(painter, QRectF(12, box.center().y() - 8, 16, 16), foreground);
    const QRectF arrow(box.right() - 12 - 16, box.center().y() - 8, 16, 16);
    QuickActionSymbols::arrow(painter, arrow, foreground, menuOpen_);
    const QRectF label(12 + 16 + 8, 0, arrow.left() - 6 - (12 + 16 + 8), box.height());
    painter.setPen(foreground);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
}

} // namespace quillory
