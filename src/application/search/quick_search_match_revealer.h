#pragma once

#include <QObject>
#include <QString>

namespace quillory {

class SidebarController;
class WorkspacePaneController;
class WorkspaceQuickSearchService;
struct WorkspaceQuickSearchMatch;

// Brings find-in-view's current match on screen when the user reaches another match: a match in
// a task tile or search result goes to the sidebar, one in a prompt or the composer to the pane.
// The task title is always in view. Typing that moves the current composer match is not a new
// match, so it never scrolls the composer under the caret. Opening or restoring quick find leaves
// the views where the user had them: the first match found after that is not revealed. A reveal
// waits for the next turn of the event loop, when the views have taken the new matches, and is
// dropped when the current match changed meanwhile.
class QuickSearchMatchRevealer final : public QObject {
    Q_OBJECT

public:
    QuickSearchMatchRevealer(WorkspaceQuickSearchService& quickSearch, SidebarController& sidebar,
                             WorkspacePaneController& pane, QObject* parent = nullptr);

private:
    void handleChanged();
    void reveal(const WorkspaceQuickSearchMatch& match);

    WorkspaceQuickSearchService& quickSearch_;
    SidebarController& sidebar_;
    WorkspacePaneController& pane_;
    // The entry and list position of the current match as last seen; empty when there was none.
    QString lastKey_;
    bool lastVisible_ = false;
    bool skipNextReveal_ = false;
};

} // namespace quillory
