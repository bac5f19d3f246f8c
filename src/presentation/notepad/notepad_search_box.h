#pragma once

#include "application/notepad/notepad_task_bar_placement.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace quillory {

class SearchQueries;
class TimerFactory;
class WorkspaceFullTextSearchField;
class WorkspaceSearchService;

// Notepad's full-text search: a search service of its own and its field, worded for where the
// task bar stands ("Search open tasks" above the tabs, "Search tasks and snippets" in the left
// bar, with a thin progress line there), and the service's error text under the field. Escape
// clears the query, and on an empty query asks to close the search. The screen places the box
// and decides what the search covers.
class NotepadSearchBox final : public QWidget {
    Q_OBJECT

public:
    NotepadSearchBox(SearchQueries& queries, TimerFactory& timers, QWidget* parent = nullptr);
    ~NotepadSearchBox() override;

    WorkspaceSearchService& service() const { return *service_; }
    // The field's wording and layout follow the task bar.
    void setPlacement(NotepadTaskBarPlacement placement);
    // The query's text, select all, typing replaces it.
    void focusField();
    bool fieldHasFocus() const;
    // The box is not hidden and its query is not blank.
    bool isSearchMode() const;

signals:
    // Escape on an empty query.
    void closeRequested();
    // The query, its results, the running flag or the error changed.
    void changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void sync();

    std::unique_ptr<WorkspaceSearchService> service_;
    QVBoxLayout* layout_;
    WorkspaceFullTextSearchField* field_ = nullptr;
    QProgressBar* progress_;
    QLabel* error_;
    std::optional<NotepadTaskBarPlacement> placement_;
};

} // namespace quillory
