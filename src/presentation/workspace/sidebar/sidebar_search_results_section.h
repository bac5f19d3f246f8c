#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace quillory {

class CircularProgressIndicator;
class SidebarSearchResultsController;
class SidebarSearchResultsList;
class WorkspaceScreenController;

// The sidebar's list area while a query is entered: the organised hits and the snippet hits, a
// spinner while the search runs, or its error or "No matches" centred. Choosing a prompt hit
// opens its task on that prompt, choosing a snippet hit inserts it into the composer; either
// way the composer then takes the keyboard.
class SidebarSearchResultsSection final : public QWidget {
    Q_OBJECT

public:
    SidebarSearchResultsSection(WorkspaceScreenController& screen, SidebarSearchResultsController& results,
                                QWidget* parent = nullptr);

    SidebarSearchResultsList* list() const { return list_; }
    // Whether the list is what the section shows (not the spinner or a message).
    bool showsList() const;
    // The centred text shown instead of the list, empty while the list or the spinner is shown.
    QString message() const;

signals:
    // The section switched between its list, its spinner and its message.
    void pageChanged();
    // A secondary press on the tile of a hit whose task is listed: the task's menu, at a point
    // in the list's viewport.
    void taskContextMenuRequested(const QString& conversationId, const QPoint& position);

private:
    void sync();
    void activate(int row);
    // Scrolls the result tile holding find-in-view's current match into view, once per match.
    void revealQuickSearchMatch();

    WorkspaceScreenController& screen_;
    SidebarSearchResultsController& results_;
    QStackedLayout* stack_;
    SidebarSearchResultsList* list_;
    CircularProgressIndicator* spinner_;
    QLabel* message_;
    QString revealedMatchKey_;
};

} // namespace quillory
