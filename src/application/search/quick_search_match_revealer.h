#pragma once

#include <QObject>
#include <QString>

namespace quillory {

class SidebarController;
class WorkspacePaneController;
class WorkspaceQuickSearchService;

// Brings find-in-view's current match on screen when the user reaches another match: a match in
// a task tile or search result goes to the sidebar, one in a prompt or the composer to the pane.
// The task title is always in view. Typing that moves the current composer match is not a new
// match, so it never scrolls the composer under the caret.
class QuickSearchMatchRevealer final : public QObject {
    Q_OBJECT

public:
    QuickSearchMatchRevealer(WorkspaceQuickSearchService& quickSearch, SidebarController& sidebar,
                             WorkspacePaneController& pane, QObject* parent = nullptr);

private:
    void handleChanged();

    WorkspaceQuickSearchService& quickSearch_;
    SidebarController& sidebar_;
    WorkspacePaneController& pane_;
    // The entry and list position of the match last revealed; empty when there was none.
    QString revealedKey_;
};

} // namespace quillory
