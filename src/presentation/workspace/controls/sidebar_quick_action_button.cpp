/*
 * Gives a symbol button the size, focus and painting of the quick-action row; it stretches in
 * width and keeps its height.
 */
#include "presentation/workspace/controls/sidebar_quick_action_button.h"

#include <QPainter>

namespace quillory {

SidebarQuickActionButton::SidebarQuickActionButton(SymbolPainter symbol, QWidget* parent)
    : SymbolButton(std::move(symbol), parent)
{
    // Reached with Tab only, so a click does not take the focus from where the user was typing.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarQuickActionButton::setDescription(const QString& text)
{
    setToolTip(text);
    setAccessibleName(text);
}

QSize SidebarQuickActionButton::sizeHint() const
{
    return {36, 32};
}

void SidebarQuickActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The surface goes first: it lies under the symbol and returns the colour to draw it in.
    const QColor foreground = paintSurface(painter);
    paintSymbol(painter, QRectF(rect()), foreground);
}

} // namespace quillory
