/*
 * Puts the kanban board into the workspace while the controller asks for it and takes it out again
 * otherwise. sync() compares the controller's state with board_ and builds or releases only on a
 * difference, so repeated calls do no harm to a board already shown. The board's signals are wired
 * to the controller and the dialogs as it is built, while the shortcuts act through the
 * controllers and not through the widget. Both tracked widgets sit in QPointers, which turn null
 * if the object is destroyed elsewhere.
 */
#include "presentation/kanban/workspace_board_host.h"

#include "application/board/conversation_kanban_view_state_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "presentation/kanban/conversation_kanban_board.h"
#include "presentation/shared/app_themed_background.h"
#include "presentation/workspace/shortcuts/kanban_view_shortcut_bindings.h"
#include "presentation/workspace/workspace_dialogs.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quillory {

WorkspaceBoardHost::WorkspaceBoardHost(WorkspaceScreenController& controller, WorkspaceDialogs& dialogs,
                                       std::function<bool()> isWideLayout, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , dialogs_(dialogs)
    , isWideLayout_(std::move(isWideLayout))
    , layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("workspaceKanbanHost"));
    layout_->setContentsMargins(0, 0, 0, 0);
}

bool WorkspaceBoardHost::sync()
{
    // The window is looked up on each call, as it changes when the host moves to another parent.
    // Without a parent, window() is the host itself and no filter is installed. The former window
    // loses its filter first, so its close no longer triggers a flush here.
    if (window() != watchedWindow_ && window() != this) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    const bool shows = controller_.isReady() && controller_.showKanbanBoard();
    if (shows && board_.isNull()) {
        buildBoard();
    } else if (!shows && !board_.isNull()) {
        releaseBoard();
    }
    return shows;
}

bool WorkspaceBoardHost::eventFilter(QObject* watched, QEvent* event)
{
    // The close is only observed: the event goes on to the base class and is not swallowed.
    if (watched == watchedWindow_ && event->type() == QEvent::Close) {
        controller_.kanbanViewState().flushBestEffort();
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceBoardHost::buildBoard()
{
    auto* board = new ConversationKanbanBoard(controller_);
    board_ = board;
    auto* background = new AppThemedBackground(board);
    layout_->addWidget(background);
    WorkspaceScreenController& controller = controller_;
    connect(board, &ConversationKanbanBoard::backRequested, &controller, &WorkspaceScreenController::closeKanbanBoard);
    // The width question is copied into the handler and asked at each opening, so the layout of
    // that moment counts, not the one at build time.
    connect(
        board, &ConversationKanbanBoard::conversationOpened, &controller,
        [&controller, wide = isWideLayout_](const QString& id) { controller.openConversationFromKanban(id, wide()); });
    connect(board, &ConversationKanbanBoard::conversationContextMenuRequested, &dialogs_,
            [this](const QString& id, const QPoint& global) {
                dialogs_.startTaskContextMenu(id, window()->mapFromGlobal(global));
            });
    connect(board, &ConversationKanbanBoard::projectSelected, &controller,
            [&controller](const std::optional<QString>& projectId) {
                controller.work().start(controller.selectProject(projectId));
            });
    board->setFocus(Qt::OtherFocusReason);
}

void WorkspaceBoardHost::releaseBoard()
{
    // The board may be the one asking to go (its Back button): it goes once its handler returns.
    ConversationKanbanBoard* board = board_.data();
    QWidget* background = board->parentWidget();
    // The controller must let go of the board before the deferred deletion, since the widget lives
    // on until the event loop runs and could still be called.
    controller_.kanbanBoard().detach(*board);
    disconnect(&controller_, nullptr, board, nullptr);
    background->hide();
    layout_->removeWidget(background);
    background->deleteLater();
    // Cleared by hand because the QPointer turns null only at the actual deletion. Until then a
    // new sync() would take the old board for present and build none.
    board_.clear();
}

std::vector<WorkspaceShortcutBinding>
WorkspaceBoardHost::buildShortcutBindings(const std::vector<WorkspaceShortcutBinding>& globalBindings)
{
    // The callbacks hold references to the controller and its board controller, so the bindings
    // may outlast the board widget but not the controller.
    WorkspaceScreenController& controller = controller_;
    ConversationKanbanBoardController& board = controller.kanbanBoard();
    KanbanViewShortcutCallbacks callbacks{
        .isSearchFieldFocused = [&board] { return board.isSearchFieldFocused(); },
        .back = [&controller] { controller.closeKanbanBoard(); },
        .focusSearchField = [&board] { board.focusSearchField(); },
        .toggleGroupingMode = [&board] { board.toggleGroupingMode(); },
        .toggleOrderMode = [&board] { board.toggleOrderMode(); },
        .openStatusFilterMenu = [&board] { board.toggleStatusFilterMenu(); },
        .openProjectMenu = [&board] { board.toggleProjectMenu(); },
        .previousProject = [&controller] { controller.startSelectPreviousProject(); },
        .expandAllGroups = [&board] { board.expandAllGroups(); },
        .collapseAllGroups = [&board] { board.collapseAllGroups(); },
    };
    std::vector<WorkspaceShortcutBinding> bindings = globalBindings;
    for (WorkspaceShortcutBinding& binding : buildKanbanViewShortcutBindings(callbacks)) {
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

} // namespace quillory
