/*
 * Paints one board column's rows straight onto the viewport and turns pointer and accessibility
 * actions into signals. Row data comes from the model and positions from the extents, so a change
 * of rows goes through rowsChanged(), which measures again before anything is placed or painted.
 * Pointer moves set the hovered row, which feeds one fade and the single-shot timer that brings up
 * the hint; the selected id feeds a second fade. A click needs press and release on the same row
 * and ends in activateRow(), which only emits: opening a task or toggling a group is left to the
 * receivers.
 */
#include "presentation/kanban/kanban_column_list_view.h"

#include "application/services/theme/app_contrast.h"
#include "core/conversation_priority.h"
#include "core/dialog_status.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/time_utils.h"
#include "presentation/kanban/kanban_column_model.h"
#include "presentation/kanban/kanban_hover_hint.h"
#include "presentation/shared/row_hover_fade.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace quillory {
namespace {

using Kind = ConversationKanbanColumnRow::Kind;

// Reads the number after the nine characters of "priority-": "priority-2" gives 2, passed through
// normalize(). A key without the prefix, or with something other than a number after it, gives the
// default priority.
int priorityFromBoardKey(const QString& key)
{
    if (!key.startsWith(QLatin1String("priority-"))) {
        return ConversationPriority::kDefault;
    }
    bool ok = false;
    const int value = key.mid(9).toInt(&ok);
    return ok ? ConversationPriority::normalize(value) : ConversationPriority::kDefault;
}

} // namespace

// The base is built before the members, so it receives a reference to extents_ while that object
// does not exist yet; the base constructor may keep the reference but must not call through it.
KanbanColumnListView::KanbanColumnListView(KanbanColumnModel& model, std::shared_ptr<KanbanTitleWidths> titleWidths,
                                           QWidget* parent)
    : ExactExtentItemView(extents_, {.padding = kPadding, .gapsBelongToRows = false, .revealMargin = 8}, parent)
    , model_(model)
    , extents_(model, std::move(titleWidths))
    , hoverFade_(new RowHoverFade(this))
    , selectionFade_(new RowHoverFade(this))
{
    // The font goes in before the model is attached, so that rows are measured with the view's own
    // font from the start.
    extents_.setFont(font());
    setModel(&model);
    followModel(model);
    hoverHintTimer_.setSingleShot(true);
    hoverHintTimer_.setInterval(kHoverHintDelayMs);
    connect(&hoverHintTimer_, &QTimer::timeout, this, &KanbanColumnListView::showHoverHint);
    // Both fades repaint just the row that changed. The row is checked against the model's present
    // count, because entryRect() may only be asked about a row that exists.
    for (RowHoverFade* fade : {hoverFade_, selectionFade_}) {
        connect(fade, &RowHoverFade::changed, this, [this](int row) {
            if (row >= 0 && row < model_.rowCount()) {
                viewport()->update(entryRect(row));
            }
        });
    }
}

KanbanColumnListView::~KanbanColumnListView()
{
    // The hint is a child of the window, not of this view, so it would outlive the view if it were
    // not taken down here.
    hideHoverHint();
}

void KanbanColumnListView::setSelectedConversationId(std::optional<QString> id)
{
    if (id != selectedConversationId_) {
        // Stored before the fade is told, since selectedRow() reads this member. An id with no
        // card in this column gives -1, which leaves the fade without a chosen row.
        selectedConversationId_ = std::move(id);
        // The card chosen now rises to the selection's look as the one chosen before falls back.
        selectionFade_->setHoveredRow(selectedRow());
        viewport()->update();
    }
}

void KanbanColumnListView::forgetHover()
{
    hoverHintTimer_.stop();
    hideHoverHint();
    setHoveredCard(-1);
}

// Four lines are there for every task: title, saved, last active and priority. The pinned and
// project lines follow only when they apply, so a hint has four to six entries.
QString KanbanColumnListView::hoverHintText(const ConversationSummary& summary)
{
    QStringList lines;
    lines << summary.explicitTitleOrFallback();
    lines << QStringLiteral("Saved ") + time_utils::formatCompactTimestamp(summary.updatedAt);
    // A last activity below 1 counts as not recorded, and the time of the last save stands in for
    // it.
    lines << QStringLiteral("Last active ") + time_utils::formatRelativeTime(summary.lastActivityAt < 1
                                                                                 ? summary.updatedAt
                                                                                 : summary.lastActivityAt);
    lines << QStringLiteral("Priority ") + QString::number(ConversationPriority::normalize(summary.priority));
    if (summary.pinned) {
        lines << QStringLiteral("Pinned");
    }
    if (!TextNormalizer::trim(summary.projectName).isEmpty()) {
        lines << QStringLiteral("Project ") + summary.projectName;
    }
    return lines.join(QLatin1Char('\n'));
}

void KanbanColumnListView::rowsChanged()
{
    // The card under the hint may be gone or moved.
    hoverHintTimer_.stop();
    hideHoverHint();
    // Has to run while the model is still resetting: the replaced rows it compares with are
    // dropped as soon as the reset ends. It also comes before the steps below, which rely on the
    // new rows and heights.
    extents_.remeasure();
    clampHoveredRow();
    // Rows built again for the same hovered or chosen card keep easing towards it (a click
    // rebuilds the column with its new selection); rows that moved settle at once, with no trail
    // on rows that now show other tasks.
    const int hoveredCard = isCardRow(hoveredRow()) ? hoveredRow() : -1;
    if (hoverFade_->hoveredRow() != hoveredCard) {
        hoverFade_->settleOn(hoveredCard);
    }
    if (selectionFade_->hoveredRow() != selectedRow()) {
        selectionFade_->settleOn(selectedRow());
    }
    updateGeometries();
    viewport()->update();
}

// With columns grouped by priority the sections are statuses, so groupId is a status id; otherwise
// it is a key such as "priority-2" and the colour comes from the number in it.
QColor KanbanColumnListView::headerAccent(const ConversationKanbanColumnRow& row) const
{
    // Day separators belong to the DONE column; sections are the axis the columns are not.
    if (row.kind == Kind::daySeparator) {
        return SidebarColors::statusAccent(DialogStatus::done);
    }
    return groupingMode_ == ConversationKanbanGroupingMode::priority
               ? SidebarColors::statusAccent(row.groupId)
               : SidebarColors::priorityAccent(priorityFromBoardKey(row.groupId));
}

void KanbanColumnListView::paintEvent(QPaintEvent* event)
{
    const int count = model_.rowCount();
    if (count == 0) {
        return;
    }
    // Measuring can replace estimated heights and so move the rows below, which is why it comes
    // before any rectangle is read.
    measureRowsInView();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = event->rect();
    // The lookup starts no higher than the top padding, where the first row begins, and a negative
    // answer falls back to row 0. Rows run downwards, so the loop can stop at the first one below
    // the area.
    const int first = std::max(0, rowAtViewportY(std::max(kPadding, area.top())));
    for (int row = first; row < count; ++row) {
        const QRect entry = entryRect(row);
        if (entry.top() > area.bottom()) {
            break;
        }
        const ConversationKanbanColumnRow& data = model_.row(row);
        if (data.kind == Kind::card) {
            paintCard(painter, data, entry, hoverFade_->level(row), selectionFade_->level(row));
        } else {
            paintHeader(painter, data, entry, row == hoveredRow());
        }
    }
}

// The resting tint is 5% of the priority colour and reaches 12% at full hover, so a fade halfway
// in gives 8.5%. The selection level then mixes that colour with the selected one, which lets both
// fades run at once without a jump.
void KanbanColumnListView::paintCard(QPainter& painter, const ConversationKanbanColumnRow& row, const QRect& entry,
                                     qreal hovered, qreal selected) const
{
    const SidebarColors colors = SidebarColors::fromPalette(palette());
    const KanbanCardLayout& layout = extents_.layout();
    const QColor accent = SidebarColors::priorityAccent(row.summary->priority);
    // Lightly tinted towards the priority's colour, more while hovered; the selection's colours
    // while selected, a little stronger while hovered; every change eased by the fades.
    const QColor resting = SidebarColors::blend(colors.surface, accent, 0.05 + 0.07 * hovered);
    const QColor chosen = SidebarColors::blend(colors.selectedSurface, colors.primary, 0.1 * hovered);
    const QColor surface = SidebarColors::blend(resting, chosen, selected);
    const QColor outline = SidebarColors::blend(colors.outline, colors.selectedOutline, selected);
    // Takes its painter and bounds as arguments because it may draw into a cached picture instead
    // of the viewport. Whatever it paints must follow from the size and the three colours in the
    // cache key, or cards would share a wrong picture; title, pin and time differ by card and are
    // drawn afterwards. The half-pixel inset keeps the one-pixel outline inside the bounds.
    const auto paintSurface = [&](QPainter& surfacePainter, const QRectF& bounds) {
        surfacePainter.setPen(QPen(outline, 1));
        surfacePainter.setBrush(surface);
        surfacePainter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        surfacePainter.setPen(Qt::NoPen);
        surfacePainter.setBrush(accent);
        surfacePainter.drawRoundedRect(layout.barRect(bounds.toRect()), 2, 2);
    };
    // Only settled cards go through the cache. Each step of a fade has colours of its own, so
    // caching them would fill it with pictures hardly used again.
    const auto resting01 = [](qreal level) { return level == 0 || level == 1; };
    if (resting01(hovered) && resting01(selected)) {
        surfaces_.draw(painter, entry, {.first = surface.rgba(), .second = outline.rgba(), .third = accent.rgba()},
                       paintSurface);
    } else {
        CachedPicturePainter::drawUncached(painter, entry, paintSurface);
    }

    const QRect title = layout.titleRect(entry, row.summary->pinned);
    layout.titleLayout(row.summary->explicitTitleOrFallback(), title).draw(painter, title.topLeft(), colors.text);
    if (row.summary->pinned) {
        SidebarSeparatorPainter::paintPin(painter, layout.pinRect(entry), accent);
    }
    painter.setFont(layout.timeFont());
    painter.setPen(colors.hintText);
    const QRect time = layout.timeRect(entry);
    // The text is shortened with the metrics of the font the painter was just given, so the width
    // measured is the width drawn.
    painter.drawText(
        time, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(layout.timeFont())
            .elidedText(time_utils::formatConversationSavedAt(row.summary->updatedAt), Qt::ElideRight, time.width()));
}

// Lays the header out from both ends: chevron and dot from the left, the count's pill from the
// right, and the label in what is left between them. The label starts 38 pixels in when there is a
// chevron (6 + 18 + 14) and 20 without one (6 + 14).
void KanbanColumnListView::paintHeader(QPainter& painter, const ConversationKanbanColumnRow& row, const QRect& entry,
                                       bool hovered) const
{
    const SidebarColors colors = SidebarColors::fromPalette(palette());
    const QColor accent = headerAccent(row);
    const QColor muted = SidebarColors::blend(colors.hintText, accent, 0.35);
    if (hovered && row.isCollapsible) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarColors::blend(colors.surface, accent, 0.12));
        painter.drawRoundedRect(entry, 8, 8);
    }
    int x = entry.left() + 6;
    const int middle = entry.center().y();
    if (row.isCollapsible) {
        SidebarSeparatorPainter::paintChevron(painter, QRectF(x, middle - 7, 14, 14), row.isCollapsed, muted);
        x += 18;
    }
    // This also holds for the pill further down, which is filled without an outline; the pen is
    // set again only for the count's text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(QRectF(x, middle - 4, 8, 8));
    x += 14;

    QFont countFont = font();
    countFont.setBold(true);
    const QString count = QString::number(row.count);
    // Measured in the bold font the count is drawn with, plus 7 pixels on either side: a count 16
    // pixels wide gets a pill of 30.
    const int pillWidth = QFontMetrics(countFont).horizontalAdvance(count) + 14;
    const QRect pill(entry.right() - 4 - pillWidth, middle - 10, pillWidth, 20);
    painter.setBrush(SidebarColors::blend(colors.surface, accent, 0.2));
    painter.drawRoundedRect(pill, 10, 10);
    painter.setFont(countFont);
    painter.setPen(AppContrast::readable(accent, colors.surface, AppContrast::textMinimum));
    painter.drawText(pill, Qt::AlignCenter, count);

    QFont labelFont = font();
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(muted);
    const QRect label(x, entry.top(), pill.left() - 8 - x, entry.height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(labelFont).elidedText(row.label, Qt::ElideRight, label.width()));
}

void KanbanColumnListView::restoreScrollOffset(int offset)
{
    // The rows down to the offset's screenful measured first: the range then reaches it where
    // the list does, and the offset shows the rows it was left at rather than estimates.
    extents_.measureDownFrom(0, offset + viewport()->height());
    updateScrollRange();
    // With an offset of 900 and a viewport 600 high, the rows are measured down to 1500; if the
    // list now allows only 700, it ends up at 700. The range must be updated first, as the maximum
    // is read from it.
    setScrollOffset(std::min(offset, maximumScrollOffset()));
}

// Looks through the rows from the top on each call, since row numbers change with every rebuild
// while the id does not. Gives -1 when nothing is selected or the task has no card here.
int KanbanColumnListView::selectedRow() const
{
    if (!selectedConversationId_) {
        return -1;
    }
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (isCardRow(row) && model_.row(row).summary->id == *selectedConversationId_) {
            return row;
        }
    }
    return -1;
}

// The hovered row may be a collapsible header, which paintHeader() lights up at once; the fade is
// for cards, so it gets -1 for a header.
void KanbanColumnListView::setHoveredCard(int row)
{
    setHoveredRow(row);
    hoverFade_->setHoveredRow(isCardRow(row) ? row : -1);
}

// Checks the range before touching the model, so callers may pass -1 or a row that has gone.
bool KanbanColumnListView::isCardRow(int row) const
{
    return row >= 0 && row < model_.rowCount() && model_.row(row).kind == Kind::card;
}

void KanbanColumnListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const bool clickable = row >= 0 && (isCardRow(row) || model_.row(row).isCollapsible);
    // Compared before setHoveredCard() below stores the new row. Moves within one card leave the
    // timer running, so the delay counts from the moment the pointer entered it.
    if (row != hoveredRow()) {
        hideHoverHint();
        hoverHintTimer_.stop();
        if (isCardRow(row)) {
            hoverHintTimer_.start();
        }
    }
    setHoveredCard(clickable ? row : -1);
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void KanbanColumnListView::leaveEvent(QEvent* event)
{
    hoverHintTimer_.stop();
    hideHoverHint();
    setHoveredCard(-1);
    QAbstractItemView::leaveEvent(event);
}

// The hint belongs to the window and would stay up over whatever replaces this view; a timer left
// running would fire for a list no longer seen.
void KanbanColumnListView::hideEvent(QHideEvent* event)
{
    hoverHintTimer_.stop();
    hideHoverHint();
    ExactExtentItemView::hideEvent(event);
}

void KanbanColumnListView::hideHoverHint()
{
    if (!hoverHint_.isNull()) {
        hoverHint_->hide();
        hoverHint_->deleteLater();
        // Cleared at once because deleteLater() leaves the object alive for a while, and
        // showHoverHint() refuses to show a hint as long as this pointer is set.
        hoverHint_.clear();
    }
}

void KanbanColumnListView::showHoverHint()
{
    const int row = hoveredRow();
    // Checked again when the timer fires, as the view or the hovered row may have changed during
    // the delay.
    if (!isVisible() || !isCardRow(row) || !hoverHint_.isNull()) {
        return;
    }
    // Above the card, so that the card beneath the pointer stays uncovered.
    hoverHint_ = KanbanHoverHint::show(viewport(), entryRect(row).topLeft(), hoverHintText(*model_.row(row).summary));
}

bool KanbanColumnListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The hint has its own, shorter delay.
        event->accept();
        // Reported as handled, so that the item view does not go on to show a tooltip of its own.
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

void KanbanColumnListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press with another button resets this to -1, so a left release after it activates nothing.
    pressedRow_ = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    event->accept();
    if (event->button() != Qt::RightButton) {
        return;
    }
    hoverHintTimer_.stop();
    hideHoverHint();
    const QPoint global = event->globalPosition().toPoint();
    if (index.isValid() && isCardRow(index.row())) {
        // A copy: what the menu's receivers do may rebuild the rows and the tasks they point to.
        const QString id = model_.row(index.row()).summary->id;
        emit conversationContextMenuRequested(id, global);
    } else {
        emit backgroundContextMenuRequested(global);
    }
}

void KanbanColumnListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Taken and cleared in one step, so one press can activate at most one row. Without a left
    // press the value is -1, which no valid index matches.
    const int pressed = std::exchange(pressedRow_, -1);
    event->accept();
    if (event->button() == Qt::LeftButton && index.isValid() && index.row() == pressed) {
        activateRow(index.row());
    }
}

// A collapsed header labelled "Today" with a count of 3 reads "Today, 3, collapsed". The row is
// not checked here and must exist.
QString KanbanColumnListView::accessibleRowName(int row) const
{
    const ConversationKanbanColumnRow& data = model_.row(row);
    QStringList parts;
    if (data.kind == Kind::card) {
        parts << data.summary->explicitTitleOrFallback() << DialogStatus::displayLabel(data.summary->status);
        if (data.summary->pinned) {
            parts << QStringLiteral("pinned");
        }
    } else {
        parts << data.label << QString::number(data.count);
        if (data.isCollapsed) {
            parts << QStringLiteral("collapsed");
        }
    }
    return parts.join(QStringLiteral(", "));
}

bool KanbanColumnListView::isAccessibleRowSelected(int row) const
{
    // An empty selection compares unequal to every id, so no separate test for it is needed.
    return isCardRow(row) && selectedConversationId_ == model_.row(row).summary->id;
}

// Shared by mouse clicks and accessibility. Returns whether the row had something to do: false for
// a row out of range or a header that does not collapse.
bool KanbanColumnListView::activateRow(int row)
{
    if (row < 0 || row >= model_.rowCount()) {
        return false;
    }
    const ConversationKanbanColumnRow& data = model_.row(row);
    if (data.kind == Kind::card) {
        // A copy: opening the task rebuilds the rows and the tasks they point to.
        const QString id = data.summary->id;
        emit conversationSelected(id);
        return true;
    }
    if (data.isCollapsible) {
        // Copied for the same reason as the task's id: a receiver may rebuild the rows, after
        // which `data` must not be touched.
        const QString id = data.groupId;
        emit groupToggled(id);
        return true;
    }
    return false;
}

} // namespace quillory
