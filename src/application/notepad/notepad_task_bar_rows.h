#pragma once

#include "application/notepad/notepad_project_tab_group.h"
#include "domain/models/snippet_search_result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillory {

// One row of notepad's left task bar: a project's group header, a task, or, while a query is
// entered, the snippet hits with their header and the search's state ("Searching…", an error,
// "No tasks or snippets found").
struct NotepadTaskBarRow {
    enum class Kind { group, task, snippetsHeader, snippet, state };

    Kind kind = Kind::group;
    // Group and task: the group's project.
    QString projectId;
    // Group and task: the group's label; snippet: its title; state: the message.
    QString text;
    // Group: its tasks; snippets header: the snippets found.
    int count = 0;
    bool collapsed = false;
    bool isError = false;
    std::optional<ConversationListOrderRecord> record;
    std::optional<SnippetSearchResult> snippet;

    bool operator==(const NotepadTaskBarRow&) const = default;
};

// What the left task bar shows of notepad's full-text search.
struct NotepadTaskBarSearchState {
    // The field is shown and holds a query that is not blank.
    bool searchMode = false;
    bool running = false;
    std::optional<QString> error;
    // A search of the current query has completed.
    bool completed = false;
    std::vector<SnippetSearchResult> snippets;
};

// Lays out the left task bar: each group followed by its tasks while it is expanded (every group
// counts as expanded while searching), then the search's rows.
class NotepadTaskBarRows {
public:
    NotepadTaskBarRows() = delete;

    static inline const QString searchingText = QStringLiteral("Searching…");
    static inline const QString nothingFoundText = QStringLiteral("No tasks or snippets found");

    static std::vector<NotepadTaskBarRow> build(const std::vector<NotepadProjectTabGroup>& groups,
                                                const std::function<bool(const QString& projectId)>& isCollapsed,
                                                const NotepadTaskBarSearchState& search);
    // The task rows' ids in row order: the order the adjacent-task shortcuts follow.
    static QStringList taskIds(const std::vector<NotepadTaskBarRow>& rows);
};

} // namespace quillory
