#pragma once

#include <QWidget>

class QStackedLayout;

namespace quillory {

class WorkspaceMainLayout;
class WorkspaceScreenController;

// The main screen of an open library: a spinner until the editor is ready, then the task list and
// the task pane, side by side from 980 px wide and one at a time below. It shows what its
// controller holds and hands the user's actions back to it.
class WorkspaceScreen final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceScreen(WorkspaceScreenController& controller, QWidget* parent = nullptr);

    WorkspaceScreenController& controller() const { return controller_; }
    WorkspaceMainLayout* mainLayout() const { return mainLayout_; }
    bool isShowingSpinner() const;
    // The wide layout may hide its task list: the screen is at least 980 px wide.
    bool canToggleDesktopLeftPane() const;

private:
    void sync();

    WorkspaceScreenController& controller_;
    QStackedLayout* stack_;
    QWidget* loading_;
    WorkspaceMainLayout* mainLayout_;
};

} // namespace quillory
