/*
 * Paints the timeline's rows and tells which part of a row lies under a point. Row sizes come from
 * the shared extents, and the card and notes layouts divide a row's rectangle using the same
 * metrics. Painting and hit testing both build their geometry through these layout methods, so a
 * part answers where it is drawn. The layouts and text objects are made anew for each call; state
 * such as the active dialog, the colours, the text selection and the attachment strip is read as
 * it stands at that moment.
 */
#include "presentation/workspace/timeline/dialog_timeline_delegate.h"

#include "application/workspace/pane/dialog_body_text.h"
#include "application/workspace/pane/dialog_prompt_display.h"
#include "application/workspace/pane/dialog_timeline_model.h"
#include "core/dialog_status.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/timeline/dialog_card_text_selection.h"
#include "presentation/workspace/timeline/dialog_prompt_preview.h"
#include "presentation/workspace/timeline/dialog_timeline_extents.h"
#include "presentation/workspace/timeline/notes_text_layout.h"
#include "presentation/workspace/timeline/timeline_icon.h"
#include "presentation/workspace/timeline/wrap_measurement.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillory {
namespace {

using Metrics = DialogTimelineLayoutMetrics;

// The kinds of kept surface pictures.
constexpr int kCardSurface = 1;
// The kind keeps a button picture's key apart from a card's even where both of their colours are
// equal.
constexpr int kCopyButtonSurface = 2;

// The index must be valid and come straight from a DialogTimelineModel: the cast is unchecked, so
// an index of a proxy model would be read as the wrong type.
const DialogTimelineEntry& entryOf(const QModelIndex& index)
{
    return static_cast<const DialogTimelineModel&>(*index.model()).at(index.row());
}

// Centres a square on a horizontal line: left 100, centre 30 and size 20 give a square from y 20
// to y 40. The header uses it to line up buttons of different sizes.
QRectF squareAt(qreal left, qreal centerY, qreal size)
{
    return {left, centerY - size / 2, size, size};
}

} // namespace

DialogTimelineDelegate::DialogTimelineDelegate(const DialogTimelineExtents& extents, QObject* parent)
    : QStyledItemDelegate(parent)
    , extents_(extents)
{
}

// The option is ignored, as the extents already hold the measured sizes. cardLayout adds up its
// heights from the same metrics, and the two have to agree or a card's parts would not fit its
// row.
QSize DialogTimelineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return {extents_.rowWidth(), extents_.entryExtent(index.row())};
}

// Places the parts from top to bottom, each section starting where the one before it ends: header,
// text, attachments, metadata. A change to one height here moves what follows and must also be
// made in the row's measured extent.
DialogTimelineDelegate::CardLayout DialogTimelineDelegate::cardLayout(const QRect& entryRect,
                                                                      const DialogTimelineEntry& entry) const
{
    const Metrics& metrics = extents_.metrics();
    const DialogListItem& item = entry.item();
    CardLayout layout;
    layout.card = entryRect;
    layout.content = QRectF(entryRect).adjusted(Metrics::kCardPadding, Metrics::kCardPadding, -Metrics::kCardPadding,
                                                -Metrics::kCardPadding);
    const qreal left = layout.content.left();
    const qreal right = layout.content.right();
    // Dividing by 2.0 keeps the half pixel of an odd header height; the header's parts are centred
    // on this line.
    const qreal headerCenter = layout.content.top() + Metrics::kCardHeaderHeight / 2.0;
    const QSizeF status = metrics.metaBadgeSize(item.dialog.status);
    layout.statusBadge = QRectF(QPointF(left, headerCenter - status.height() / 2), status);
    layout.expandButton = squareAt(layout.statusBadge.right() + 2, headerCenter, Metrics::kIconButtonSize);
    // Without an import the rectangle stays empty, which is how paintCard knows to draw no
    // spinner.
    if (isImporting(item.dialog.id)) {
        layout.importSpinner = squareAt(layout.expandButton.right() + 2, headerCenter, Metrics::kImportSpinnerSize);
    }
    // The right-hand group is built inwards from the right edge: reorder, delete, history, then
    // the version badge. Each position depends on the one before, so the order of these statements
    // matters.
    layout.reorderButton = squareAt(right - Metrics::kIconButtonSize, headerCenter, Metrics::kIconButtonSize);
    layout.deleteButton =
        squareAt(layout.reorderButton.left() - Metrics::kIconButtonSize, headerCenter, Metrics::kIconButtonSize);
    layout.historyButton =
        squareAt(layout.deleteButton.left() - Metrics::kIconButtonSize, headerCenter, Metrics::kIconButtonSize);
    const QSizeF version =
        metrics.metaBadgeSize(QStringLiteral("v") + QString::number(item.dialog.currentVersionNumber));
    // The badge grows to the left with its text, so a longer version number leaves the buttons
    // where they are.
    layout.versionBadge = QRectF(QPointF(layout.historyButton.left() - Metrics::kVersionGap - version.width(),
                                         headerCenter - version.height() / 2),
                                 version);

    layout.effectivelyExpanded = extents_.isEffectivelyExpanded(item);
    const int textWidth = int(layout.content.width());
    // The height is measured on the text as shown, not as stored, because a collapsed prompt shows
    // a shortened form. The preview is built with the same expanded flag.
    const QString displayText =
        DialogPromptDisplay::projection(dialogBodyText(item), layout.effectivelyExpanded).text();
    const qreal textTop = layout.content.top() + Metrics::kCardHeaderHeight + Metrics::kCardTextGap;
    layout.text = QRectF(left, textTop, layout.content.width(), metrics.promptTextHeight(displayText, textWidth));
    const bool attachmentsExpanded = extents_.areAttachmentsExpanded(item.dialog.id);
    // The height comes from the item's own attachment count, not from the tiles, so the space is
    // reserved even while the feed has no rows and the parts below need not move when they come.
    layout.attachments = QRectF(left, layout.text.bottom(), layout.content.width(),
                                metrics.attachmentsSectionHeight(item.attachmentCount, attachmentsExpanded, textWidth));
    if (attachmentStrip_ != nullptr) {
        layout.attachmentTiles = attachmentStrip_->tilesOf(item.dialog.id, attachmentsExpanded, layout.attachments);
    }
    layout.badges = metrics.metadataItems(item, extents_.inputs().showCreationDate);
    const int metadataHeight = metrics.metadataRowHeight(layout.badges, textWidth);
    layout.metadata = QRectF(left, layout.attachments.bottom(), layout.content.width(), metadataHeight);

    const QSizeF copy = metrics.copyButtonSize();
    // Aligned to the bottom of the metadata row, so the button stays in the corner when the badges
    // wrap onto more lines.
    layout.copyButton = QRectF(QPointF(right - copy.width(), layout.metadata.bottom() - copy.height()), copy);
    // The arrow's area is the right 30 pixels of the copy button itself, not a strip beside it: a
    // button from 300 to 390 has its arrow from 360 to 390.
    layout.copyMenuButton = QRectF(layout.copyButton.right() - 30, layout.copyButton.top(), 30, copy.height());
    std::vector<QSizeF> sizes;
    for (const auto& badge : layout.badges) {
        sizes.push_back(badge.size);
    }
    // The height and the positions below must use this same width, otherwise the badges could wrap
    // differently from the height reserved for them.
    const qreal available = metrics.metadataAvailableWidth(textWidth);
    const qreal wrapHeight = WrapMeasurement::height(sizes, available);
    // The badges sit at the bottom of the row, as the copy button does.
    const qreal badgesTop = layout.metadata.bottom() - wrapHeight;
    const std::vector<QPointF> points = WrapMeasurement::positions(sizes, available);
    // Adds one rectangle for each badge in the same order; paintCard relies on this when it
    // indexes both lists together.
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        layout.badgeRects.emplace_back(QPointF(left, badgesTop) + points[index], sizes[index]);
    }
    return layout;
}

// Leaves the text's height at 0, since it is known only once the notes have been laid out at this
// width. Callers may use the text's position and width at once, but must set the height before
// relying on its bottom edge.
DialogTimelineDelegate::NotesLayout DialogTimelineDelegate::notesLayout(const QRect& entryRect) const
{
    const Metrics& metrics = extents_.metrics();
    NotesLayout layout;
    layout.card = entryRect;
    const qreal left = entryRect.left() + Metrics::kNotesPaddingH;
    const qreal width = entryRect.width() - 2 * Metrics::kNotesPaddingH;
    const qreal top = entryRect.top() + Metrics::kNotesPaddingV;
    const int header = metrics.notesTitleHeight();
    layout.iconBox = squareAt(left, top + header / 2.0, Metrics::kNotesIconBox);
    layout.title = QRectF(layout.iconBox.right() + 8, top, width - Metrics::kNotesIconBox - 8, header);
    const qreal boxTop = top + header + Metrics::kNotesHeaderGap;
    // A very narrow row would make the width zero or negative, so at least one pixel is kept for
    // the text layout.
    const qreal textWidth = std::max(entryRect.width() - Metrics::kNotesTextInset, 1);
    // The text starts after the box padding, the accent bar and the gap beside it. paintNotes
    // derives the box and the bar from the same constants, so they have to change together.
    const qreal textLeft = left + Metrics::kNotesBoxPadding + Metrics::kNotesAccentWidth + Metrics::kNotesAccentGap;
    layout.text = QRectF(textLeft, boxTop + Metrics::kNotesBoxPadding, textWidth, 0);
    return layout;
}

std::unique_ptr<DialogPromptPreview> DialogTimelineDelegate::preview(const DialogTimelineEntry& entry,
                                                                     const CardLayout& layout) const
{
    const Metrics& metrics = extents_.metrics();
    auto preview = std::make_unique<DialogPromptPreview>(dialogBodyText(entry.item()), layout.effectivelyExpanded,
                                                         metrics.promptFont(), metrics.promptLineHeight(),
                                                         extents_.dialogHighlights(entry.item()));
    // Without highlights the card draws the layout its row was measured with.
    if (preview->displayHighlights().empty()) {
        preview->setLayout(metrics.promptTextLayout(preview->displayText(), int(layout.text.width())));
    } else {
        // Highlight formats are built into a layout, so the kept plain one cannot serve here and
        // the text is laid out again.
        preview->layout(layout.text.width());
    }
    return preview;
}

// Painting and link lookup both come through here with the same font, width and highlights, so a
// link is found at the place where it is drawn.
std::unique_ptr<NotesTextLayout> DialogTimelineDelegate::notesText(const DialogTimelineEntry& entry,
                                                                   const NotesLayout& layout) const
{
    const Metrics& metrics = extents_.metrics();
    return std::make_unique<NotesTextLayout>(entry.notes, metrics.notesFont(), metrics.notesLineHeight(),
                                             layout.text.width(), colors_.primary,
                                             extents_.notesHighlights(conversationId_, entry.notes));
}

std::optional<QUrl> DialogTimelineDelegate::notesLinkAt(const QRect& entryRect, const DialogTimelineEntry& entry,
                                                        const QPointF& point) const
{
    if (entry.kind != DialogTimelineEntry::Kind::notes) {
        return std::nullopt;
    }
    const NotesLayout layout = notesLayout(entryRect);
    // The lookup works in the text's own coordinates: with the text at (40, 60), a point at (52,
    // 75) is asked for as (12, 15).
    return notesText(entry, layout)->linkAt(point - layout.text.topLeft());
}

// The point and the row's rectangle must be in the same coordinates. A notes row answers as one
// part, a hint row as none, and a dialog row is divided by its card layout.
DialogTimelineDelegate::Part DialogTimelineDelegate::partAt(const QRect& entryRect, const DialogTimelineEntry& entry,
                                                            const QPointF& point) const
{
    if (!QRectF(entryRect).contains(point)) {
        return Part::none;
    }
    if (entry.kind == DialogTimelineEntry::Kind::notes) {
        return Part::notesCard;
    }
    if (entry.kind != DialogTimelineEntry::Kind::dialog) {
        return Part::none;
    }
    const CardLayout layout = cardLayout(entryRect, entry);
    // The first match wins, so overlapping parts stand in order of priority. The arrow lies inside
    // the copy button and must come before it: with the button from 300 to 390, x 370 gives the
    // menu and x 320 the copy. QRectF::contains counts the edges, so a point on the line between
    // text and attachments goes to the text.
    const std::pair<QRectF, Part> parts[] = {
        {layout.statusBadge, Part::statusBadge},
        {layout.expandButton, Part::expandButton},
        {layout.versionBadge, Part::versionBadge},
        {layout.historyButton, Part::historyButton},
        {layout.deleteButton, Part::deleteButton},
        {layout.reorderButton, Part::reorderButton},
        {layout.copyMenuButton, Part::copyMenuButton},
        {layout.copyButton, Part::copyButton},
        {layout.text, Part::text},
        {layout.attachments, Part::attachments},
    };
    for (const auto& [rect, part] : parts) {
        if (rect.contains(point)) {
            return part;
        }
    }
    // The padding, the import spinner and the metadata badges are not in the list and count as the
    // card itself.
    return Part::card;
}

// The expand button's text names what a click will do, not the present state. Parts without a text
// of their own give an empty string.
QString DialogTimelineDelegate::toolTipFor(Part part, bool effectivelyExpanded)
{
    switch (part) {
    case Part::expandButton:
        return effectivelyExpanded ? QStringLiteral("Collapse prompt") : QStringLiteral("Expand prompt");
    case Part::historyButton:
        return QStringLiteral("Version history");
    case Part::deleteButton:
        return QStringLiteral("Delete prompt");
    case Part::reorderButton:
        return QStringLiteral("Reorder prompt");
    case Part::copyButton:
        return QStringLiteral("Copy");
    case Part::copyMenuButton:
        return QStringLiteral("Choose where to copy");
    default:
        return {};
    }
}

void DialogTimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const DialogTimelineEntry& entry = entryOf(index);
    // The painting methods below change the font and pen without putting them back; this save and
    // the restore at the end keep that from reaching the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (entry.kind) {
    case DialogTimelineEntry::Kind::dialog:
        paintCard(*painter, option, entry);
        break;
    case DialogTimelineEntry::Kind::notes:
        paintNotes(*painter, option.rect, entry);
        break;
    case DialogTimelineEntry::Kind::hint:
        paintHint(*painter, option.rect);
        break;
    }
    painter->restore();
}

// Leaves its own font and pen set on the painter, so whoever draws text after it must set both
// again.
void DialogTimelineDelegate::paintBadge(QPainter& painter, const QRectF& rect, const QString& text, const QColor& fill,
                                        const QColor& color) const
{
    AppSurfacePainter::paintSurface(painter, rect, 9, fill);
    painter.setFont(extents_.metrics().badgeFont());
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// Draws from back to front: surface, header, text, badges, copy button and finally the
// attachments. Later parts cover earlier ones, so the order is part of the look.
void DialogTimelineDelegate::paintCard(QPainter& painter, const QStyleOptionViewItem& option,
                                       const DialogTimelineEntry& entry) const
{
    const DialogListItem& item = entry.item();
    const CardLayout layout = cardLayout(option.rect, entry);
    const bool selected = activeDialogId_ == item.dialog.id;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Selection outranks hovering: a selected card stays at 1.0 under the pointer, and an
    // unselected one goes from 0.0 to 0.5.
    const qreal level = selected ? 1.0 : hovered ? 0.5 : 0.0;
    if (isDropTarget(item.dialog.id)) {
        // A file drag points at the open prompt: tinted towards the primary colour, outlined in
        // it and glowing, so that it reads as the place the files will go.
        const QRectF card = QRectF(layout.card).adjusted(0.25, 0.25, -0.25, -0.25);
        // The theme is looked up through the widget, so without one the card loses its glow but
        // keeps the tint and the outline.
        if (option.widget != nullptr) {
            AppSurfacePainter::paintShadow(painter, card, Metrics::kCardCornerRadius,
                                           AppAppearance::themeOf(option.widget).primaryDropShadow());
        }
        QColor tint = colors_.primary;
        tint.setAlphaF(0.08);
        AppSurfacePainter::paintSurface(painter, card, Metrics::kCardCornerRadius,
                                        SidebarColors::blend(colors_.surfaceAt(level), tint, 0.65), colors_.primary,
                                        1.5);
    } else {
        // Both colours go into the picture's key, so a card at another level or in changed colours
        // asks for a different picture.
        const QColor fill = colors_.surfaceAt(level);
        const QColor outline = colors_.outlineAt(level);
        // The outline runs a pixel and a half into the card past its rounding.
        surfaces_.drawStretched(painter, layout.card, Metrics::kCardCornerRadius + 2,
                                {.kind = kCardSurface, .first = fill.rgba(), .second = outline.rgba()}, fill,
                                [&](QPainter& surfacePainter, const QRectF& bounds) {
                                    AppSurfacePainter::paintSurface(surfacePainter,
                                                                    bounds.adjusted(0.5, 0.5, -0.5, -0.5),
                                                                    Metrics::kCardCornerRadius, fill, outline, 1);
                                });
    }

    // Header: status, expand, then version, history, delete and reorder on the right.
    const QColor accent = SidebarColors::statusAccent(item.dialog.status);
    // The label is the accent moved away from the surface for contrast: lighter on a surface whose
    // lightness is below 0.5, darker on the others.
    paintBadge(painter, layout.statusBadge, item.dialog.status, SidebarColors::blend(colors_.surface, accent, 0.2),
               colors_.surface.lightnessF() < 0.5 ? accent.lighter(135) : accent.darker(135));
    const QColor iconColor = colors_.hintText;
    // The icon is drawn at its own size in the middle of the button, while the whole button
    // rectangle remains the target in partAt.
    const auto paintIcon = [&](const QRectF& button, TimelineIcon::Kind kind) {
        const QRectF box(button.center() - QPointF(Metrics::kIconSize / 2.0, Metrics::kIconSize / 2.0),
                         QSizeF(Metrics::kIconSize, Metrics::kIconSize));
        TimelineIcon::paint(painter, kind, box, iconColor);
    };
    paintIcon(layout.expandButton,
              layout.effectivelyExpanded ? TimelineIcon::Kind::closeFullscreen : TimelineIcon::Kind::openInFull);
    if (!layout.importSpinner.isEmpty()) {
        CircularProgressIndicator::paintArc(painter, layout.importSpinner, Metrics::kImportSpinnerStroke,
                                            importSpinnerTurn_, colors_.primary);
    }
    paintBadge(painter, layout.versionBadge, QStringLiteral("v") + QString::number(item.dialog.currentVersionNumber),
               colors_.badgeSurface, colors_.text);
    paintIcon(layout.historyButton, TimelineIcon::Kind::history);
    paintIcon(layout.deleteButton, TimelineIcon::Kind::deleteOutline);
    paintIcon(layout.reorderButton, TimelineIcon::Kind::moreVertical);

    const std::unique_ptr<DialogPromptPreview> text = preview(entry, layout);
    // The preview has to exist first, because the selection is clamped to the length of the text
    // it shows. Another card's selection gives no range here, so that card is drawn plain.
    const std::optional<SearchTextRange> selection =
        textSelection_ != nullptr ? textSelection_->rangeFor(item.dialog.id, int(text->displayText().size()))
                                  : std::nullopt;
    // The active colour group is named outright, so the selection keeps its colours while the
    // window is inactive.
    if (selection.has_value()) {
        text->draw(painter, layout.text.topLeft(), colors_.text, *selection,
                   option.palette.color(QPalette::Active, QPalette::Highlight),
                   option.palette.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        text->draw(painter, layout.text.topLeft(), colors_.text);
    }

    for (std::size_t index = 0; index < layout.badges.size(); ++index) {
        const auto& badge = layout.badges[index];
        const QRectF& rect = layout.badgeRects[index];
        if (badge.kind == Metrics::MetadataItem::Kind::creationDate) {
            painter.setFont(extents_.metrics().creationDateFont());
            painter.setPen(colors_.hintText);
            // Moving only the top edge by 4 lowers the centred text by 2: in a rectangle from 0 to
            // 20 the centre goes from 10 to 12.
            painter.drawText(rect.adjusted(0, 4, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, badge.text);
        } else {
            paintBadge(painter, rect, badge.text, colors_.badgeSurface, colors_.text);
        }
    }

    // The copy split button: its label, a divider and the target menu's arrow.
    surfaces_.drawUnaligned(
        painter, layout.copyButton,
        {.kind = kCopyButtonSurface, .first = colors_.selectedSurface.rgba(), .second = colors_.selectedOutline.rgba()},
        [this](QPainter& surfacePainter, const QRectF& bounds) {
            AppSurfacePainter::paintSurface(surfacePainter, bounds.adjusted(0.5, 0.5, -0.5, -0.5), 10,
                                            colors_.selectedSurface, colors_.selectedOutline, 1);
        });
    painter.setFont(extents_.metrics().copyLabelFont());
    painter.setPen(colors_.primary);
    // The label is centred in what the arrow leaves free, 30 pixels for its area and one for the
    // divider: a 90 pixel button gives the label 59.
    painter.drawText(QRectF(layout.copyButton.left(), layout.copyButton.top(), layout.copyButton.width() - 31,
                            layout.copyButton.height()),
                     Qt::AlignCenter, QStringLiteral("Copy"));
    painter.setPen(QPen(colors_.selectedOutline, 1));
    painter.drawLine(QPointF(layout.copyMenuButton.left(), layout.copyButton.top() + 6),
                     QPointF(layout.copyMenuButton.left(), layout.copyButton.bottom() - 6));
    // The inset of 5 on each side turns the 30 pixel wide area into a 20 pixel wide box for the
    // arrow.
    TimelineIcon::paint(painter, TimelineIcon::Kind::dropDown, layout.copyMenuButton.adjusted(5, 5, -5, -5),
                        colors_.primary);

    // Last: a hovered tile's buttons stand out over the text and the badges.
    if (attachmentStrip_ != nullptr && option.widget != nullptr) {
        attachmentStrip_->paint(painter, *option.widget, item.dialog.id, layout.attachmentTiles);
    }
}

// The text is laid out before anything is painted, because the box and the accent bar take their
// heights from it, yet it is drawn last so that they lie beneath it.
void DialogTimelineDelegate::paintNotes(QPainter& painter, const QRect& rect, const DialogTimelineEntry& entry) const
{
    const Metrics& metrics = extents_.metrics();
    NotesLayout layout = notesLayout(rect);
    const std::unique_ptr<NotesTextLayout> text = notesText(entry, layout);
    // Fills in the height that notesLayout left at 0.
    layout.text.setHeight(text->height());
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    AppSurfacePainter::paintSurface(painter, card, Metrics::kNotesCornerRadius, colors_.surface, colors_.outline, 1);
    AppSurfacePainter::paintSurface(painter, layout.iconBox, 7, colors_.badgeSurface);
    TimelineIcon::paint(painter, TimelineIcon::Kind::stickyNote, layout.iconBox.adjusted(5, 5, -5, -5), colors_.text);
    painter.setFont(metrics.notesTitleFont());
    painter.setPen(colors_.text);
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, Metrics::notesTitle);
    // Works back from the text to the box around it: the padding is taken off the top once and
    // added to the height twice, so a text 60 high with a padding of 10 gets a box 80 high.
    const QRectF box(rect.left() + Metrics::kNotesPaddingH, layout.text.top() - Metrics::kNotesBoxPadding,
                     rect.width() - 2 * Metrics::kNotesPaddingH, text->height() + 2 * Metrics::kNotesBoxPadding);
    AppSurfacePainter::paintSurface(painter, box.adjusted(0.5, 0.5, -0.5, -0.5), 12,
                                    SidebarColors::blend(colors_.surface, colors_.text, 0.03), colors_.outline, 1);
    // The bar stands in the space notesLayout left between the box padding and the text, and is as
    // tall as the text, not the box.
    const QRectF accent(box.left() + Metrics::kNotesBoxPadding, layout.text.top(), Metrics::kNotesAccentWidth,
                        text->height());
    AppSurfacePainter::paintSurface(painter, accent, 2, SidebarColors::blend(colors_.surface, colors_.primary, 0.45));
    text->draw(painter, layout.text.topLeft(), colors_.text);
}

void DialogTimelineDelegate::paintHint(QPainter& painter, const QRect& rect) const
{
    painter.setFont(extents_.metrics().hintFont());
    painter.setPen(colors_.hintText);
    // The bottom is not inset, so a hint that wraps onto more lines can use the rest of the row.
    const QRectF area =
        QRectF(rect).adjusted(Metrics::kHintPaddingH, Metrics::kHintPaddingTop, -Metrics::kHintPaddingH, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, DialogTimelineEntry::hintText);
}

} // namespace quillory
