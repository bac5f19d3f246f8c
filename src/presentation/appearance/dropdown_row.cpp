/*
 * Wraps a view as one row of a dropdown and handles focus, hover, keys and clicks for it. A click
 * or an activation key ends in the activated signal, and whoever connects to it decides what
 * happens. Up and Down hand the focus to a neighbouring row, whose focus handler then scrolls it
 * towards the middle of the menu.
 */
#include "presentation/appearance/dropdown_row.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "application/services/theme/app_color_math.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace quillory {

DropdownRow::DropdownRow(QWidget* view, int horizontalPadding, int verticalPadding, qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , view_(view)
    , cornerRadius_(cornerRadius)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    AccessibleTraits::setRole(*this, QAccessible::MenuItem);
    // The row reads as what its view says of itself, directly or through the part of it that
    // draws the text (a swatch beside a painted label). A row showing a check reads as checked;
    // AnchoredDropdownMenu marks the others of a choice.
    QList<QWidget*> parts{view};
    // The view comes first in the list, so its own name and state win over those of its
    // descendants. They are read once, here, so the view must have them set before it is wrapped.
    parts += view->findChildren<QWidget*>();
    for (const QWidget* part : parts) {
        if (accessibleName().isEmpty() && !part->accessibleName().isEmpty()) {
            setAccessibleName(part->accessibleName());
        }
        // An explicit "unchecked" counts as an answer too: the first part that states either one
        // decides.
        if (const std::optional<bool> checked = AccessibleTraits::checked(*part);
            checked && !AccessibleTraits::checked(*this)) {
            AccessibleTraits::setChecked(*this, *checked);
        }
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->addWidget(view_);
    // Hovers and clicks then land on the row itself, which makes the view and its margins a single
    // target.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DropdownRow::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void DropdownRow::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void DropdownRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    // After the current frame, and only while the menu is still open: centre the row.
    QTimer::singleShot(0, this, [self = QPointer<DropdownRow>(this)] {
        AnchoredDropdownSurface* surface = self != nullptr ? AnchoredDropdownSurface::of(self) : nullptr;
        // Running quickly through several rows queues one call for each; the focus check lets just
        // the row that still has it scroll.
        if (surface == nullptr || surface->isClosed() || !self->hasFocus()) {
            return;
        }
        QScrollArea* scroll = surface->scrollArea();
        // Half the spare height on both sides centres the row: a 420 px viewport and a 56 px row
        // give 182. A row taller than the viewport gets 0, and near the ends of the list the
        // scroll range stops it short of the middle.
        const int margin = std::max(0, (scroll->viewport()->height() - self->height()) / 2);
        scroll->ensureWidgetVisible(self, 0, margin);
    });
}

void DropdownRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void DropdownRow::keyPressEvent(QKeyEvent* event)
{
    // Keypad keys carry KeypadModifier and must work like the plain ones. With Shift, Ctrl or Alt
    // held, the key goes to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Down:
            // The key is used up even when there is no further row, so it does not go on to the
            // scroll area.
            moveFocus(1);
            return;
        case Qt::Key_Up:
            moveFocus(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit activated();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void DropdownRow::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores a press by default and would let it travel on to the parents.
    event->accept();
}

void DropdownRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
    }
}

void DropdownRow::paintEvent(QPaintEvent*)
{
    if (!hovered_ && !hasFocus()) {
        return;
    }
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    // Focus wins over hover, so a row with both shows the stronger colour.
    const QColor fill = hasFocus() ? theme.tokens.strongSelectionSurface : theme.tokens.subtleSelectionSurface;
    AppSurfacePainter::paintSurface(painter, rect(), cornerRadius_, fill);
}

void DropdownRow::moveFocus(int step)
{
    AnchoredDropdownSurface* surface = AnchoredDropdownSurface::of(this);
    // Outside a dropdown surface the row searches its parent's descendants, so there it needs a
    // parent.
    QWidget* root = surface != nullptr ? surface->surface() : parentWidget();
    QList<DropdownRow*> rows;
    for (DropdownRow* row : root->findChildren<DropdownRow*>()) {
        // Rows inside a hidden container are left out, as they cannot take the focus. The order is
        // that of the widget tree, not of the screen, so rows must be added from top to bottom.
        if (row->isVisibleTo(root)) {
            rows.append(row);
        }
    }
    const qsizetype at = rows.indexOf(this);
    const qsizetype next = at + step;
    // The focus does not wrap: with three rows, Down on index 2 gives 3 and nothing moves. The
    // check on at covers a row missing from the list, where -1 + 1 would otherwise jump to the
    // first row.
    if (at >= 0 && next >= 0 && next < rows.size()) {
        rows[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

} // namespace quillory
