#pragma once

#include "application/board/conversation_kanban_board_controller.h"
#include "application/board/conversation_kanban_board_data.h"
#include "application/board/conversation_kanban_board_texts.h"
#include "application/board/conversation_kanban_filter_engine.h"
#include "application/board/conversation_kanban_view_state.h"
#include "domain/models/conversation_summary_changes.h"

#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace quillory {

class ConversationKanbanBoardSource;
class KanbanColumn;
class KanbanColumnsArea;
class KanbanTitleWidths;
class KanbanToolbar;
class WorkspaceScreenController;

// The kanban board: every task of the library as a card in columns by status or by priority,
// narrowed by the board's status filter, search text and the workspace's project, under a
// toolbar that changes all of these. Every build filters and arranges the tasks afresh, and a
// change of the tasks alone is followed in place: the tasks that went, came or changed are taken
// out of and put into the columns they touch, at their sorted places, as a build would place them.
// Every
// change of layout, filter, search, scroll position or collapsed groups becomes a new view state
// handed to the workspace's controller, which saves it. The workspace's board shortcuts reach it
// through the controller's board handle while it is shown.
class ConversationKanbanBoard final : public QWidget, public ConversationKanbanBoardCommands {
    Q_OBJECT

public:
    explicit ConversationKanbanBoard(WorkspaceScreenController& controller, QWidget* parent = nullptr);
    ~ConversationKanbanBoard() override;

    const ConversationKanbanViewState& viewState() const { return viewState_; }
    ConversationKanbanBoardBody body() const { return body_; }
    KanbanToolbar* toolbar() const { return toolbar_; }
    KanbanColumnsArea* columnsArea() const { return columns_; }
    KanbanColumn* column(const QString& columnId) const;
    // Every task of the library, as the board last read them.
    const std::vector<ConversationSummary>& summaries() const;

    // The board's keyboard commands.
    void focusSearchField() override;
    bool isSearchFieldFocused() const override;
    void toggleGroupingMode() override;
    void toggleOrderMode() override;
    void toggleStatusFilterMenu() override;
    void toggleProjectMenu() override;
    void expandAllGroups() override;
    void collapseAllGroups() override;

signals:
    void backRequested();
    void conversationOpened(const QString& conversationId);
    void conversationContextMenuRequested(const QString& conversationId, const QPoint& globalPosition);
    void projectSelected(const std::optional<QString>& projectId);

private:
    void rebuild();
    // The tasks changed: followed in place when the columns allow it, else built afresh.
    void followSource(const ConversationSummaryChanges& changes);
    bool follow(const ConversationSummaryChanges& changes);
    // The toolbar's values for what is shown; the chosen project's label, when one is chosen.
    std::optional<QString> showToolbar(const std::optional<QString>& projectId);
    ConversationKanbanFilters currentFilters(const std::optional<QString>& projectId) const;
    // Which columns stand, for how many tasks: the full key and the key without the visible count.
    std::pair<QString, QString> columnsKeys(const QStringList& columnIds, int visible) const;
    void rememberColumnsKeys(const QStringList& columnIds, int visible);
    void adoptHostState();
    // Takes a new state; `rebuild` when what is shown changes with it.
    void change(const ConversationKanbanViewState& state, bool rebuildAfter);
    void setQuery(const QString& query);
    void openConversation(const QString& conversationId);
    void rebuildColumns(ConversationKanbanBoardData board);
    void scheduleHorizontalScrollRestore();
    std::optional<QString> selectedProjectId() const;
    QWidget* buildMessage(const QString& key, QLabel*& title, QLabel*& text);

    WorkspaceScreenController& controller_;
    std::unique_ptr<ConversationKanbanBoardSource> source_;
    ConversationKanbanViewState viewState_;
    ConversationKanbanBoardBody body_ = ConversationKanbanBoardBody::loading;
    KanbanToolbar* toolbar_;
    QStackedLayout* bodies_;
    QWidget* loading_;
    QWidget* empty_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* scopeEmpty_ = nullptr;
    QLabel* scopeEmptyTitle_ = nullptr;
    QLabel* scopeEmptyText_ = nullptr;
    QPushButton* scopeAllProjects_;
    QPushButton* scopeAllStatuses_;
    QWidget* queryEmpty_ = nullptr;
    QLabel* queryEmptyTitle_ = nullptr;
    QLabel* queryEmptyText_ = nullptr;
    KanbanColumnsArea* columns_;
    // Kept across builds: columns built afresh measure no title measured before.
    std::shared_ptr<KanbanTitleWidths> titleWidths_;
    // The layout, total and visible counts the columns were built for: another starts them afresh.
    QString columnsKey_;
    // The same without the visible count: another builds the columns' widgets anew.
    QString standingColumnsKey_;
    std::optional<QString> shownProjectId_;
    // What the toolbar's summary and the body were last shown for.
    ConversationKanbanFilterCounts counts_;
    // Whether the columns shown can follow a change of the tasks in place.
    bool followsInPlace_ = false;
    bool restoringHorizontalScroll_ = false;
};

} // namespace quillory
