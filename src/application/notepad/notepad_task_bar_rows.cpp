/*
 * Flattens project groups and the state of a search into one list of rows, top to bottom. Group
 * headers and task rows come first with or without a search; snippet hits and at most one state
 * row follow only in search mode. taskIds reads such a list back, so the tasks of a collapsed
 * group, which get no rows, are absent from its result too.
 */
#include "application/notepad/notepad_task_bar_rows.h"

namespace quillory {

std::vector<NotepadTaskBarRow> NotepadTaskBarRows::build(const std::vector<NotepadProjectTabGroup>& groups,
                                                         const std::function<bool(const QString&)>& isCollapsed,
                                                         const NotepadTaskBarSearchState& search)
{
    std::vector<NotepadTaskBarRow> rows;
    for (const NotepadProjectTabGroup& group : groups) {
        // In search mode the callback is not even called, so what it would answer stays untouched
        // and applies again afterwards.
        const bool collapsed = !search.searchMode && isCollapsed(group.projectId);
        // The count comes from the records, so a collapsed header still tells how many tasks it
        // hides.
        rows.push_back({.kind = NotepadTaskBarRow::Kind::group,
                        .projectId = group.projectId,
                        .text = group.label,
                        .count = int(group.records.size()),
                        .collapsed = collapsed});
        if (collapsed) {
            continue;
        }
        for (const ConversationListOrderRecord& record : group.records) {
            rows.push_back({.kind = NotepadTaskBarRow::Kind::task,
                            .projectId = group.projectId,
                            .text = group.label,
                            .record = record});
        }
    }
    if (!search.searchMode) {
        return rows;
    }
    const bool idle = !search.running;
    // Hits are held back while a search runs or when it failed, so they never stand beside the
    // searching or error row.
    if (idle && !search.error && !search.snippets.empty()) {
        rows.push_back({.kind = NotepadTaskBarRow::Kind::snippetsHeader,
                        .text = QStringLiteral("Snippets"),
                        .count = int(search.snippets.size())});
        for (const SnippetSearchResult& snippet : search.snippets) {
            rows.push_back({.kind = NotepadTaskBarRow::Kind::snippet, .text = snippet.title, .snippet = snippet});
        }
    }
    // Running wins over an error, and an error over "nothing found". That last message needs a
    // completed search and no groups at all: a group without tasks still keeps it away.
    if (search.running) {
        rows.push_back({.kind = NotepadTaskBarRow::Kind::state, .text = searchingText});
    } else if (search.error) {
        rows.push_back({.kind = NotepadTaskBarRow::Kind::state, .text = *search.error, .isError = true});
    } else if (search.completed && groups.empty() && search.snippets.empty()) {
        rows.push_back({.kind = NotepadTaskBarRow::Kind::state, .text = nothingFoundText});
    }
    return rows;
}

QStringList NotepadTaskBarRows::taskIds(const std::vector<NotepadTaskBarRow>& rows)
{
    QStringList ids;
    for (const NotepadTaskBarRow& row : rows) {
        if (row.kind == NotepadTaskBarRow::Kind::task) {
            // Relies on build setting record on each task row; a task row made elsewhere must do
            // the same.
            ids.append(row.record->id);
        }
    }
    return ids;
}

} // namespace quillory
