#pragma once

#include "application/search/sidebar_search_results_content.h"
#include "application/search/sidebar_search_results_row.h"

#include <QAbstractListModel>

#include <vector>

namespace quillory {

class SearchResultPreviewWindow;

// The rows of the sidebar's result list for one resolved content. A new content that equals the
// shown one changes nothing, so the search's busy notifications and the library's repeated
// summaries do not rebuild the list under the pointer.
//
// A hit's preview may still be on its way from the index (SearchResultPreviewWindow): its row then
// says so, and changes (dataChanged) when the preview arrives.
class SidebarSearchResultsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // SidebarSearchResultsRow::Kind as int.
        KindRole = Qt::UserRole + 1,
        // The tile's reveal id ("workspace-search-dialog:dialog:<id>", ...); empty for other rows.
        RevealIdRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Where the hits' previews come from; without it a hit read from the index shows none.
    void setPreviews(const SearchResultPreviewWindow* previews) { previews_ = previews; }
    // Answers the content it replaced (the one given when they are equal), for the caller to let
    // go of where it suits: a large one takes a while to free.
    SidebarSearchResultsContent setContent(SidebarSearchResultsContent content);
    const SidebarSearchResultsContent& content() const { return content_; }
    const SidebarSearchResultsRow& at(int row) const { return rows_.at(std::size_t(row)); }
    // The organised entry or snippet hit of a row; none for other rows.
    const WorkspaceSearchResultsEntry* entryAt(int row) const;
    const SnippetSearchResult* snippetAt(int row) const;
    // The row of a tile by its reveal id, or -1.
    int rowOfRevealId(const QString& revealId) const;
    // The hit's place in the search's results, or -1 for a row that is no hit's tile; the row of a
    // hit's tile, or -1 when it has none (hidden in a collapsed group, or filtered out).
    int resultIndexAt(int row) const;
    int rowOfResult(int resultIndex) const;
    // A hit's preview as the index marked it, empty while it is on its way; the preview, null
    // while it is on its way (and for rows without one).
    QString markedPreviewAt(int row) const;
    const QString* previewAt(int row) const;
    // Previews arrived for these hits: their rows change.
    void previewsArrived(const std::vector<int>& resultIndices);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: a header's title and count, a tile's title, a separator's status, priority or day.
    // AccessibleTextRole: what a screen reader reads, a hit with its task and the text that matched.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString accessibleText(int row) const;
    SidebarSearchResultsContent content_;
    std::vector<SidebarSearchResultsRow> rows_;
    // By a hit's place in the search's results.
    std::vector<int> rowOfResult_;
    const SearchResultPreviewWindow* previews_ = nullptr;
};

} // namespace quillory
