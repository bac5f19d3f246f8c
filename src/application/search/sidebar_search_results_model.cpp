#include "application/search/sidebar_search_results_model.h"

#include "core/dialog_status.h"

namespace quillory {

void SidebarSearchResultsModel::setContent(SidebarSearchResultsContent content)
{
    if (content == content_) {
        return;
    }
    beginResetModel();
    content_ = std::move(content);
    rows_ = SidebarSearchResultsRow::rowsOf(content_);
    endResetModel();
}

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
    const WorkspaceSearchResultsEntry& entry = *entryAt(index.row());
    switch (entry.kind) {
    case WorkspaceSearchResultsEntry::Kind::dialog:
        return display ? entry.tile->title : SidebarSearchResultsContent::dialogResultRevealId(entry.tile->result);
    case WorkspaceSearchResultsEntry::Kind::statusSeparator:
        return display ? DialogStatus::displayLabel(entry.status) : QString();
    case WorkspaceSearchResultsEntry::Kind::prioritySeparator:
        return display ? QStringLiteral("Priority ") + QString::number(entry.priority) : QString();
    case WorkspaceSearchResultsEntry::Kind::doneDaySeparator:
        return display ? entry.label : QString();
    }
    return {};
}

QString SidebarSearchResultsModel::accessibleText(int row) const
{
    // A hit reads as its task (or snippet) and the text that matched, without the index's marks.
    const auto withMatch = [](const QString& title, QString matched) {
        matched.remove(QStringLiteral("<mark>")).remove(QStringLiteral("</mark>"));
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
        return withMatch(entry->tile->title, entry->tile->preview);
    }
    return data(index(row), Qt::DisplayRole).toString();
}

} // namespace quillory
