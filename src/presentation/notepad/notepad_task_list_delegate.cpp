/*
 * Paints the task bar's rows straight from the model's row records, using the model's roles only
 * for state such as selection and drop target. paint branches on the row's kind and takes a task's
 * geometry from taskLayout, which callers can also ask without painting. Fixed heights per kind
 * come from heightOf. What is not part of a row, such as the search, the hovered pin and the
 * dragged task, comes from the look set beforehand. Translucent fills are blended over the bar's
 * backdrop before a readable text colour is chosen for them.
 */
#include "presentation/notepad/notepad_task_list_delegate.h"

#include "application/notepad/notepad_project_tab_group_organizer.h"
#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_quick_search_service.h"
#include "application/services/theme/app_color_math.h"
#include "application/services/theme/app_contrast.h"
#include "application/services/theme/app_theme_data.h"
#include "core/utils/time_utils.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/notepad/notepad_pin_button.h"
#include "presentation/notepad/notepad_task_list_model.h"
#include "presentation/notepad/notepad_task_status_dot.h"
#include "presentation/widgets/highlighted_text_painter.h"
#include "presentation/workspace/controls/quick_action_symbols.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quillory {
namespace {

// Null for an invalid index and for an index of another model, a proxy included. The pointer leads
// into the model's own rows and must not be kept past a change of them.
const NotepadTaskBarRow* rowOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const NotepadTaskListModel*>(index.model());
    return model != nullptr ? model->rowAt(index.row()) : nullptr;
}

// A project without a palette colour gets the theme's neutral one, so its header and drop
// highlight still show.
QColor groupColor(const QString& projectId, const AppThemeData& theme)
{
    const std::optional<quint32> color = NotepadProjectTabGroupOrganizer::paletteColorFor(projectId);
    return color ? QColor::fromRgba(*color) : theme.scheme.onSurfaceVariant;
}

QColor tinted(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Expects a font sized in points, as pointSizeF is -1 for one sized in pixels. A base of 10 pt
// gives 8.5 pt.
QFont smallFont(const QFont& base)
{
    QFont small = base;
    small.setPointSizeF(base.pointSizeF() * 0.85);
    return small;
}

std::vector<TextMatchHighlight> highlightsOf(const WorkspaceQuickSearchService* quickSearch, const QString& entryId)
{
    return quickSearch != nullptr ? WorkspaceEntryHighlights::quickSearch(*quickSearch, entryId)
                                  : std::vector<TextMatchHighlight>();
}

// One line of text vertically centred in `box`, its matches behind it, cut with "...".
void drawLine(QPainter& painter, const QRect& box, const QFont& font, const QColor& color, const QString& text,
              const std::vector<TextMatchHighlight>& highlights)
{
    // QRect::center rounds down to a whole pixel. A box 17 px high from 0 reports 8 while its
    // middle lies at 8.5, hence the added half.
    const qreal lineHeight = QFontMetricsF(font).height();
    HighlightedTextPainter::draw(painter,
                                 QRectF(box.left(), box.center().y() + 0.5 - lineHeight / 2, box.width(), lineHeight),
                                 font, color, text, highlights, 1);
}

} // namespace

NotepadTaskListDelegate::NotepadTaskListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// NotepadTaskListExtents sums these same heights, so the view's size hints and the computed row
// offsets agree.
int NotepadTaskListDelegate::heightOf(NotepadTaskBarRow::Kind kind)
{
    switch (kind) {
    case NotepadTaskBarRow::Kind::group:
        return kGroupHeight;
    case NotepadTaskBarRow::Kind::task:
        return kTaskHeight;
    case NotepadTaskBarRow::Kind::snippetsHeader:
        return kHeaderHeight;
    case NotepadTaskBarRow::Kind::snippet:
        return kSnippetHeight;
    case NotepadTaskBarRow::Kind::state:
        return kStateHeight;
    }
    return 0;
}

QFont NotepadTaskListDelegate::titleFont(const QFont& base, bool selected)
{
    QFont font = base;
    font.setBold(selected);
    return font;
}

// The result fits the painted row only if the rectangle, font, selection and priority flag are the
// ones paint uses.
NotepadTaskListDelegate::TaskLayout NotepadTaskListDelegate::taskLayout(const QRect& rowRect,
                                                                        const ConversationListOrderRecord& record,
                                                                        const QFont& base, bool selected,
                                                                        bool showPriority)
{
    TaskLayout layout;
    // The same inset as in paint, and the two must change together. A 42 px row leaves 40 here,
    // then 32 for the lines, 16 px each.
    const QRect rect = rowRect.adjusted(6, 1, -6, -1);
    const QRect lines = rect.adjusted(24, 4, -8, -4);
    const int firstLine = lines.height() / 2;
    // A selected title is bold and wider, so it is measured in the font it is drawn in.
    const QFont font = titleFont(base, selected);
    const QString priority = QString::number(record.priority);
    const int priorityWidth = int(std::ceil(QFontMetricsF(smallFont(base)).horizontalAdvance(priority)));
    // These 34 px are the 24 left and 8 right of the lines plus the 2 px gap before a pin. A title
    // that fills its room therefore has its pin or priority end exactly at the right padding.
    int reserved = kTaskReservedWidth;
    if (record.pinned) {
        reserved += kPinSize;
    }
    if (showPriority) {
        reserved += priorityWidth + kPriorityGap;
    }
    // A row 250 px wide has a rect of 238, so a pinned task without priority keeps 238 - 34 - 12 =
    // 192 px for its title. A very narrow row gets 0 instead of a negative width.
    const int room = std::max(0, rect.width() - reserved);
    layout.titleRoom = QRect(lines.left(), lines.top(), room, firstLine);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(record.derivedTitle);
    layout.titleElided = HighlightedTextPainter::isElided(font, record.derivedTitle, room);
    // Rounded up, so that a title measuring 80.3 px takes 81 and what follows does not touch its
    // last letter.
    layout.title = QRect(lines.left(), lines.top(), std::min(room, int(std::ceil(advance))), firstLine);
    // QRect::right is the last pixel inside, hence the 1. In a row starting at x 0 the title
    // starts at 30, so with 81 px it ends at 110, the pin covers 113 to 124 and the priority
    // starts at 129.
    int after = layout.title.right() + 1;
    if (record.pinned) {
        layout.pin = QRect(after + 2, layout.title.center().y() - kPinSize / 2 + 1, kPinSize, kPinSize);
        after = layout.pin.right() + 1;
    }
    if (showPriority) {
        layout.priority = QRect(after + kPriorityGap, lines.top(), priorityWidth, firstLine);
    }
    // The second line has the full width, as pin and priority stand only on the first. It also
    // takes the odd pixel when the height does not halve evenly.
    layout.subtitle = QRect(lines.left(), lines.top() + firstLine, lines.width(), lines.height() - firstLine);
    return layout;
}

// The time is always there, so the subtitle is joined correctly when neither of the other parts
// applies. The current time is passed in, which makes the result depend on the arguments alone.
QString NotepadTaskListDelegate::subtitleOf(const ConversationListOrderRecord& record, qint64 nowMs)
{
    QStringList parts{time_utils::formatRelativeTime(record.lastActivityAt, nowMs)};
    if (const std::optional<QString> conflict = record.conflictCopyLabel()) {
        parts << *conflict;
    }
    if (record.openDialogCount > 0) {
        parts << QString::number(record.openDialogCount) + QStringLiteral(" open");
    }
    return parts.join(QStringLiteral("  ·  "));
}

// An index without a row gets height 0 and so takes no space.
QSize NotepadTaskListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NotepadTaskBarRow* row = rowOf(index);
    return {option.rect.width(), row != nullptr ? heightOf(row->kind) : 0};
}

void NotepadTaskListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const NotepadTaskBarRow* row = rowOf(index);
    if (row == nullptr) {
        return;
    }
    const AppThemeData& theme = AppAppearance::themeOf(option.widget);
    const QColor text = theme.scheme.onSurface;
    // What the bar shows behind its rows; muted texts stay readable on it and on a row's fill. Their
    // small type is smoothed at its edges and its thin strokes seldom reach their full colour, so
    // they aim a little above the minimum.
    const QColor backdrop = option.palette.color(QPalette::AlternateBase);
    // Contrast is judged against an opaque colour, so the translucent fill is first laid over the
    // backdrop. A fully transparent fill means the backdrop alone.
    const auto readableMuted = [&](const QColor& fill) {
        return AppContrast::readable(theme.scheme.onSurfaceVariant, AppColorMath::compositeOver(fill, backdrop),
                                     AppContrast::textMinimum + 0.5);
    };
    const QRect rect = option.rect.adjusted(6, 1, -6, -1);
    const bool dropTarget = index.data(NotepadTaskListModel::DropTargetRole).toBool();
    // The view uses one painter for its rows. Without this pair of save and restore, the font, pen
    // or the faded opacity of a dragged task would carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    switch (row->kind) {
    case NotepadTaskBarRow::Kind::group: {
        const QColor color = groupColor(row->projectId, theme);
        const QColor fill = tinted(color, dropTarget ? 80 : 36);
        painter->setPen(dropTarget ? QPen(color, 1.5) : Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(rect, 6, 6);
        painter->fillRect(QRect(rect.left(), rect.top() + 4, 3, rect.height() - 8), color);
        font.setBold(true);
        const QString count = QString::number(row->count);
        // Measured in bold although the painter's font is set later, because the count is drawn in
        // this font.
        const int countWidth = QFontMetrics(font).horizontalAdvance(count) + 6;
        // The right side keeps the count and 22 px for the chevron. With a count 14 px wide and a
        // rect of 238 the label has 238 - 10 - 42 = 186 px, which the maximum cuts to 165.
        const QRect label = rect.adjusted(10, 0, -(countWidth + 22), 0);
        drawLine(
            *painter, QRect(label.left(), label.top(), std::min(label.width(), kMaxGroupLabelWidth), label.height()),
            font, text, row->text,
            highlightsOf(look_.quickSearch, WorkspaceQuickSearchService::notepadProjectNameEntryId(row->projectId)));
        painter->setFont(font);
        painter->setPen(readableMuted(fill));
        painter->drawText(rect.adjusted(0, 0, -22, 0), Qt::AlignVCenter | Qt::AlignRight, count);
        const QRectF chevron(rect.right() - 19, rect.center().y() - 7, 14, 14);
        painter->save();
        if (row->collapsed) {
            // Pointing right: the group's tasks are folded away.
            painter->translate(chevron.center());
            // Moving to the chevron's centre and back makes it turn in place. Rotating alone would
            // swing it around the painter's origin.
            painter->rotate(-90);
            painter->translate(-chevron.center());
        }
        QuickActionSymbols::arrow(*painter, chevron, readableMuted(fill), false);
        painter->restore();
        break;
    }
    case NotepadTaskBarRow::Kind::task: {
        // A task row must carry its record, as it is read here without a test.
        const ConversationListOrderRecord& record = *row->record;
        const bool selected = index.data(NotepadTaskListModel::SelectedRole).toBool();
        if (!look_.dragSourceId.isEmpty() && record.id == look_.dragSourceId) {
            // Left behind by its dragged card.
            painter->setOpacity(0.4);
        }
        // A drop target wins over the selection, and the selection over the hover. The chosen fill
        // also decides the muted and priority colours below, so it has to be settled before any
        // text is drawn.
        QColor fill = Qt::transparent;
        if (dropTarget) {
            fill = tinted(groupColor(row->projectId, theme), 70);
        } else if (selected) {
            fill = tinted(theme.scheme.primary, 46);
        } else if (option.state.testFlag(QStyle::State_MouseOver)) {
            fill = tinted(text, 14);
        }
        if (fill.alpha() > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(rect, 6, 6);
        }
        NotepadTaskStatusDot::paint(*painter, QRectF(rect.left() + 8, rect.top() + 9, 8, 8), record.status,
                                    record.openDialogCount);
        // Gets the row's full rectangle, since taskLayout applies the inset itself. Passing rect
        // would inset the parts twice.
        const TaskLayout layout = taskLayout(option.rect, record, option.font, selected, look_.showPriority);
        // Draws into the whole room, the width against which the layout tested for eliding, and
        // not into the tighter title rectangle.
        drawLine(*painter, layout.titleRoom, titleFont(option.font, selected), text, record.derivedTitle,
                 highlightsOf(look_.quickSearch, WorkspaceQuickSearchService::notepadTaskTitleEntryId(record.id)));
        // The layout leaves the rectangles of parts that are not shown empty, so the pin and the
        // priority need no second look at the record or the flag.
        if (!layout.pin.isEmpty()) {
            NotepadPinButton::paintPin(*painter, QRectF(layout.pin), index.row() == look_.hoveredPinRow,
                                       *option.widget);
        }
        const QFont small = smallFont(option.font);
        const QColor muted = readableMuted(fill);
        painter->setFont(small);
        if (!layout.priority.isEmpty()) {
            painter->setPen(SidebarColors::priorityDigit(record.priority, AppColorMath::compositeOver(fill, backdrop)));
            painter->drawText(layout.priority, Qt::AlignVCenter | Qt::AlignLeft, QString::number(record.priority));
        }
        painter->setPen(muted);
        // The relative time is worked out at each paint, so it is only as fresh as the row's last
        // repaint.
        painter->drawText(layout.subtitle, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(small).elidedText(subtitleOf(record, QDateTime::currentMSecsSinceEpoch()),
                                                         Qt::ElideRight, layout.subtitle.width()));
        break;
    }
    case NotepadTaskBarRow::Kind::snippetsHeader: {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        painter->setFont(font);
        painter->setPen(readableMuted(Qt::transparent));
        painter->drawText(rect.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, row->text);
        painter->drawText(rect.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
                          QString::number(row->count) + QStringLiteral(" found"));
        break;
    }
    case NotepadTaskBarRow::Kind::snippet: {
        const bool canInsert = index.data(NotepadTaskListModel::InsertEnabledRole).toBool();
        const QRect card = rect.adjusted(0, 2, 0, -2);
        const QColor fill = tinted(text, option.state.testFlag(QStyle::State_MouseOver) ? 16 : 8);
        painter->setPen(QPen(tinted(theme.scheme.onSurfaceVariant, 60), 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(card, 6, 6);
        // The right inset of 26 px keeps the texts clear of the plus sign, which starts 22 px from
        // the card's right edge. Of the row's 52 px the body has 38, 18 for the name and 20 for
        // the preview.
        const QRect body = card.adjusted(8, 4, -26, -4);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(QRect(body.left(), body.top(), body.width(), 18), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(row->text, Qt::ElideRight, body.width()));
        // Marks are stripped before measuring, and line breaks and runs of blanks become single
        // spaces. A preview of blanks alone ends up empty and is not drawn.
        const QString preview = WorkspaceEntryHighlights::stripMarks(row->snippet->preview).simplified();
        if (!preview.isEmpty()) {
            const QFont small = smallFont(option.font);
            painter->setFont(small);
            painter->setPen(readableMuted(fill));
            painter->drawText(QRect(body.left(), body.top() + 18, body.width(), body.height() - 18),
                              Qt::AlignTop | Qt::AlignLeft,
                              QFontMetrics(small).elidedText(preview, Qt::ElideRight, body.width() * 2));
        }
        // The plus takes the accent colour only while snippets can be inserted, and is faded
        // otherwise.
        QuickActionSymbols::add(*painter, QRectF(card.right() - 22, card.center().y() - 7, 14, 14),
                                canInsert ? theme.scheme.primary : tinted(theme.scheme.onSurfaceVariant, 110));
        break;
    }
    case NotepadTaskBarRow::Kind::state: {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        painter->setFont(font);
        painter->setPen(row->isError ? theme.scheme.error : readableMuted(Qt::transparent));
        painter->drawText(rect, Qt::AlignCenter,
                          QFontMetrics(font).elidedText(row->text, Qt::ElideRight, rect.width()));
        break;
    }
    }
    painter->restore();
}

} // namespace quillory
