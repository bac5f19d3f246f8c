/*
 * Draws snippet cards and handles the pointer on them without creating a widget per card.
 * Painting, size hints, tooltips and clicks each compute a fresh SnippetLibraryCardLayout from the
 * model's roles, the width and the font, so they agree on where a part lies as long as they get
 * the same width and font. The layout counts from the card's own corner: painting shifts the
 * painter there, and hit tests subtract the item's corner from the pointer's position. A click on
 * a part leaves as partClicked with the snippet's id.
 */
#include "presentation/workspace/composer/snippet_library_card_delegate.h"

#include "application/workspace/snippet_library_list_model.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace quillory {
namespace {

using Role = SnippetLibraryListModel::Role;

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

void paintPill(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& outline = QColor())
{
    // The default outline is an invalid QColor, which means no border.
    painter.setPen(outline.isValid() ? QPen(outline, 1) : Qt::NoPen);
    painter.setBrush(fill);
    // Low boxes get fully round ends and taller ones a corner of 8: a height of 12 gives radius 6,
    // a height of 24 gives 8.
    const qreal radius = std::min(box.height() / 2, 8.0);
    // The inset of half a pixel keeps the one-pixel border inside the box, since a pen is centred
    // on its path.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

QString tooltipFor(SnippetLibraryCardLayout::Part part, const QString& title)
{
    // The titles of insert and insertAndClose serve twice: paint() uses them as the button labels.
    switch (part) {
    case SnippetLibraryCardLayout::Part::remove:
        return QStringLiteral("Delete ") + title;
    case SnippetLibraryCardLayout::Part::edit:
        return QStringLiteral("Edit");
    case SnippetLibraryCardLayout::Part::insert:
        return SnippetLibraryCardLayout::kInsertText;
    case SnippetLibraryCardLayout::Part::insertAndClose:
        return SnippetLibraryCardLayout::kInsertAndCloseText;
    }
    return {};
}

} // namespace

SnippetLibraryCardDelegate::SnippetLibraryCardDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

SnippetLibraryCardLayout SnippetLibraryCardDelegate::layoutFor(const QModelIndex& index, int width, const QFont& font)
{
    // Nothing is cached, so a changed title, preview or font counts from the next call on.
    return SnippetLibraryCardLayout(
        {
            .title = index.data(Role::titleRole).toString(),
            .preview = index.data(Role::previewRole).toString(),
            .usesText = index.data(Role::usesTextRole).toString(),
            .includedInNewTasks = index.data(Role::includedInNewTasksRole).toBool(),
        },
        width, font);
}

QRect SnippetLibraryCardDelegate::partRect(const QModelIndex& index, const QRect& itemRect, const QFont& font,
                                           Part part)
{
    // Only the width of itemRect shapes the layout; its corner moves the result into the
    // coordinates itemRect is given in.
    return layoutFor(index, itemRect.width(), font).part(part).translated(itemRect.topLeft());
}

QSize SnippetLibraryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Cards take the list's whole width; their height follows from it.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The option's own rectangle serves only when no item view comes with it. The height holds
    // just for this width and font, so a resized list needs new hints.
    const int width = view != nullptr ? view->viewport()->width() : option.rect.width();
    return {width, layoutFor(index, width, option.font).height()};
}

void SnippetLibraryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const SnippetLibraryCardLayout layout = layoutFor(index, option.rect.width(), option.font);
    const QPalette& palette = option.palette;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QFont small = SnippetLibraryCardLayout::smallFont(option.font);

    painter->save();
    // From here on the card's corner is 0, 0, as the layout expects; the outer restore() undoes
    // this for the next item.
    painter->translate(option.rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setPen(QPen(withAlpha(palette.color(QPalette::Mid), 110), 1));
    painter->setBrush(palette.color(QPalette::Base));
    painter->drawRoundedRect(QRectF(layout.card()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const QString title = index.data(Role::titleRole).toString();
    // The font has to be set before the text is shortened, because elidedText() measures with the
    // painter's current font.
    painter->setFont(SnippetLibraryCardLayout::titleFont(option.font));
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(layout.title(), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, layout.title().width()));

    painter->setFont(option.font);
    paintPill(*painter, layout.part(Part::edit), Qt::transparent, withAlpha(palette.color(QPalette::Mid), 140));
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(layout.part(Part::edit), Qt::AlignCenter, QStringLiteral("\u270E"));

    painter->setFont(small);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(layout.preview(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      index.data(Role::previewRole).toString());

    // The badges give way to the buttons on a narrow card.
    painter->save();
    // The clip ends 6 pixels before the insert button: with the button at x 200, nothing is drawn
    // from x 194 on. The inner save() and restore() confine it to the badges; otherwise the
    // buttons below would be cut away too.
    painter->setClipRect(QRect(0, 0, layout.part(Part::insert).left() - 6, layout.card().height()));
    paintPill(*painter, layout.usesBadge(), withAlpha(palette.color(QPalette::Mid), 60));
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(layout.usesBadge(), Qt::AlignCenter, index.data(Role::usesTextRole).toString());
    if (const std::optional<QRect> included = layout.includedBadge()) {
        paintPill(*painter, *included, palette.color(QPalette::Highlight));
        painter->setPen(palette.color(QPalette::HighlightedText));
        painter->drawText(*included, Qt::AlignCenter, SnippetLibraryCardLayout::kIncludedText);
    }
    painter->restore();

    painter->setFont(option.font);
    for (const Part button : {Part::insert, Part::insertAndClose}) {
        paintPill(*painter, layout.part(button), withAlpha(palette.color(QPalette::Highlight), 45));
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(layout.part(button), Qt::AlignCenter, tooltipFor(button, title));
    }

    // Drawn last, the delete button lies over whatever it overlaps on the card.
    if (hovered) {
        const QRectF remove = layout.part(Part::remove);
        painter->setPen(QPen(withAlpha(palette.color(QPalette::Mid), 160), 1));
        painter->setBrush(palette.color(QPalette::Button));
        painter->drawEllipse(remove.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(QPen(palette.color(QPalette::ButtonText), 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = remove.center();
        painter->drawLine(centre - QPointF(5, 0), centre + QPointF(5, 0));
    }
    painter->restore();
}

std::optional<SnippetLibraryCardDelegate::Part>
SnippetLibraryCardDelegate::partUnder(const QPoint& position, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // The delete button shows while the pointer is over its card, and so it is under any click.
    return layoutFor(index, option.rect.width(), option.font).partAt(position - option.rect.topLeft());
}

bool SnippetLibraryCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress &&
        event->type() != QEvent::MouseButtonDblClick) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const std::optional<Part> part = partUnder(mouse->position().toPoint(), option, index);
    // Clicks beside the parts, and those with another mouse button, take the usual way through the
    // base class.
    if (!part || mouse->button() != Qt::LeftButton) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    // Press and double click are consumed silently, so one ordinary click is reported once, on its
    // release.
    if (event->type() == QEvent::MouseButtonRelease) {
        emit partClicked(index.data(Role::idRole).toString(), *part);
    }
    // The press and a double click on a button belong to it, not to the list's selection.
    return true;
}

bool SnippetLibraryCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        if (const std::optional<Part> part = partUnder(event->pos(), option, index)) {
            QToolTip::showText(event->globalPos(), tooltipFor(*part, index.data(Role::titleRole).toString()), view);
            return true;
        }
        // Away from the parts a tip still showing from a button is taken down, and returning true
        // keeps the base class from showing one of its own.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace quillory
