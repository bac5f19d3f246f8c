/*
 * Draws the rows of the sidebar list: task tiles and the separators between groups. `paint` picks
 * the drawing by the entry's kind, and row sizes come from the shared extents. For a task,
 * `tileLayout` works out where every part goes, and painting, the pin and title rectangles and the
 * elision test all use that one layout, so what is drawn and what is reported agree. The layout is
 * computed afresh on each call, because the relative time, the search highlights and the extents'
 * settings all feed into it.
 */
#include "presentation/workspace/sidebar/conversation_tile_delegate.h"

#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/workspace/sidebar/sidebar_entry_list_model.h"
#include "core/dialog_status.h"
#include "core/utils/time_utils.h"
#include "presentation/widgets/highlighted_text_painter.h"
#include "presentation/workspace/sidebar/sidebar_list_extents.h"
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillory {

// Where the parts of one task tile go, in the same coordinates as the row rectangle. A part the
// tile does not have keeps its default null rectangle, and painting tests for that. The activity
// text is kept with the boxes so that the text drawn is the very one that was measured.
struct ConversationTileDelegate::TileLayout {
    QRect tile;
    QRect content;
    int rowHeight = 0;
    QRectF dot;
    QRectF title;
    QRectF activity;
    QRectF pin;
    QRectF priority;
    QRectF preview;
    QRectF chip;
    QRectF projectRow;
    QString activityText;
    // Follows the extents' `showDescriptions`: it selects the title font and is also a condition
    // for having a preview.
    bool bold = false;
};

namespace {

using Kind = ConversationListEntry::Kind;

const SidebarEntryListModel& modelOf(const QModelIndex& index)
{
    // The cast is unchecked, so the index must be valid and belong directly to a
    // SidebarEntryListModel; an index of a proxy model placed in between would be undefined
    // behaviour.
    return static_cast<const SidebarEntryListModel&>(*index.model());
}

QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void paintBadge(QPainter& painter, const QRectF& box, const QString& label, const QFont& font, const QColor& surface,
                const QColor& text)
{
    // Saving and restoring keeps the badge's pen, brush and font from leaking into the caller's
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(surface);
    painter.drawRoundedRect(box, 9, 9);
    painter.setPen(text);
    painter.setFont(font);
    // The 7 pixels taken off each side match the 14 that callers add to the text width: a label 40
    // wide gets a box of 54 and has exactly 40 left here.
    painter.drawText(box.adjusted(7, 0, -7, 0), Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

} // namespace

ConversationTileDelegate::ConversationTileDelegate(const SidebarListExtents& extents, QObject* parent)
    : QStyledItemDelegate(parent)
    , extents_(extents)
{
}

QSize ConversationTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Both dimensions come from the extents and the style option is ignored, so a change in the
    // extents shows only once the view asks for size hints again.
    return QSize(extents_.rowWidth(), extents_.rowHeight(index.row()));
}

// The part of the row that its entry fills: same top, left and width, but with the height from
// `entryExtent`. Any height the row has beyond that is left out.
QRect ConversationTileDelegate::entryRect(const QRect& rowRect, int row) const
{
    return QRect(rowRect.left(), rowRect.top(), rowRect.width(), extents_.entryExtent(row));
}

// Lays out a task tile from the right edge inwards for the first row, then downwards for the
// optional parts. The record is dereferenced without a test, so the index must be a task row that
// has one.
ConversationTileDelegate::TileLayout ConversationTileDelegate::tileLayout(const QRect& rowRect,
                                                                          const QModelIndex& index) const
{
    const ConversationTileMetrics& metrics = extents_.metrics();
    const SidebarListRow& row = modelOf(index).at(index.row());
    const ConversationListOrderRecord& record = *row.record;
    TileLayout layout;
    layout.tile = entryRect(rowRect, index.row());
    const int inset = ConversationTileMetrics::kBorder;
    layout.content = layout.tile.adjusted(
        inset + ConversationTileMetrics::kPaddingLeft, inset + ConversationTileMetrics::kPaddingVertical,
        -(inset + ConversationTileMetrics::kPaddingRight), -(inset + ConversationTileMetrics::kPaddingVertical));
    layout.bold = extents_.showDescriptions();
    std::vector<TextMatchHighlight> highlights = titleHighlights(record.id);
    // The height is measured with the same highlights and font flag that `paintTile` draws the
    // title with; measuring with others could give a height that does not fit the drawn text.
    layout.rowHeight = metrics.titleRowHeight(record, highlights, layout.bold, extents_.rowWidth());
    const qreal top = layout.content.top();
    const qreal rowMiddle = top + layout.rowHeight / 2.0;
    layout.dot = QRectF(layout.content.left(), rowMiddle - ConversationTileMetrics::kDotSize / 2.0,
                        ConversationTileMetrics::kDotSize, ConversationTileMetrics::kDotSize);

    // The activity row, right-aligned: time, pin, priority number.
    qreal right = layout.content.left() + layout.content.width();
    // `right` is where the next item must end. Each item shown moves it left by its width and a
    // gap: from 200, a number 10 wide with a gap of 6 would make the pin end at 184. It starts at
    // left plus width because QRect::right() is one pixel less than that.
    if (metrics.showPriorityBadges()) {
        const qreal width =
            QFontMetricsF(metrics.priorityMeasureFont()).horizontalAdvance(QString::number(record.priority));
        // Only the number is raised by one pixel; the space it takes in the row stays the same.
        layout.priority = QRectF(right - width, top, width, layout.rowHeight).translated(0, -1);
        right -= width + ConversationTileMetrics::kActivityGap;
    }
    // Without a pin the rectangle stays null and no room is set aside, so the time moves right and
    // the title gains the width.
    if (record.pinned) {
        layout.pin =
            QRectF(right - ConversationTileMetrics::kPinSize, rowMiddle - ConversationTileMetrics::kPinSize / 2.0,
                   ConversationTileMetrics::kPinSize, ConversationTileMetrics::kPinSize);
        right -= ConversationTileMetrics::kPinSize + ConversationTileMetrics::kActivityGap;
    }
    layout.activityText = time_utils::formatRelativeTime(record.lastActivityAt);
    const qreal activityWidth = QFontMetricsF(metrics.activityFont()).horizontalAdvance(layout.activityText);
    layout.activity = QRectF(right - activityWidth, top, activityWidth, layout.rowHeight);
    const qreal titleLeft = layout.dot.right() + ConversationTileMetrics::kDotGap;
    // The title gets what is left between dot and time. On a very narrow row the time can start
    // before the title does, say at 24 against 30, and the width is then 0 instead of -6.
    layout.title = QRectF(titleLeft, top, std::max<qreal>(0, layout.activity.left() - titleLeft), layout.rowHeight);

    // `y` is the bottom of what has been placed so far; each part present adds its gap and then
    // its height. The row's own height is not derived from this sum but comes from the extents, so
    // a part added or resized here needs the same room there.
    qreal y = top + layout.rowHeight;
    if (layout.bold && !record.previewText.isEmpty()) {
        y += ConversationTileMetrics::kPreviewGap;
        layout.preview = QRectF(layout.content.left(), y, layout.content.width(), metrics.previewHeight());
        y += metrics.previewHeight();
    }
    if (record.conflictCopyLabel()) {
        y += ConversationTileMetrics::kChipGap;
        layout.chip = QRectF(layout.content.left(), y, layout.content.width(), ConversationTileMetrics::kChipHeight);
        y += ConversationTileMetrics::kChipHeight;
    }
    // This is the last part, so `y` is not moved on; anything placed below it would have to add
    // the row's height first.
    if (extents_.showProjectRow()) {
        y += ConversationTileMetrics::kProjectRowGap;
        layout.projectRow =
            QRectF(layout.content.left(), y, layout.content.width(), ConversationTileMetrics::kProjectRowHeight);
    }
    return layout;
}

// Returns the quick search's matches within this conversation's title, or none while no search is
// set. Both `tileLayout` and `paintTile` ask here, which keeps measuring and drawing on the same
// matches.
std::vector<TextMatchHighlight> ConversationTileDelegate::titleHighlights(const QString& conversationId) const
{
    if (!quickSearch_) {
        return {};
    }
    return WorkspaceEntryHighlights::quickSearch(
        *quickSearch_, WorkspaceQuickSearchService::conversationCardTitleEntryId(conversationId));
}

// The pin's area in whole pixels, or a null rectangle for separators and unpinned tasks. The roles
// are tested first because `tileLayout` may only be called for a task.
QRect ConversationTileDelegate::pinRect(const QRect& rowRect, const QModelIndex& index) const
{
    if (index.data(SidebarEntryListModel::KindRole).toInt() != int(Kind::task) ||
        !index.data(SidebarEntryListModel::PinnedRole).toBool()) {
        return {};
    }
    // Rounding goes outwards so that no part of the pin is lost: an edge at 10.5 becomes 10 and
    // one at 26.5 becomes 27.
    return tileLayout(rowRect, index).pin.toAlignedRect();
}

QRect ConversationTileDelegate::titleRect(const QRect& rowRect, const QModelIndex& index) const
{
    // A task row can be without a record, and `tileLayout` would dereference it, so this test has
    // to come before the layout.
    if (index.data(SidebarEntryListModel::KindRole).toInt() != int(Kind::task) ||
        !modelOf(index).at(index.row()).record) {
        return {};
    }
    return tileLayout(rowRect, index).title.toAlignedRect();
}

bool ConversationTileDelegate::isTitleElided(const QRect& rowRect, const QModelIndex& index) const
{
    if (index.data(SidebarEntryListModel::KindRole).toInt() != int(Kind::task) ||
        !modelOf(index).at(index.row()).record) {
        return false;
    }
    // The width has to come from a full layout, since the time, the pin and the priority number
    // each take some of it away from the title.
    const TileLayout layout = tileLayout(rowRect, index);
    return HighlightedTextPainter::isElided(extents_.metrics().titleFont(layout.bold),
                                            index.data(SidebarEntryListModel::TitleRole).toString(),
                                            layout.title.width());
}

void ConversationTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // Counts every call, including one for a task without a record, which draws nothing.
    ++paintedRowCount_;
    const QRect rect = entryRect(option.rect, index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The base class is never asked to paint, so selection and hover look only as this class draws
    // them.
    switch (Kind(index.data(SidebarEntryListModel::KindRole).toInt())) {
    case Kind::task:
        if (modelOf(index).at(index.row()).record) {
            // The tile gets the untouched option because `tileLayout` cuts the row down to the
            // entry itself; passing `rect` would apply that twice.
            paintTile(*painter, option, index);
        }
        break;
    case Kind::statusSeparator:
        // Leaves 10 pixels above, except in the first row, and 6 below. A later separator 42 high
        // is drawn 26 high; in the first row an entry of 32 is enough for that.
        paintStatusSeparator(*painter, rect.adjusted(2, index.row() == 0 ? 0 : 10, -2, -6), index);
        break;
    case Kind::prioritySeparator:
        // Sets a strip 26 high at the bottom, 6 pixels above the edge, whatever the entry's
        // height: at 40 the top moves down by 8, and 40 - 8 - 6 is 26.
        paintPrioritySeparator(*painter, rect.adjusted(2, rect.height() - 6 - 26, -2, -6), index);
        break;
    case Kind::doneDaySeparator:
        paintDoneDaySeparator(*painter, rect.adjusted(2, 6, -2, -6), index);
        break;
    }
    painter->restore();
}

// Draws from back to front: surface, dot, title, activity row, then the optional parts. The row
// must have a record. Each step sets the pen, brush and font it needs, since the earlier steps
// leave theirs behind.
void ConversationTileDelegate::paintTile(QPainter& painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const ConversationTileMetrics& metrics = extents_.metrics();
    const SidebarEntryListModel& model = modelOf(index);
    const ConversationListOrderRecord& record = *model.at(index.row()).record;
    const TileLayout layout = tileLayout(option.rect, index);
    const bool selected = index.data(SidebarEntryListModel::SelectedRole).toBool();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Selection outranks hover, so a selected tile looks the same under the mouse apart from its
    // pin. The level sets both the outline and the surface.
    const qreal level = selected ? 1.0 : (hovered ? 0.5 : 0.0);

    const QColor outline = colors_.outlineAt(level);
    const QColor surface = colors_.surfaceAt(level);
    // The callback draws within the bounds it is handed, not at `layout.tile`, and its look
    // depends on nothing else that varies but the two colours passed beside it.
    surfaces_.draw(painter, layout.tile, {.first = outline.rgba(), .second = surface.rgba()},
                   [&](QPainter& surfacePainter, const QRectF& bounds) {
                       surfacePainter.setPen(QPen(outline, 1));
                       surfacePainter.setBrush(surface);
                       // A pen one pixel wide is centred on its path, so moving the path in by
                       // half a pixel makes the stroke fill whole pixels and stay inside the
                       // bounds.
                       surfacePainter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5),
                                                      ConversationTileMetrics::kCornerRadius,
                                                      ConversationTileMetrics::kCornerRadius);
                   });

    // Status dot, with the open-prompt indicator on a running task that has prompts waiting.
    painter.setPen(Qt::NoPen);
    painter.setBrush(SidebarColors::statusAccent(record.status));
    painter.drawEllipse(layout.dot);
    if (index.data(SidebarEntryListModel::ShowsOpenIndicatorRole).toBool()) {
        painter.setBrush(SidebarColors::statusAccent(DialogStatus::open));
        // Moving back by 2 from the dot's centre puts the middle of this 4-pixel circle exactly
        // there.
        painter.drawEllipse(QRectF(layout.dot.center() - QPointF(2, 2), QSizeF(4, 4)));
    }

    const QFont titleFont = metrics.titleFont(layout.bold);
    const std::vector<TextMatchHighlight> highlights = titleHighlights(record.id);
    // The row can be taller than one title line merely because the activity row is. With a line of
    // 20 and an activity row of 24, a height of 24 is still one line, while 40 means the title
    // wraps.
    const bool wraps =
        layout.rowHeight > metrics.oneLineTitleHeight(layout.bold) && layout.rowHeight > metrics.activityRowHeight();
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    // A single line gets a box of its own height centred in the row, in line with the dot and the
    // time; a wrapped title uses the full height from the top.
    const QRectF titleBox = wraps ? layout.title
                                  : QRectF(layout.title.left(), layout.title.center().y() - titleHeight / 2,
                                           layout.title.width(), titleHeight);
    HighlightedTextPainter::draw(painter, titleBox, titleFont, colors_.text, record.derivedTitle, highlights,
                                 wraps ? 1000 : 1);

    painter.setFont(metrics.activityFont());
    painter.setPen(colors_.hintText);
    painter.drawText(layout.activity, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, layout.activityText);
    if (!layout.pin.isNull()) {
        // `hovered` is about the whole row, so the pin's backdrop appears wherever on the row the
        // mouse is.
        if (hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SidebarColors::blend(colors_.surface, colors_.primary, 0.18));
            painter.drawRoundedRect(layout.pin, 4, 4);
        }
        SidebarSeparatorPainter::paintPin(painter, layout.pin.adjusted(1, 1, -1, -1), colors_.primary);
    }
    // This must stay the same condition as in `tileLayout`, which leaves the number's rectangle
    // null otherwise.
    if (metrics.showPriorityBadges()) {
        QFont priorityFont = metrics.priorityFont();
        priorityFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        painter.setFont(priorityFont);
        // The digit's colour is chosen against the surface at the current level, as that is what
        // lies behind it.
        painter.setPen(SidebarColors::priorityDigit(record.priority, colors_.surfaceAt(level)));
        painter.drawText(layout.priority, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
                         QString::number(record.priority));
    }

    // Room was reserved by the record's preview text, but the text drawn comes from the model's
    // role, so it is tested for being empty separately.
    if (!layout.preview.isNull()) {
        const QString preview = index.data(SidebarEntryListModel::PreviewTextRole).toString();
        if (!preview.isEmpty() && quickSearch_) {
            // The preview has its own entry id in the search, apart from the title's, so each text
            // is marked with its own matches.
            const std::vector<TextMatchHighlight> previewHighlights = WorkspaceEntryHighlights::quickSearch(
                *quickSearch_, WorkspaceQuickSearchService::conversationCardPreviewEntryId(record.id));
            HighlightedTextPainter::draw(painter, layout.preview, metrics.previewFont(), colors_.hintText, preview,
                                         previewHighlights, 2, metrics.previewLineHeight());
        } else if (!preview.isEmpty()) {
            HighlightedTextPainter::draw(painter, layout.preview, metrics.previewFont(), colors_.hintText, preview, {},
                                         2, metrics.previewLineHeight());
        }
    }

    if (!layout.chip.isNull()) {
        const QString label = index.data(SidebarEntryListModel::ConflictCopyLabelRole).toString();
        QFont chipFont = sizedFont(metrics.activityFont(), 11, QFont::Bold);
        // Beside the text the chip needs 8 pixels of padding at each end and 18 for the mark, 34
        // in all. In a row 200 wide the text is capped at 166, so the chip never outgrows the row
        // and a longer label is elided.
        const qreal textWidth =
            std::min(QFontMetricsF(chipFont).horizontalAdvance(label), layout.chip.width() - 16 - 18);
        const QRectF chip(layout.chip.left(), layout.chip.top(), textWidth + 16 + 18, layout.chip.height());
        painter.setPen(QPen(colors_.chipOutline, 1));
        painter.setBrush(colors_.chipSurface);
        painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), chip.height() / 2, chip.height() / 2);
        // The split mark: two strokes leaving one.
        const QPointF origin(chip.left() + 8 + 6.5, chip.center().y());
        painter.setPen(QPen(colors_.chipText, 1.4, Qt::SolidLine, Qt::RoundCap));
        // The strokes meet 14.5 pixels from the chip's left edge and reach 4 to either side,
        // ending before the text, which starts at 26.
        painter.drawLine(origin + QPointF(0, 5), origin + QPointF(0, 0));
        painter.drawLine(origin, origin + QPointF(-4, -5));
        painter.drawLine(origin, origin + QPointF(4, -5));
        painter.setFont(chipFont);
        painter.drawText(QRectF(chip.left() + 8 + 18, chip.top(), textWidth, chip.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         QFontMetricsF(chipFont).elidedText(label, Qt::ElideRight, textWidth));
    }

    if (!layout.projectRow.isNull()) {
        const QFont& badgeFont = metrics.badgeFont();
        const QFontMetricsF badgeMetrics(badgeFont);
        const QString project = index.data(SidebarEntryListModel::ProjectNameRole).toString();
        // Leaves 4 pixels above and below the text; the badge is then centred on the row.
        const qreal badgeHeight = badgeMetrics.height() + 8;
        const qreal badgeTop = layout.projectRow.center().y() - badgeHeight / 2;
        painter.save();
        // Badges are sized by their text with no upper limit, so the clip is what holds a long
        // project name inside the tile. The surrounding save and restore lift it again.
        painter.setClipRect(layout.projectRow);
        const qreal projectWidth = badgeMetrics.horizontalAdvance(project) + 14;
        paintBadge(painter, QRectF(layout.projectRow.left(), badgeTop, projectWidth, badgeHeight), project, badgeFont,
                   colors_.badgeSurface, colors_.text);
        const qint64 open = index.data(SidebarEntryListModel::OpenDialogCountRole).toLongLong();
        if (open > 0) {
            const QString label = QString::number(open) + QStringLiteral(" open");
            // The second badge starts 6 pixels after the first, so a long enough project name
            // pushes it partly or wholly out of the clip.
            paintBadge(painter,
                       QRectF(layout.projectRow.left() + projectWidth + 6, badgeTop,
                              badgeMetrics.horizontalAdvance(label) + 14, badgeHeight),
                       label, badgeFont, colors_.selectedSurface, colors_.primary);
        }
        painter.restore();
    }
}

void ConversationTileDelegate::paintStatusSeparator(QPainter& painter, const QRect& rect,
                                                    const QModelIndex& index) const
{
    // `paint` has already taken the margins off the rectangle, so it is filled as given.
    SidebarSeparatorPainter::paintStatus(painter, QRectF(rect), colors_, extents_.metrics().activityFont(),
                                         index.data(SidebarEntryListModel::StatusRole).toString(),
                                         index.data(SidebarEntryListModel::CountRole).toInt(),
                                         index.data(SidebarEntryListModel::CollapsedRole).toBool());
}

void ConversationTileDelegate::paintPrioritySeparator(QPainter& painter, const QRect& rect,
                                                      const QModelIndex& index) const
{
    SidebarSeparatorPainter::paintPriority(painter, QRectF(rect), colors_, extents_.metrics().activityFont(),
                                           index.data(SidebarEntryListModel::PriorityRole).toLongLong());
}

void ConversationTileDelegate::paintDoneDaySeparator(QPainter& painter, const QRect& rect,
                                                     const QModelIndex& index) const
{
    // The day's label comes ready for display from the model, where the status and priority
    // separators pass on the raw role values.
    SidebarSeparatorPainter::paintDoneDay(painter, QRectF(rect), colors_, extents_.metrics().activityFont(),
                                          index.data(Qt::DisplayRole).toString(),
                                          index.data(SidebarEntryListModel::CollapsedRole).toBool());
}

} // namespace quillory
