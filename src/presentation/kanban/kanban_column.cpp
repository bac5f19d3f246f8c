/*
 * Shows one board column: it paints the header itself and leaves the cards to a child list fed by
 * a model. New data arrives through `update`, `restart` or `follow`, which settle the collapsed
 * groups, rebuild the rows and then queue a scroll restore. The rows point into the column data
 * held here, so old data has to live until the new rows are in the model. Group toggles and bulk
 * commands change the collapsed set, rebuild the rows and are then signalled to the board, while
 * scrolling done by the code itself is kept from being signalled.
 */
#include "presentation/kanban/kanban_column.h"

#include "application/board/conversation_kanban_column_rows.h"
#include "application/board/conversation_kanban_organizer.h"
#include "core/conversation_priority.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/kanban/kanban_column_list_view.h"
#include "presentation/kanban/kanban_column_model.h"
#include "presentation/kanban/kanban_state_symbol.h"
#include "presentation/menus/date_group_bulk_menu.h"
#include "presentation/workspace/sidebar/sidebar_colors.h"
#include "presentation/workspace/timeline/timeline_icon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillory {
namespace {

using Rows = ConversationKanbanColumnRows;

int priorityOfColumn(const QString& id)
{
    bool ok = false;
    // The prefix is 9 characters long, so "priority-2" gives 2. An id with another prefix, or with
    // no number after it, leaves `ok` false and yields the default priority.
    const int value = id.startsWith(QLatin1String("priority-")) ? id.mid(9).toInt(&ok) : 0;
    return ok ? ConversationPriority::normalize(value) : ConversationPriority::kDefault;
}

} // namespace

// `inputs_` stays empty until `update` at the end of the body, so the set-up before it reads the
// `inputs` parameter instead. The collapsed set is seeded here because the first `update` does not
// touch it.
KanbanColumn::KanbanColumn(Inputs inputs, std::shared_ptr<KanbanTitleWidths> titleWidths, QWidget* parent)
    : QWidget(parent)
    , collapsed_(inputs.initialCollapsedGroupIds)
    , model_(new KanbanColumnModel(inputs.column.id, this))
    , list_(new KanbanColumnListView(*model_, std::move(titleWidths)))
    , empty_(new QLabel)
    , emptyState_(new QWidget)
    , body_(new QStackedLayout)
{
    setObjectName(QStringLiteral("kanbanColumnSurface-") + inputs.column.id);
    list_->setObjectName(QStringLiteral("kanbanColumnList-") + inputs.column.id);
    list_->setAccessibleName(inputs.column.label + QStringLiteral(" tasks"));
    empty_->setObjectName(QStringLiteral("kanbanColumnEmpty-") + inputs.column.id);
    empty_->setTextFormat(Qt::PlainText);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setForegroundRole(QPalette::PlaceholderText);
    auto* emptyLayout = new QVBoxLayout(emptyState_);
    emptyLayout->addStretch(1);
    auto* inbox = new KanbanStateSymbol(
        [](QPainter& painter, const QRectF& box, const QColor& color) {
            TimelineIcon::paint(painter, TimelineIcon::Kind::inbox, box, color);
        },
        kEmptySymbolSize);
    inbox->setObjectName(QStringLiteral("kanbanColumnEmptyIcon-") + inputs.column.id);
    emptyLayout->addWidget(inbox, 0, Qt::AlignCenter);
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    // The top margin keeps the children off the painted header: 48 pixels of band and 1 of
    // divider, so the list starts at 49.
    layout->setContentsMargins(0, kHeaderHeight + 1, 0, 0);
    layout->addLayout(body_);
    body_->addWidget(list_);
    body_->addWidget(emptyState_);

    connect(list_, &KanbanColumnListView::conversationSelected, this, &KanbanColumn::conversationSelected);
    connect(list_, &KanbanColumnListView::conversationContextMenuRequested, this,
            &KanbanColumn::conversationContextMenuRequested);
    connect(list_, &KanbanColumnListView::groupToggled, this,
            [this](const QString& id) { report(collapsed_.toggle(id)); });
    // The list reports a global point, while the menu is placed in window coordinates.
    connect(list_, &KanbanColumnListView::backgroundContextMenuRequested, this,
            [this](const QPoint& global) { showBulkMenu(window()->mapFromGlobal(global)); });
    // The scroll bar also emits this when code moves it or its range shrinks. The flag holds those
    // changes back, so the saved offset is not overwritten by them.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!restoringScroll_) {
            emit scrollOffsetChanged(columnId(), value);
        }
    });
    // Comes last because it moves `inputs` away and needs the model, the list and the stacked
    // layout in place.
    update(std::move(inputs));
}

KanbanColumn::~KanbanColumn()
{
    // The list and its rows go before the column data the rows point into.
    delete list_;
    // The list works on a reference to the model, so the model goes second. Left to the QWidget
    // destructor, both would be deleted only after `inputs_` was gone.
    delete model_;
}

void KanbanColumn::update(Inputs inputs)
{
    // Moved, not copied: a column's data holds every task it shows. The rows shown point into
    // the data they were built from, which stays until they are replaced.
    const Inputs previous = std::exchange(inputs_, std::move(inputs));
    // The first build takes the saved set as it is; later ones drop the groups that went.
    if (std::exchange(built_, true)) {
        // The active ids are read from the new column, so `inputs_` has to be replaced before this
        // call.
        collapsed_.adopt(inputs_.initialCollapsedGroupIds,
                         Rows::activeCollapsibleGroupIds(inputs_.column, inputs_.groupingMode, inputs_.orderMode));
    }
    setAccessibleName(inputs_.column.label + QStringLiteral(", ") + QString::number(inputs_.column.count));
    list_->setGroupingMode(inputs_.groupingMode);
    list_->setSelectedConversationId(inputs_.selectedConversationId);
    empty_->setText(QStringLiteral("No ") + inputs_.column.label.toLower() + QStringLiteral(" tasks"));
    // `previous` is still alive here, so the model may compare the old rows with the new ones.
    rebuildRows();
    scheduleScrollRestore();
    // Qualified because `update(Inputs)` hides the repaint call of the base class.
    QWidget::update();
}

void KanbanColumn::restart(Inputs inputs)
{
    collapsed_ = ConversationKanbanCollapsedGroups(inputs.initialCollapsedGroupIds);
    // Makes `update` skip its `adopt` step, so the set assigned above stands as it was saved.
    built_ = false;
    list_->forgetHover();
    // A shorter list pulls the offset in; that is no scroll of the user's to report, and the
    // restore that follows goes back to the saved offset as far as the new list reaches.
    restoringScroll_ = true;
    update(std::move(inputs));
    // The queued restore runs after this and raises the flag again for itself.
    restoringScroll_ = false;
}

void KanbanColumn::follow(std::vector<ConversationSummary> before, std::vector<ConversationSummary> after,
                          double savedScrollOffset, QStringList savedCollapsedGroupIds)
{
    // The rows shown point into the sections replaced, which stay until the rows are built again.
    std::vector<ConversationKanbanSectionData> replaced;
    // Edits `inputs_.column` in place, unlike `update`, which swaps the whole data. `replaced`
    // must therefore be declared outside the call and outlive `rebuildRows` below.
    ConversationKanbanOrganizer::follow(inputs_.column, std::move(before), std::move(after), inputs_.groupingMode,
                                        inputs_.orderMode, replaced);
    inputs_.initialScrollOffset = savedScrollOffset;
    inputs_.initialCollapsedGroupIds = std::move(savedCollapsedGroupIds);
    // Runs after the sections have changed, so that groups are judged by the column as it is now.
    collapsed_.adopt(inputs_.initialCollapsedGroupIds,
                     Rows::activeCollapsibleGroupIds(inputs_.column, inputs_.groupingMode, inputs_.orderMode));
    setAccessibleName(inputs_.column.label + QStringLiteral(", ") + QString::number(inputs_.column.count));
    // A shorter list pulls the offset in: no scroll of the user's, as in `restart`.
    restoringScroll_ = true;
    // The old rows' tasks are no longer as they were, so comparing them with the new rows could
    // miss a change; the model is told to replace them.
    rebuildRows(PreviousRows::changed);
    restoringScroll_ = false;
    scheduleScrollRestore();
    QWidget::update();
}

void KanbanColumn::rebuildRows(PreviousRows previous)
{
    // The new rows point into `inputs_.column`. Any later change to that data needs another
    // rebuild before the old data is destroyed.
    std::vector<ConversationKanbanColumnRow> rows =
        Rows::build(inputs_.column, inputs_.usesSecondaryGrouping, inputs_.orderMode, collapsed_.asSet());
    if (previous == PreviousRows::comparable) {
        model_->setRows(std::move(rows));
    } else {
        model_->replaceRows(std::move(rows));
    }
    // Either sign is enough for the empty state: a count of zero, or no active section to show.
    const bool empty = inputs_.column.count == 0 || Rows::activeSectionIds(inputs_.column).isEmpty();
    body_->setCurrentWidget(empty ? emptyState_ : static_cast<QWidget*>(list_));
}

void KanbanColumn::report(const std::optional<QStringList>& ids)
{
    // Without a value there is nothing to pass on, so the rows stay and no signal goes out.
    if (!ids) {
        return;
    }
    // The rows are rebuilt before the signal, so a slot that looks at the column finds it already
    // in its new state.
    rebuildRows();
    emit collapsedGroupIdsChanged(columnId(), *ids);
}

void KanbanColumn::scheduleScrollRestore()
{
    // After the next layout, when the list knows how far it can scroll.
    QTimer::singleShot(0, this, [self = QPointer<KanbanColumn>(this)] {
        // A column hidden by now keeps its offset; the next `update` or `follow` queues another
        // restore.
        if (self.isNull() || !self->isVisible()) {
            return;
        }
        // The offset is read when the timer fires, so several restores queued in one turn all aim
        // at the latest value. It is rounded to whole pixels: 340.6 becomes 341.
        const int target = int(std::lround(self->inputs_.initialScrollOffset));
        if (self->list_->scrollOffset() != target) {
            self->restoringScroll_ = true;
            self->list_->restoreScrollOffset(target);
            self->restoringScroll_ = false;
        }
    });
}

std::optional<KanbanColumn::BulkKind> KanbanColumn::bulkKind() const
{
    // Day groups win over sections when both could apply. With neither, the empty result makes the
    // bulk commands do nothing and keeps the menu from opening.
    if (Rows::showsDoneDateGrouping(inputs_.column, inputs_.groupingMode, inputs_.orderMode) &&
        !Rows::activeDateGroupIds(inputs_.column).isEmpty()) {
        return BulkKind::doneDates;
    }
    if (inputs_.orderMode == ConversationKanbanOrderMode::secondaryGrouping &&
        !Rows::activeSectionIds(inputs_.column).isEmpty()) {
        return BulkKind::secondarySections;
    }
    return std::nullopt;
}

void KanbanColumn::expandAllGroups()
{
    const std::optional<BulkKind> kind = bulkKind();
    if (kind) {
        report(collapsed_.expandAll(*kind == BulkKind::doneDates ? Rows::activeDateGroupIds(inputs_.column)
                                                                 : Rows::activeSectionIds(inputs_.column)));
    }
}

void KanbanColumn::collapseAllGroups()
{
    const std::optional<BulkKind> kind = bulkKind();
    if (kind) {
        report(collapsed_.collapseAll(*kind == BulkKind::doneDates ? Rows::activeDateGroupIds(inputs_.column)
                                                                   : Rows::activeSectionIds(inputs_.column)));
    }
}

void KanbanColumn::showBulkMenu(const QPoint& windowPosition)
{
    const std::optional<BulkKind> kind = bulkKind();
    // `bulkMenu_` is a QPointer that turns null once the menu is destroyed, so a second request is
    // ignored while the first menu still exists.
    if (!kind || bulkMenu_) {
        return;
    }
    DateGroupBulkMenu::Texts texts;
    if (*kind == BulkKind::doneDates) {
        texts = {.itemKeyPrefix = QStringLiteral("kanban-done-day-bulk-context"),
                 .menuKey = QStringLiteral("kanban-done-day-bulk-context-menu")};
    } else if (inputs_.groupingMode == ConversationKanbanGroupingMode::priority) {
        texts = {.itemKeyPrefix = QStringLiteral("kanban-status-section-bulk-context"),
                 .menuKey = QStringLiteral("kanban-status-section-bulk-context-menu"),
                 .expandLabel = QStringLiteral("Expand all statuses"),
                 .collapseLabel = QStringLiteral("Collapse all statuses")};
    } else {
        texts = {.itemKeyPrefix = QStringLiteral("kanban-priority-section-bulk-context"),
                 .menuKey = QStringLiteral("kanban-priority-section-bulk-context-menu"),
                 .expandLabel = QStringLiteral("Expand all priorities"),
                 .collapseLabel = QStringLiteral("Collapse all priorities")};
    }
    bulkMenu_ = DateGroupBulkMenu::show(this, windowPosition, texts);
    if (bulkMenu_.isNull()) {
        return;
    }
    connect(bulkMenu_, &AnchoredDropdownSurface::finished, this, [this](const std::optional<QVariant>& value) {
        const std::optional<DateGroupBulkMenuSelection> selection = DateGroupBulkMenu::selectionOf(value);
        // A menu closed without a choice changes nothing, nor does a choice made after the column
        // was hidden.
        if (!selection || !isVisible()) {
            return;
        }
        // Both commands work out the kind of group again, so a column that changed while the menu
        // was open is handled as it is now.
        if (*selection == DateGroupBulkMenuSelection::collapseAll) {
            collapseAllGroups();
        } else {
            expandAllGroups();
        }
    });
}

void KanbanColumn::mousePressEvent(QMouseEvent* event)
{
    // The header and the space around the list.
    if (event->buttons() == Qt::RightButton) {
        showBulkMenu(mapTo(window(), event->position().toPoint()));
    }
    QWidget::mousePressEvent(event);
}

QColor KanbanColumn::accent() const
{
    return inputs_.groupingMode == ConversationKanbanGroupingMode::status
               ? SidebarColors::statusAccent(inputs_.column.id)
               : SidebarColors::priorityAccent(priorityOfColumn(inputs_.column.id));
}

void KanbanColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SidebarColors colors = SidebarColors::fromPalette(palette());
    const QColor tint = accent();
    const int middle = kHeaderHeight / 2;
    // The drawing below is kept as a picture and reused while the size and these three colours
    // stay the same. Any other colour used inside must derive from them, as the band's blend does,
    // or the picture would go stale. The count and label change on their own, so they are painted
    // outside it.
    surface_.draw(painter, rect(),
                  {.first = colors.outline.rgba(), .second = colors.surface.rgba(), .third = tint.rgba()},
                  [&](QPainter& surfacePainter, const QRectF& bounds) {
                      // The half-pixel inset centres the one-pixel outline on whole pixels, which
                      // keeps it sharp and inside the bounds.
                      const QRectF surface = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
                      surfacePainter.setPen(QPen(colors.outline, 1));
                      surfacePainter.setBrush(colors.surface);
                      surfacePainter.drawRoundedRect(surface, 16, 16);

                      // The header band, tinted with the accent, then a one-pixel divider.
                      QPainterPath band;
                      band.addRoundedRect(surface, 16, 16);
                      QPainterPath top;
                      top.addRect(QRectF(surface.left(), surface.top(), surface.width(), kHeaderHeight));
                      surfacePainter.setPen(Qt::NoPen);
                      surfacePainter.setBrush(SidebarColors::blend(colors.surface, tint, 0.12));
                      // The intersection gives the band the surface's rounded corners at the top
                      // and a straight lower edge.
                      surfacePainter.drawPath(band.intersected(top));
                      surfacePainter.setBrush(colors.outline);
                      // The band ends at 48.5 because of the inset; the divider, from 48 to 49,
                      // covers that half pixel.
                      surfacePainter.drawRect(QRectF(0, kHeaderHeight, bounds.width(), 1));

                      surfacePainter.setBrush(tint);
                      surfacePainter.drawEllipse(QRectF(16, middle - 5, 10, 10));
                  });
    painter.setPen(Qt::NoPen);
    QFont countFont = font();
    countFont.setBold(true);
    const QString count = QString::number(inputs_.column.count);
    const int pillWidth = QFontMetrics(countFont).horizontalAdvance(count) + 16;
    // The pill is placed from the right edge and grows leftwards with the count. In a column 300
    // wide, a count 16 wide makes a pill of 32 that starts at 252.
    const QRect pill(width() - 16 - pillWidth, middle - 11, pillWidth, 22);
    painter.setBrush(SidebarColors::blend(colors.surface, tint, 0.22));
    painter.drawRoundedRect(pill, 11, 11);
    painter.setFont(countFont);
    painter.setPen(colors.text);
    painter.drawText(pill, Qt::AlignCenter, count);
    QFont labelFont = font();
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    // The label gets what lies between the dot and the pill, with 8 pixels free on both sides.
    // With the pill at 252 that is 252 - 8 - 34 = 210, and a longer label is cut with an ellipsis.
    const QRect label(34, 0, pill.left() - 8 - 34, kHeaderHeight);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(labelFont).elidedText(inputs_.column.label, Qt::ElideRight, label.width()));
}

} // namespace quillory
