/*
 * Draws a picture through the painter function it was given, which must be callable, and reads the
 * hint colour at each paint, so a palette change needs no stored colour updated.
 */
#include "presentation/kanban/kanban_state_symbol.h"

#include <QPainter>

namespace quillory {

KanbanStateSymbol::KanbanStateSymbol(SymbolButton::SymbolPainter symbol, int size, QWidget* parent)
    : QWidget(parent)
    , symbol_(std::move(symbol))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void KanbanStateSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol_(painter, QRectF(rect()), palette().color(QPalette::PlaceholderText));
}

} // namespace quillory
