#include "presentation/kanban/kanban_toolbar_menu_button.h"

#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillory {
namespace {

// The symbol's room and gap before the label, and the gap, arrow and room after it.
constexpr int kLabelLeft = 12 + 16 + 8;
constexpr int kLabelRightRoom = 6 + 16 + 12;

} // namespace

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
    // Symbol, label, arrow, with room around them. The label's width is rounded up, as the
    // ellipsis goes by its exact width.
    const int label = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {kLabelLeft + label + kLabelRightRoom, 36};
}

QRectF KanbanToolbarMenuButton::labelBox() const
{
    return {qreal(kLabelLeft), 0, qreal(width() - kLabelLeft - kLabelRightRoom), qreal(height())};
}

QString KanbanToolbarMenuButton::shownText() const
{
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, labelBox().width());
}

void KanbanToolbarMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = paintSurface(painter);
    const QRectF box = rect();
    paintSymbol(painter, QRectF(12, box.center().y() - 8, 16, 16), foreground);
    const QRectF arrow(box.right() - 12 - 16, box.center().y() - 8, 16, 16);
    QuickActionSymbols::arrow(painter, arrow, foreground, menuOpen_);
    painter.setPen(foreground);
    painter.drawText(labelBox(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace quillory
