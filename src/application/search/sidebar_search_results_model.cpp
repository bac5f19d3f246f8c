/*
 * Flattens one resolved search content into list rows and answers the view's questions about them.
 * setContent rebuilds the rows together with a reverse table from hit to row; lookups then go from
 * a row, through its kind and index, to the entry or snippet in content_. Hit previews are fetched
 * when asked for, and previewsArrived uses the reverse table to announce the rows they change.
 * Rows are only indices into content_, so both are replaced inside the same model reset.
 */
#include "application/search/sidebar_search_results_model.h"

#include "application/search/search_result_preview_window.h"
#include "core/dialog_status.h"

#include <algorithm>

namespace quillory {

SidebarSearchResultsContent SidebarSearchResultsModel::setContent(SidebarSearchResultsContent content)
{
    if (content == content_) {
        return content;
    }
    beginResetModel();
    // After the swap the parameter holds the previous content, so returning it hands the old data
    // over without freeing it here. The rows must be rebuilt next, because resultIndexAt below
    // reads both rows_ and content_.
    std::swap(content_, content);
    rows_ = SidebarSearchResultsRow::rowsOf(content_);
    // Hits start at -1 and keep it unless a row shows their tile. With five results and the rows
    // header, separator, hit 3, hit 0, the table ends as 3, -1, -1, 2, -1.
    rowOfResult_.assign(content_.tasks.results ? content_.tasks.results->size() : 0, -1);
    for (int row = 0; row < int(rows_.size()); ++row) {
        if (const int result = resultIndexAt(row); result >= 0) {
            rowOfResult_[std::size_t(result)] = row;
        }
    }
    endResetModel();
    return content;
}

int SidebarSearchResultsModel::resultIndexAt(int row) const
{
    // The range check has to come before entryAt, whose at() throws for a row outside the list.
    const WorkspaceSearchResultsEntry* entry = row >= 0 && row < rowCount() ? entryAt(row) : nullptr;
    return entry != nullptr && entry->tile ? entry->tile->resultIndex : -1;
}

int SidebarSearchResultsModel::rowOfResult(int resultIndex) const
{
    return resultIndex >= 0 && resultIndex < int(rowOfResult_.size()) ? rowOfResult_[std::size_t(resultIndex)] : -1;
}

// Tries the snippet first, then the hit, so headers and separators fall through to null. A
// snippet's pointer leads into content_ and must not be kept across setContent.
const QString* SidebarSearchResultsModel::previewAt(int row) const
{
    if (const SnippetSearchResult* snippet = row >= 0 && row < rowCount() ? snippetAt(row) : nullptr) {
        return &snippet->preview;
    }
    const int result = resultIndexAt(row);
    if (result < 0) {
        return nullptr;
    }
    // Once a window is set it alone answers for hits, and a null from it is passed on without
    // falling back to the tile's text.
    if (previews_ != nullptr) {
        return previews_->previewOf(result);
    }
    const WorkspaceSearchDialogTileData& tile = *entryAt(row)->tile;
    return tile.result().previewFromIndex() ? nullptr : &tile.preview();
}

QString SidebarSearchResultsModel::markedPreviewAt(int row) const
{
    const QString* preview = previewAt(row);
    return preview != nullptr ? *preview : QString();
}

void SidebarSearchResultsModel::previewsArrived(const std::vector<int>& resultIndices)
{
    std::vector<int> rows;
    rows.reserve(resultIndices.size());
    for (const int result : resultIndices) {
        if (const int row = rowOfResult(result); row >= 0) {
            rows.push_back(row);
        }
    }
    // Hits are numbered by search order while rows follow the grouping, so neighbouring rows may
    // arrive apart; the run detection below needs them sorted.
    std::sort(rows.begin(), rows.end());
    // One change per run of neighbouring rows.
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start + 1;
        // The comparison also accepts an equal row, so duplicates join the run: 4, 5, 5, 6, 9
        // gives one change for 4 to 6 and one for 9.
        while (end < rows.size() && rows[end] <= rows[end - 1] + 1) {
            ++end;
        }
        // No roles are named, which Qt reads as all roles changed, so the accessible text is
        // refreshed along with the preview.
        emit dataChanged(index(rows[start]), index(rows[end - 1]));
        start = end;
    }
}

// The row must lie within the list, since at() throws otherwise; callers with an unchecked row
// test it first.
const WorkspaceSearchResultsEntry* SidebarSearchResultsModel::entryAt(int row) const
{
    const SidebarSearchResultsRow& r = at(row);
    return r.kind == SidebarSearchResultsRow::Kind::entry ? &content_.tasks.entries.at(std::size_t(r.index)) : nullptr;
}

const SnippetSearchResult* SidebarSearchResultsModel::snippetAt(int row) const
{
    const SidebarSearchResultsRow& r = at(row);
    return r.kind == SidebarSearchResultsRow::Kind::snippet ? &content_.snippets.at(std::size_t(r.index)) : nullptr;
}

// Asks data() row by row, so the cost grows with the length of the list and the first match wins.
int SidebarSearchResultsModel::rowOfRevealId(const QString& revealId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (data(index(row), RevealIdRole).toString() == revealId) {
            return row;
        }
    }
    return -1;
}

int SidebarSearchResultsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SidebarSearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const SidebarSearchResultsRow& row = at(index.row());
    if (role == KindRole) {
        return int(row.kind);
    }
    if (role == Qt::AccessibleTextRole) {
        return accessibleText(index.row());
    }
    // Past this point the role is either display or reveal id, which lets one flag choose between
    // the two in both switches.
    if (role != Qt::DisplayRole && role != RevealIdRole) {
        return {};
    }
    const bool display = role == Qt::DisplayRole;
    switch (row.kind) {
    case SidebarSearchResultsRow::Kind::tasksHeader:
        return display ? QVariant(QStringLiteral("Tasks ") + content_.tasks.countLabel()) : QVariant(QString());
    case SidebarSearchResultsRow::Kind::snippetsHeader:
        return display ? QVariant(QStringLiteral("Snippets ") + content_.snippetsCountLabel()) : QVariant(QString());
    case SidebarSearchResultsRow::Kind::snippet: {
        const SnippetSearchResult& snippet = *snippetAt(index.row());
        return display ? snippet.title : SidebarSearchResultsContent::snippetResultRevealId(snippet);
    }
    case SidebarSearchResultsRow::Kind::entry:
        break;
    }
    // Only entry rows leave the switch above by break, so entryAt is never null here.
    const WorkspaceSearchResultsEntry& entry = *entryAt(index.row());
    switch (entry.kind) {
    case WorkspaceSearchResultsEntry::Kind::dialog:
        return display ? entry.tile->title() : SidebarSearchResultsContent::dialogResultRevealId(entry.tile->result());
    case WorkspaceSearchResultsEntry::Kind::statusSeparator:
        return display ? DialogStatus::displayLabel(entry.status) : QString();
    case WorkspaceSearchResultsEntry::Kind::prioritySeparator:
        return display ? QStringLiteral("Priority ") + QString::number(entry.priority) : QString();
    case WorkspaceSearchResultsEntry::Kind::doneDaySeparator:
        return display ? entry.label : QString();
    }
    return {};
}

// Hits and snippets get their matched text appended; headers and separators read as they are
// displayed.
QString SidebarSearchResultsModel::accessibleText(int row) const
{
    // A hit reads as its task (or snippet) and the text that matched, without the index's marks.
    const auto withMatch = [](const QString& title, QString matched) {
        matched.remove(QStringLiteral("<mark>")).remove(QStringLiteral("</mark>"));
        // White space is collapsed after the marks are gone, so a preview of marks and blanks
        // alone counts as empty and the title stands by itself. Title "Login" with "  open   login
        // " reads "Login, open login".
        matched = matched.simplified();
        return matched.isEmpty() ? title : title + QStringLiteral(", ") + matched;
    };
    if (at(row).kind == SidebarSearchResultsRow::Kind::snippet) {
        const SnippetSearchResult& snippet = *snippetAt(row);
        return withMatch(QStringLiteral("Snippet ") + snippet.title, snippet.preview);
    }
    const WorkspaceSearchResultsEntry* entry =
        at(row).kind == SidebarSearchResultsRow::Kind::entry ? entryAt(row) : nullptr;
    if (entry != nullptr && entry->kind == WorkspaceSearchResultsEntry::Kind::dialog) {
        return withMatch(entry->tile->title(), markedPreviewAt(row));
    }
    return data(index(row), Qt::DisplayRole).toString();
}

} // namespace quillory
