/*
 * Stacks a search slot, a "New task" row and the task list, and turns what the user does there
 * into signals; it changes no task itself. Data enters through show(), which builds the rows,
 * derives the visible ids and the find-in-view scope from those same rows, and then gives the rows
 * to the model. Input comes back through activate() and the handlers set up in the constructor,
 * which look the row up in the model and emit its ids. The blocked state of the last show()
 * decides which of these signals may go out. An event filter on the list's viewport marks the row
 * that a dragged task would land on.
 */
#include "presentation/notepad/notepad_left_task_bar.h"

#include "application/search/workspace_quick_search_service.h"
#include "presentation/notepad/notepad_new_task_row.h"
#include "presentation/notepad/notepad_scroll_bar_animation.h"
#include "presentation/notepad/notepad_task_list_model.h"

#include <QDropEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory {

// The order matters: the list is built on the model and the scroll animation on the list's scroll
// bar. Members are initialised in the order the header declares them, so these three must keep
// their order there as well.
NotepadLeftTaskBar::NotepadLeftTaskBar(const WorkspaceQuickSearchService* quickSearch, QWidget* parent)
    : QFrame(parent)
    , quickSearch_(quickSearch)
    , searchSlot_(new QVBoxLayout)
    , newTask_(new NotepadNewTaskRow)
    , model_(new NotepadTaskListModel(this))
    , list_(new NotepadTaskListView(*model_))
    , scroll_(new NotepadScrollBarAnimation(*list_->verticalScrollBar(), this))
{
    setObjectName(QStringLiteral("notepadLeftTaskBar"));
    setAccessibleName(QStringLiteral("Task bar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    setFrameShape(QFrame::NoFrame);

    connect(newTask_, &NotepadNewTaskRow::clicked, this, &NotepadLeftTaskBar::newTaskRequested);

    list_->setObjectName(QStringLiteral("notepadVerticalTaskList"));
    list_->setAccessibleName(QStringLiteral("Tasks"));
    // A click on a row leaves the keyboard focus where it was, for example in the editor.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setDragEnabled(true);
    list_->setAcceptDrops(true);
    list_->setDropIndicatorShown(false);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDefaultDropAction(Qt::MoveAction);
    // A drop anywhere on a row lands on it, as its drop-target look promises, never between rows.
    list_->setDragDropOverwriteMode(true);
    // A drag that rests near the top or bottom edge scrolls the list by the screen's stepper, the
    // same as the top strip's; the view's own would run beside it at another pace.
    list_->setAutoScroll(false);
    // A scroll area gets its drag events on the viewport, so a filter on the list itself would
    // miss them.
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { activate(index.row()); });
    connect(list_, &NotepadTaskListView::rowActivated, this, &NotepadLeftTaskBar::activate);
    connect(list_, &NotepadTaskListView::unpinRequested, this, [this](const QString& id) {
        if (!blocked_) {
            emit taskUnpinRequested(id);
        }
    });
    connect(list_, &NotepadTaskListView::taskDragStarted, this, &NotepadLeftTaskBar::taskDragStarted);
    connect(list_, &NotepadTaskListView::taskDragEnded, this, &NotepadLeftTaskBar::taskDragEnded);
    connect(list_, &QAbstractItemView::customContextMenuRequested, this, [this](const QPoint& position) {
        // Over the empty space below the last row indexAt() gives an invalid index, whose row is
        // -1; the null check below covers that. The position is in viewport coordinates, hence the
        // mapping through the viewport.
        const NotepadTaskBarRow* row = model_->rowAt(list_->indexAt(position).row());
        if (!blocked_ && row != nullptr && row->kind == NotepadTaskBarRow::Kind::task) {
            emit taskContextMenuRequested(row->record->id, list_->viewport()->mapToGlobal(position));
        }
    });
    // New matches change only how titles and labels are drawn, so a repaint is enough and the rows
    // stay as they are.
    if (quickSearch_ != nullptr) {
        connect(quickSearch_, &WorkspaceQuickSearchService::changed, list_->viewport(), qOverload<>(&QWidget::update));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 4, 0);
    layout->setSpacing(4);
    layout->addLayout(searchSlot_);
    layout->addWidget(newTask_);
    layout->addWidget(list_, 1);
}

void NotepadLeftTaskBar::show(const Content& content)
{
    std::vector<NotepadTaskBarRow> rows =
        NotepadTaskBarRows::build(content.groups, content.isCollapsed, content.search);
    // The ids and the scope must be taken before the rows are moved into the model at the end.
    visibleIds_ = NotepadTaskBarRows::taskIds(rows);
    // The scope holds groups and tasks in list order; snippet, header and state rows are left out
    // because only project names and task titles are searched.
    WorkspaceQuickSearchNotepadBarScope scope;
    for (const NotepadTaskBarRow& row : rows) {
        if (row.kind == NotepadTaskBarRow::Kind::group) {
            scope.entries.push_back({.id = row.projectId, .isProject = true, .text = row.text});
        } else if (row.kind == NotepadTaskBarRow::Kind::task && row.record) {
            scope.entries.push_back({.id = row.record->id, .isProject = false, .text = row.record->derivedTitle});
        }
    }
    scope_ = std::move(scope);
    // Kept for the handlers, which check it at the moment of the click rather than when the rows
    // were built.
    blocked_ = content.blocked;
    canInsertSnippets_ = content.canInsertSnippets;
    newTask_->setEnabled(!content.blocked);
    NotepadTaskListDelegate::Look look = list_->delegate().look();
    // The look is set again only if one of these two values differs, so a plain content refresh
    // leaves it alone.
    if (look.quickSearch != quickSearch_ || look.showPriority != content.showPriority) {
        look.quickSearch = quickSearch_;
        look.showPriority = content.showPriority;
        list_->setLook(look);
    }
    list_->setCanUnpin(!content.blocked);
    model_->show(std::move(rows), content.selectedId, content.canInsertSnippets);
}

void NotepadLeftTaskBar::revealRow(int row, bool animate)
{
    // A task without a row comes in as a negative number and leaves the scroll position untouched.
    if (row < 0) {
        return;
    }
    const QRect rect = list_->visualRect(model_->index(row));
    // The rect is relative to the viewport, so the current scroll value is added to get a position
    // in the whole list. With a value of 200, a row centre at 350 and a viewport 300 high, the
    // target is 200 + 350 - 150 = 400. This needs the scroll bar to count in pixels.
    const int target = list_->verticalScrollBar()->value() + rect.center().y() - list_->viewport()->height() / 2;
    if (animate) {
        scroll_->animateTo(target, NotepadScrollBarAnimation::kRevealMs);
    } else {
        scroll_->jumpTo(target);
    }
}

void NotepadLeftTaskBar::revealTask(const QString& conversationId, bool animate)
{
    revealRow(model_->rowOfTask(conversationId), animate);
}

void NotepadLeftTaskBar::revealProjectGroup(const QString& projectId, bool animate)
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        const NotepadTaskBarRow* entry = model_->rowAt(row);
        // The kind is checked too, because task rows also carry a projectId and could match first.
        if (entry->kind == NotepadTaskBarRow::Kind::group && entry->projectId == projectId) {
            revealRow(row, animate);
            return;
        }
    }
}

std::optional<QRect> NotepadLeftTaskBar::taskRowGlobalRect(const QString& conversationId) const
{
    const int row = model_->rowOfTask(conversationId);
    if (row < 0 || !list_->isVisible()) {
        return std::nullopt;
    }
    // A row cut by an edge gives only its visible part: one that starts 10 px above the viewport
    // and is 30 px high yields 20 px. A row scrolled fully out of view gives an empty rect and so
    // no result.
    const QRect onViewport = list_->visualRect(model_->index(row)).intersected(list_->viewport()->rect());
    if (onViewport.isEmpty()) {
        return std::nullopt;
    }
    return QRect(list_->viewport()->mapToGlobal(onViewport.topLeft()), onViewport.size());
}

bool NotepadLeftTaskBar::eventFilter(QObject* watched, QEvent* event)
{
    // The row under a dragged task that would take it shows the drop-target look; the list view
    // itself handles the drag.
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
            // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves
            // both.
            auto* drag = static_cast<QDropEvent*>(event);
            const QModelIndex target = list_->indexAt(drag->position().toPoint());
            // Row and column -1 with the target as parent is Qt's way of asking about a drop onto
            // an item rather than between items. The look thus follows the same question that the
            // model answers for a drop.
            const bool takes = model_->canDropMimeData(drag->mimeData(), Qt::MoveAction, -1, -1, target);
            model_->setDropTargetRow(takes ? target.row() : -1);
        } else if (event->type() == QEvent::DragLeave || event->type() == QEvent::Drop) {
            // Leaving and dropping both end the hover, so the mark is cleared; otherwise the row
            // would keep its drop-target look.
            model_->setDropTargetRow(-1);
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Mouse clicks and the list's rowActivated signal both end here, so the blocked checks hold for
// both.
void NotepadLeftTaskBar::activate(int index)
{
    const NotepadTaskBarRow* row = model_->rowAt(index);
    if (row == nullptr) {
        return;
    }
    switch (row->kind) {
    case NotepadTaskBarRow::Kind::group:
        // Collapsing stays possible while a selection runs.
        emit groupToggled(row->projectId);
        break;
    case NotepadTaskBarRow::Kind::task:
        if (!blocked_) {
            emit taskActivated(row->record->id, row->projectId);
        }
        break;
    case NotepadTaskBarRow::Kind::snippet:
        // Inserting needs both an idle screen and a place to insert into, as told by the last
        // show().
        if (!blocked_ && canInsertSnippets_) {
            emit snippetActivated(row->snippet->snippetId);
        }
        break;
    case NotepadTaskBarRow::Kind::snippetsHeader:
    case NotepadTaskBarRow::Kind::state:
        break;
    }
}

} // namespace quillory
