#pragma once

#include "application/notepad/notepad_task_bar_placement.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLayout;

namespace quillory {

class NotepadSearchBox;
class SearchQueries;
class TimerFactory;
class WorkspaceSearchService;

// Notepad's full-text search in its two places: with the task bar on top it stands in this row
// above the tabs and searches the open tabs only; with the bar on the left its box moves into the
// bar's slot and searches every task and the snippets. Hiding the search forgets its query and
// results. Without a full-text index (`queries` null) there is no search and the row stays hidden.
class NotepadTaskSearch final : public QWidget {
    Q_OBJECT

public:
    NotepadTaskSearch(SearchQueries* queries, TimerFactory& timers, QWidget* parent = nullptr);

    bool isAvailable() const { return !box_.isNull(); }
    // The field is shown (wherever it stands).
    bool isShown() const { return shown_; }
    // Shows the field, or hides it and clears the query, its results and toggles.
    void setShown(bool shown);
    // The field is shown and holds a query that is not blank.
    bool isSearchMode() const;
    // Null while there is no search.
    WorkspaceSearchService* service() const;

    // Puts the field where the task bar wants it (the left bar's `leftSlot`, or this row) and
    // narrows what it searches to match; the service repeats an entered query when that changes.
    void place(NotepadTaskBarPlacement placement, const QStringList& openConversationIds, QLayout& leftSlot);
    // Focuses the field and selects its query, so typing replaces it.
    void focusField();

signals:
    // The query, its results, the running flag or the error changed.
    void changed();
    // Escape on an empty query.
    void closeRequested();

private:
    QPointer<NotepadSearchBox> box_;
    bool shown_ = false;
};

} // namespace quillory
