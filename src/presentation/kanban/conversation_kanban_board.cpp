/*
 * Shows the library's tasks in columns, or one of four other bodies when there are no columns to
 * show. What the user does to the view goes through change(), which stores the new view state,
 * rebuilds if asked and hands the state to the controller; adoptHostState() takes the opposite
 * direction. A change of the tasks goes to followSource(), which patches the standing columns or
 * falls back to rebuild(). The counts, the shown project and the two column keys record what is on
 * screen, and these paths compare against them to decide how little work will do.
 */
#include "presentation/kanban/conversation_kanban_board.h"

#include "application/board/conversation_kanban_board_changes.h"
#include "application/board/conversation_kanban_board_source.h"
#include "application/board/conversation_kanban_filter_engine.h"
#include "application/board/conversation_kanban_organizer.h"
#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/kanban/kanban_column.h"
#include "presentation/kanban/kanban_columns_area.h"
#include "presentation/kanban/kanban_project_picker.h"
#include "presentation/kanban/kanban_state_symbol.h"
#include "presentation/kanban/kanban_status_filter_picker.h"
#include "presentation/kanban/kanban_title_widths.h"
#include "presentation/kanban/kanban_toolbar.h"
#include "presentation/widgets/circular_progress_indicator.h"
#include "presentation/workspace/controls/quick_action_symbols.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace quillory {
namespace {

using Grouping = ConversationKanbanGroupingMode;
using Order = ConversationKanbanOrderMode;
using Body = ConversationKanbanBoardBody;
using Texts = ConversationKanbanBoardTexts;

constexpr int kEmptyBoardSymbolSize = 48;

QLabel* boardMessageLabel(const QString& key)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ConversationKanbanBoard::ConversationKanbanBoard(WorkspaceScreenController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , source_(controller.createKanbanBoardSource())
    , viewState_(controller.kanbanViewState().viewState())
    , toolbar_(new KanbanToolbar)
    , bodies_(new QStackedLayout)
    , loading_(new QWidget)
    , scopeAllProjects_(new QPushButton(QStringLiteral("All projects")))
    , scopeAllStatuses_(new QPushButton(QStringLiteral("Show all statuses")))
    , columns_(new KanbanColumnsArea)
    , titleWidths_(std::make_shared<KanbanTitleWidths>())
{
    setObjectName(QStringLiteral("workspaceKanbanBoard"));
    // buildMessage() also sets the two label pointers passed to it, so these calls must come
    // before any text is set on the labels below.
    empty_ = buildMessage(QStringLiteral("workspaceKanbanEmpty"), emptyTitle_, emptyText_);
    scopeEmpty_ = buildMessage(QStringLiteral("workspaceKanbanScopeEmpty"), scopeEmptyTitle_, scopeEmptyText_);
    queryEmpty_ = buildMessage(QStringLiteral("workspaceKanbanQueryEmpty"), queryEmptyTitle_, queryEmptyText_);
    auto* boardSymbol = new KanbanStateSymbol(&QuickActionSymbols::board, kEmptyBoardSymbolSize);
    boardSymbol->setObjectName(QStringLiteral("workspaceKanbanEmptyIcon"));
    // buildMessage() lays out stretch, title, text, stretch at indices 0 to 3, so index 1 puts the
    // symbol directly above the title. A change to that order moves this and the two insertions at
    // index 3.
    static_cast<QVBoxLayout*>(empty_->layout())->insertWidget(1, boardSymbol, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(toolbar_);
    layout->addLayout(bodies_, 1);

    loading_->setObjectName(QStringLiteral("workspaceKanbanLoading"));
    auto* spinnerLayout = new QVBoxLayout(loading_);
    auto* spinner = new CircularProgressIndicator(24, 2.4);
    spinner->setAccessibleName(QStringLiteral("Loading"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    emptyTitle_->setText(QStringLiteral("No tasks to organize"));
    scopeEmptyTitle_->setText(QStringLiteral("No tasks match the current scope"));
    queryEmptyText_->setText(QStringLiteral(
        "Search checks titles, task notes, project names, and saved prompt text within the current scope."));
    scopeAllProjects_->setObjectName(QStringLiteral("workspaceKanbanScopeEmptyAllProjects"));
    scopeAllStatuses_->setObjectName(QStringLiteral("workspaceKanbanScopeEmptyShowAllStatuses"));
    auto* scopeButtons = new QHBoxLayout;
    scopeButtons->addStretch(1);
    scopeButtons->addWidget(scopeAllProjects_);
    scopeButtons->addWidget(scopeAllStatuses_);
    scopeButtons->addStretch(1);
    // Index 3 is the closing stretch, so the buttons land between the text and that stretch and
    // stay centred with the message.
    static_cast<QVBoxLayout*>(scopeEmpty_->layout())->insertLayout(3, scopeButtons);
    auto* clearSearch = new QPushButton(QStringLiteral("Clear search"));
    clearSearch->setObjectName(QStringLiteral("workspaceKanbanQueryEmptyClearSearch"));
    static_cast<QVBoxLayout*>(queryEmpty_->layout())->insertWidget(3, clearSearch, 0, Qt::AlignCenter);
    for (QWidget* body : {loading_, empty_, scopeEmpty_, queryEmpty_, static_cast<QWidget*>(columns_)}) {
        bodies_->addWidget(body);
    }

    connect(toolbar_, &KanbanToolbar::backRequested, this, &ConversationKanbanBoard::backRequested);
    connect(toolbar_, &KanbanToolbar::projectSelected, this, &ConversationKanbanBoard::projectSelected);
    connect(toolbar_, &KanbanToolbar::statusFilterChanged, this,
            [this](const ConversationStatusFilter& filter) { change(viewState_.withStatusFilter(filter), true); });
    connect(toolbar_, &KanbanToolbar::groupingModeChanged, this, [this](Grouping mode) {
        change(viewState_.withGroupingMode(mode), true);
        scheduleHorizontalScrollRestore();
    });
    connect(toolbar_, &KanbanToolbar::orderModeChanged, this, [this](Order mode) {
        change(viewState_.withOrderMode(mode), true);
        scheduleHorizontalScrollRestore();
    });
    connect(toolbar_, &KanbanToolbar::queryChanged, this, &ConversationKanbanBoard::setQuery);
    // Empties the field and leaves the view state alone: the query has one way into the state,
    // from the toolbar's queryChanged to setQuery().
    const auto clearQuery = [this] {
        if (!toolbar_->searchField()->text().isEmpty()) {
            toolbar_->searchField()->clear();
        }
    };
    connect(toolbar_, &KanbanToolbar::clearQueryRequested, this, clearQuery);
    connect(clearSearch, &QPushButton::clicked, this, clearQuery);
    // The project is not part of the view state. The board only asks for it here and reads the
    // outcome back from the controller in selectedProjectId().
    connect(scopeAllProjects_, &QPushButton::clicked, this, [this] { emit projectSelected(std::nullopt); });
    connect(scopeAllStatuses_, &QPushButton::clicked, this,
            [this] { change(viewState_.withStatusFilter(ConversationStatusFilter::all()), true); });
    // A scroll made by the restore is not stored, since it may be cut short by the bar's range.
    // With 900 stored and a maximum of 400 the bar goes to 400, and storing that would lose the
    // 900. No rebuild is needed, as scrolling changes no card.
    connect(columns_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!restoringHorizontalScroll_) {
            change(viewState_.withCurrentHorizontalScrollOffset(value), false);
        }
    });
    connect(source_.get(), &ConversationKanbanBoardSource::changed, this, &ConversationKanbanBoard::followSource);
    connect(&controller_, &WorkspaceScreenController::changed, this, &ConversationKanbanBoard::adoptHostState);

    // Paired with detach() in the destructor, so the controller's board handle does not keep a
    // destroyed board. The controller must outlive the board, which holds it by reference.
    controller_.kanbanBoard().attach(*this);
    rebuild();
    scheduleHorizontalScrollRestore();
}

ConversationKanbanBoard::~ConversationKanbanBoard()
{
    controller_.kanbanBoard().detach(*this);
}

// Builds a vertically centred message and returns its two labels through `title` and `text`. The
// object names derive from the key: "workspaceKanbanEmpty" gives "workspaceKanbanEmptyTitle" and
// "workspaceKanbanEmptyText".
QWidget* ConversationKanbanBoard::buildMessage(const QString& key, QLabel*& title, QLabel*& text)
{
    auto* message = new QWidget;
    message->setObjectName(key);
    auto* layout = new QVBoxLayout(message);
    layout->addStretch(1);
    title = boardMessageLabel(key + QStringLiteral("Title"));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    text = boardMessageLabel(key + QStringLiteral("Text"));
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    return message;
}

// Returns null for an id that has no standing column; follow() uses that to tell that a change
// cannot be patched in.
KanbanColumn* ConversationKanbanBoard::column(const QString& columnId) const
{
    for (KanbanColumn* column : columns_->columns()) {
        if (column->columnId() == columnId) {
            return column;
        }
    }
    return nullptr;
}

const std::vector<ConversationSummary>& ConversationKanbanBoard::summaries() const
{
    return source_->summaries();
}

std::optional<QString> ConversationKanbanBoard::selectedProjectId() const
{
    const std::optional<QString> filter = controller_.projectFilter();
    // A filter naming a project the source does not know counts as no filter, so the board shows
    // all projects instead of an empty scope.
    return filter && source_->containsProject(*filter) ? filter : std::nullopt;
}

void ConversationKanbanBoard::adoptHostState()
{
    // The host's state differs only when it restored a stored one after the board was built.
    const ConversationKanbanViewState& host = controller_.kanbanViewState().viewState();
    // The controller's signal does not say what changed, so the project and the view state are
    // both compared with what is shown, and an unrelated change costs no rebuild.
    bool changed = selectedProjectId() != shownProjectId_;
    if (!(host == viewState_)) {
        viewState_ = host;
        scheduleHorizontalScrollRestore();
        changed = true;
    }
    if (changed) {
        rebuild();
    }
}

// The one way in for a state that starts on the board. An equal state returns early, so it neither
// rebuilds nor reaches the controller. The member is set before the rebuild, which reads it, and
// before the update, so that a changed signal raised by the update finds both states equal in
// adoptHostState() and stops there.
void ConversationKanbanBoard::change(const ConversationKanbanViewState& state, bool rebuildAfter)
{
    if (state == viewState_) {
        return;
    }
    viewState_ = state;
    if (rebuildAfter) {
        rebuild();
    }
    // Passes the member, not the parameter: if the rebuild moves the scroll bar, a nested call has
    // already stored a newer state, which `state` would overwrite.
    controller_.kanbanViewState().update(viewState_);
}

void ConversationKanbanBoard::setQuery(const QString& query)
{
    change(viewState_.withQuery(query), true);
}

void ConversationKanbanBoard::openConversation(const QString& conversationId)
{
    // Opening the conversation selected last leaves the state equal, so nothing is rebuilt, but
    // the signal below is still sent.
    change(viewState_.withLastSelectedConversationId(conversationId), true);
    emit conversationOpened(conversationId);
}

ConversationKanbanFilters ConversationKanbanBoard::currentFilters(const std::optional<QString>& projectId) const
{
    return {.statusFilter = viewState_.statusFilter(), .projectId = projectId, .query = viewState_.query()};
}

// Fills the toolbar from counts_ and the view state, so counts_ must be current before the call.
// The returned label is empty when no project is chosen, even though the toolbar itself still gets
// a label for that case.
std::optional<QString> ConversationKanbanBoard::showToolbar(const std::optional<QString>& projectId)
{
    const std::vector<ConversationKanbanProjectOption>& options = source_->projectOptions();
    ConversationKanbanProjectOption selected{std::nullopt, QStringLiteral("All projects"), 0, 0};
    // With no project chosen, this finds the option that has no id. The second search matters only
    // for a chosen id missing from the options, and the built-in "All projects" with zero counts
    // is left for a list that has neither.
    const auto byId = std::find_if(options.begin(), options.end(), [&](const ConversationKanbanProjectOption& option) {
        return option.id == projectId;
    });
    if (byId != options.end()) {
        selected = *byId;
    } else if (const auto all = std::find_if(options.begin(), options.end(),
                                             [](const ConversationKanbanProjectOption& option) { return !option.id; });
               all != options.end()) {
        selected = *all;
    }
    const std::optional<QString> projectLabel = projectId ? std::optional(selected.label) : std::nullopt;
    toolbar_->setValues({
        .summaryText = Texts::summary(counts_, projectLabel),
        .query = viewState_.query(),
        .statusFilter = viewState_.statusFilter(),
        .groupingMode = viewState_.groupingMode(),
        .orderMode = viewState_.orderMode(),
        .selectedProjectId = projectId,
        .selectedProjectLabel = selected.label,
        .projectOptions = options,
    });
    return projectLabel;
}

void ConversationKanbanBoard::rebuild()
{
    const std::optional<QString> projectId = selectedProjectId();
    // Remembered so that adoptHostState() and followSource() can tell when the workspace has moved
    // to another project.
    shownProjectId_ = projectId;
    const ConversationKanbanFilters filters = currentFilters(projectId);
    ConversationKanbanFilterResult result = ConversationKanbanFilterEngine::apply(source_->summaries(), filters);
    // Stored before the toolbar and the body are chosen, since both are derived from these counts.
    counts_ = result.counts();
    const std::optional<QString> projectLabel = showToolbar(projectId);

    body_ = Texts::bodyFor(source_->isLoading(), !source_->summaries().empty(), counts_);
    switch (body_) {
    case Body::loading:
        bodies_->setCurrentWidget(loading_);
        break;
    case Body::empty:
        emptyText_->setText(Texts::emptyText(viewState_.groupingMode()));
        bodies_->setCurrentWidget(empty_);
        break;
    case Body::scopeEmpty:
        scopeEmptyText_->setText(Texts::scopeEmptyText(filters, projectLabel));
        // Each button appears only when its own filter narrows the scope, so neither offers to
        // lift a filter that is not set.
        scopeAllProjects_->setVisible(projectId.has_value());
        scopeAllStatuses_->setVisible(filters.hasStatusFilter());
        bodies_->setCurrentWidget(scopeEmpty_);
        break;
    case Body::queryEmpty:
        queryEmptyTitle_->setText(Texts::queryEmptyTitle(filters));
        bodies_->setCurrentWidget(queryEmpty_);
        break;
    case Body::columns:
        // The columns' tasks share the list as read: no record is copied.
        rebuildColumns(ConversationKanbanOrganizer::build(source_->sharedSummaries(), result.visibleSummaries,
                                                          viewState_.groupingMode(), viewState_.orderMode()));
        bodies_->setCurrentWidget(columns_);
        // Returns instead of breaking, because the lines after the switch clear the columns for
        // the other four bodies.
        return;
    }
    // With no columns standing, the keys must match nothing. A built key always contains colons,
    // so an empty one never equals it and the next build with columns creates them anew.
    columnsKey_.clear();
    standingColumnsKey_.clear();
    followsInPlace_ = false;
    columns_->setColumns({});
}

void ConversationKanbanBoard::followSource(const ConversationSummaryChanges& changes)
{
    // follow() adds the change to counts_ and to the standing columns, so both must have been made
    // for the project and filters in force now. If any of these differs, a patch would mix two
    // scopes and the board is rebuilt.
    const bool followable = body_ == Body::columns && followsInPlace_ && !columnsKey_.isEmpty() &&
                            selectedProjectId() == shownProjectId_ &&
                            counts_.filters == currentFilters(shownProjectId_);
    if (!followable || !follow(changes)) {
        rebuild();
    }
}

// Makes every check before it alters anything, so a false result leaves the board as it was for
// the rebuild that follows.
bool ConversationKanbanBoard::follow(const ConversationSummaryChanges& changes)
{
    std::optional<ConversationKanbanBoardChanges> routed =
        ConversationKanbanBoardChanges::of(changes, counts_, viewState_.groupingMode());
    if (!routed ||
        Texts::bodyFor(source_->isLoading(), !source_->summaries().empty(), routed->counts) != Body::columns) {
        return false;
    }
    // A task that moves into a column not on screen needs a new widget, which only a rebuild
    // provides.
    for (const auto& entry : routed->columns) {
        if (column(entry.first) == nullptr) {
            return false;
        }
    }
    counts_ = routed->counts;
    // The task lists are moved into the columns, so `routed` is used up by this loop and only its
    // counts, saved above, are needed afterwards.
    for (auto& [id, change] : routed->columns) {
        column(id)->follow(std::move(change.before), std::move(change.after), viewState_.currentColumnScrollOffset(id),
                           viewState_.currentCollapsedGroupIds(id));
    }
    showToolbar(shownProjectId_);
    QStringList ids;
    for (const KanbanColumn* shown : columns_->columns()) {
        ids << shown->columnId();
    }
    // The total is part of both keys, so they must follow a patch. If a 41st task arrived and the
    // keys still said 40, the next keystroke in the search would find another standing key and
    // create every column again.
    rememberColumnsKeys(ids, counts_.visibleCount);
    return true;
}

// For a layout key L, 40 tasks, 12 of them visible, and columns a and b, the keys are
// "workspaceKanbanColumns:L:40:12:a,b" and "L:40:a,b". The ids keep their order, so equal keys
// also mean that columns can be paired by index.
std::pair<QString, QString> ConversationKanbanBoard::columnsKeys(const QStringList& columnIds, int visible) const
{
    const QString layoutKey = viewState_.currentLayoutKey();
    const QString ids = columnIds.join(QLatin1Char(','));
    const auto total = source_->summaries().size();
    // The second is the first without the visible count: which columns stand, in which layout.
    return {QStringLiteral("workspaceKanbanColumns:%1:%2:%3:%4").arg(layoutKey).arg(total).arg(visible).arg(ids),
            QStringLiteral("%1:%2:%3").arg(layoutKey).arg(total).arg(ids)};
}

void ConversationKanbanBoard::rememberColumnsKeys(const QStringList& columnIds, int visible)
{
    std::tie(columnsKey_, standingColumnsKey_) = columnsKeys(columnIds, visible);
}

// Chooses the cheapest way to show the data. An equal full key updates the columns, an equal
// standing key restarts them, and anything else creates new ones. The board is taken by value
// because its columns are moved out one by one.
void ConversationKanbanBoard::rebuildColumns(ConversationKanbanBoardData board)
{
    // Asked first, while the board still holds its columns; inputsFor() empties them below.
    followsInPlace_ = ConversationKanbanOrganizer::followsInPlace(board);
    int visible = 0;
    QStringList ids;
    for (const ConversationKanbanColumnData& column : board.columns) {
        visible += column.count;
        ids << column.id;
    }
    const auto [key, standingKey] = columnsKeys(ids, visible);
    // Each column takes its data over: a copy of every visible task per keystroke is measurable.
    const auto inputsFor = [&](ConversationKanbanColumnData& column) {
        KanbanColumn::Inputs inputs{
            .usesSecondaryGrouping = board.usesSecondaryGrouping,
            .groupingMode = viewState_.groupingMode(),
            .orderMode = viewState_.orderMode(),
            .selectedConversationId = viewState_.lastSelectedConversationId(),
            .initialScrollOffset = viewState_.currentColumnScrollOffset(column.id),
            .initialCollapsedGroupIds = viewState_.currentCollapsedGroupIds(column.id),
        };
        // Must come after the lookups by column.id above, since the move takes the id along. For
        // the same reason inputsFor() can be called only once for each column.
        inputs.column = std::move(column);
        return inputs;
    };
    if (key == columnsKey_) {
        for (std::size_t index = 0; index < board.columns.size(); ++index) {
            columns_->columns()[index]->update(inputsFor(board.columns[index]));
        }
        return;
    }
    // Compared before rememberColumnsKeys() overwrites the old key. When a search narrows 12
    // visible tasks to 5 of the same 40 in the same columns, the full key differs but this one is
    // equal, so the widgets stay.
    const bool sameColumns = standingKey == standingColumnsKey_;
    rememberColumnsKeys(ids, visible);
    if (sameColumns) {
        // Another number of visible tasks (a keystroke in the search field): the columns start
        // again from the saved state, as new ones would, without building their widgets anew.
        for (std::size_t index = 0; index < board.columns.size(); ++index) {
            columns_->columns()[index]->restart(inputsFor(board.columns[index]));
        }
        scheduleHorizontalScrollRestore();
        return;
    }
    // Another layout or another number of tasks: the columns start again from the saved state.
    std::vector<KanbanColumn*> columns;
    for (ConversationKanbanColumnData& data : board.columns) {
        auto* column = new KanbanColumn(inputsFor(data), titleWidths_);
        // The offset and the collapsed groups are reported by the column itself, so they are
        // stored without a rebuild.
        connect(column, &KanbanColumn::scrollOffsetChanged, this, [this](const QString& id, double offset) {
            change(viewState_.withCurrentColumnScrollOffset(id, offset), false);
        });
        connect(column, &KanbanColumn::collapsedGroupIdsChanged, this,
                [this](const QString& id, const QStringList& ids) {
                    change(viewState_.withCurrentCollapsedGroupIds(id, ids), false);
                });
        connect(column, &KanbanColumn::conversationSelected, this, &ConversationKanbanBoard::openConversation);
        connect(column, &KanbanColumn::conversationContextMenuRequested, this,
                &ConversationKanbanBoard::conversationContextMenuRequested);
        columns.push_back(column);
    }
    columns_->setColumns(std::move(columns));
    // The row may be built only now (the tasks arrived after the board was shown, or it was
    // another layout): it goes back to where this layout was left, as each column does.
    scheduleHorizontalScrollRestore();
}

// Waits for the event loop because the bar's range is settled only once pending layout work has
// run. The stored offset is read when the timer fires, so several requests in a row end at the
// same place. A hidden board is left alone and its stored offset kept.
void ConversationKanbanBoard::scheduleHorizontalScrollRestore()
{
    QTimer::singleShot(0, this, [self = QPointer<ConversationKanbanBoard>(this)] {
        if (self.isNull() || !self->isVisible()) {
            return;
        }
        QScrollBar* bar = self->columns_->horizontalScrollBar();
        const double target = std::min(self->viewState_.currentHorizontalScrollOffset(), double(bar->maximum()));
        // The stored offset may be fractional while the bar holds whole numbers. With the bar at
        // 120, a target of 120.4 is left as it is, and 120.6 moves it to 121.
        if (std::abs(bar->value() - target) >= 0.5) {
            self->restoringHorizontalScroll_ = true;
            bar->setValue(int(std::lround(target)));
            self->restoringHorizontalScroll_ = false;
        }
    });
}

// Sets the focus twice: at once, and again after pending events, for a field that becomes visible
// or loses the focus meanwhile. The text is selected only in the second step, and the field is the
// timer's context, so the step is dropped if the field is destroyed.
void ConversationKanbanBoard::focusSearchField()
{
    QLineEdit* field = toolbar_->searchField();
    field->setFocus(Qt::ShortcutFocusReason);
    QTimer::singleShot(0, field, [field] {
        if (field->isVisible()) {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        }
    });
}

bool ConversationKanbanBoard::isSearchFieldFocused() const
{
    return toolbar_->searchField()->hasFocus();
}

void ConversationKanbanBoard::toggleGroupingMode()
{
    // Any mode other than status returns to status. As in the toolbar's handlers, the row is then
    // scrolled to where the new layout was left.
    change(viewState_.withGroupingMode(viewState_.groupingMode() == Grouping::status ? Grouping::priority
                                                                                     : Grouping::status),
           true);
    scheduleHorizontalScrollRestore();
}

void ConversationKanbanBoard::toggleOrderMode()
{
    change(viewState_.withOrderMode(viewState_.orderMode() == Order::secondaryGrouping ? Order::recentActivity
                                                                                       : Order::secondaryGrouping),
           true);
    scheduleHorizontalScrollRestore();
}

void ConversationKanbanBoard::toggleStatusFilterMenu()
{
    toolbar_->statusFilterPicker()->toggleMenu();
}

void ConversationKanbanBoard::toggleProjectMenu()
{
    toolbar_->projectPicker()->toggleMenu();
}

void ConversationKanbanBoard::expandAllGroups()
{
    // The other bodies leave no columns standing, so the command then does nothing; the same holds
    // for collapseAllGroups().
    for (KanbanColumn* column : columns_->columns()) {
        column->expandAllGroups();
    }
}

void ConversationKanbanBoard::collapseAllGroups()
{
    for (KanbanColumn* column : columns_->columns()) {
        column->collapseAllGroups();
    }
}

} // namespace quillory
