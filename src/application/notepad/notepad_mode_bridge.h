#pragma once

#include "application/workspace/view_state/workspace_project_view_state.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

class AppPresentationModeController;
class ConversationRepository;
class NotepadModeController;
class WorkspaceScreenController;

// Switches the workspace into notepad mode and back. Entering remembers the project filter and
// the view it came from, opens the selected task as the active tab (or, with nothing selected,
// the preferred stored tab whose task still exists) and shows notepad mode; leaving writes the
// composer and the tabs, then comes back to that filter (or to the project of the task last
// worked on) and that view, the board included, keeping the task chosen in notepad mode.
// One transition runs at a time; a failure is logged as a warning and ends the transition.
class NotepadModeBridge final : public QObject {
    Q_OBJECT

public:
    // `presentationMode` moves the window to the mode's placement; absent in tests.
    NotepadModeBridge(NotepadModeController& notepad, WorkspaceScreenController& screen,
                      ConversationRepository& conversations, AppPresentationModeController* presentationMode,
                      QObject* parent = nullptr);
    // A workspace that goes away in notepad mode (a reload of the library) hands the window back
    // to the default mode, which the next workspace starts in.
    ~NotepadModeBridge() override;

    bool isNotepadMode() const { return isNotepadMode_; }
    bool isTransitioning() const { return isTransitioning_; }
    // Leaving notepad mode is under way: from the moment notepad mode ends until the composer and
    // the tabs are written and the workspace's view is back, so that nothing shows the main view in
    // between.
    bool isLeavingNotepadMode() const { return isLeaving_; }
    bool canToggle() const { return !isTransitioning_; }
    // "Kanban mode" when notepad mode was entered from the board, else "Default mode".
    QString exitLabel() const;
    // The sidebar as it was when notepad mode was entered: its grouping orders notepad's task lists.
    WorkspaceSidebarViewState sidebarViewState() const;

    QCoro::Task<> toggle();
    QCoro::Task<> enter();
    QCoro::Task<> leave();

signals:
    void changed();

private:
    struct ReturnState {
        std::optional<QString> projectId;
        WorkspaceProjectViewState viewState;
    };

    // Marks the transition, then runs `transition`; its failure is logged.
    QCoro::Task<> runTransition(QCoro::Task<> (NotepadModeBridge::*transition)(), QString failureMessage);
    QCoro::Task<> runEnter();
    QCoro::Task<> runLeave();
    QCoro::Task<std::optional<QString>> resolvePersistedConversation();
    QCoro::Task<std::optional<QString>> returnProjectId(std::optional<QString> selected,
                                                        std::optional<QString> storedProjectId);
    void setMode(bool notepad);
    void setTransitioning(bool transitioning);
    void logFailure(const QString& what, std::exception_ptr error) const;

    NotepadModeController& notepad_;
    WorkspaceScreenController& screen_;
    ConversationRepository& conversations_;
    AppPresentationModeController* presentationMode_;
    std::optional<ReturnState> returnState_;
    bool isNotepadMode_ = false;
    bool isTransitioning_ = false;
    bool isLeaving_ = false;
};

} // namespace quillory
