#include "presentation/workspace/sidebar/sidebar_search_results_delegate.h"

#include "application/search/sidebar_search_results_model.h"
#include "application/search/workspace_entry_highlights.h"
#include "application/search/workspace_search_highlight_service.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/shared/row_hover_fade.h"
#include "presentation/workspace/sidebar/sidebar_search_result_tiles.h"
#include "presentation/workspace/sidebar/sidebar_search_results_extents.h"
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"

#include <QPainter>

namespace quillory {
namespace {

using RowKind = SidebarSearchResultsRow::Kind;
using EntryKind = WorkspaceSearchResultsEntry::Kind;

const SidebarSearchResultsModel& resultsModelOf(const QModelIndex& index)
{
    return static_cast<const SidebarSearchResultsModel&>(*index.model());
}

} // namespace

SidebarSearchResultsDelegate::SidebarSearchResultsDelegate(const SidebarSearchResultsExtents& extents,
                                                           const WorkspaceQuickSearchService& quickSearch,
                                                           const WorkspaceSearchHighlightService& highlights,
                                                           QObject* parent)
    : QStyledItemDelegate(parent)
    , extents_(extents)
    , quickSearch_(quickSearch)
    , highlights_(highlights)
{
}

SearchTile SidebarSearchResultsDelegate::tileAt(const QModelIndex& index) const
{
    const SidebarSearchResultsModel& model = resultsModelOf(index);
    const auto highlightsOf = [this](const QString& entryId, const QString& text) {
        return WorkspaceEntryHighlights::resolved(entryId, quickSearch_, highlights_, text);
    };
    if (const SnippetSearchResult* snippet = model.snippetAt(index.row())) {
        SearchTile tile = SidebarSearchResultTiles::snippetTile(*snippet);
        tile.titleHighlights =
            highlightsOf(WorkspaceSearchHighlightService::snippetResultTitleEntryId(snippet->snippetId), tile.title);
        tile.previewHighlights = highlightsOf(
            WorkspaceSearchHighlightService::snippetResultPreviewEntryId(snippet->snippetId), tile.preview);
        return tile;
    }
    const WorkspaceSearchResultsEntry* entry = model.entryAt(index.row());
    if (entry == nullptr || entry->kind != EntryKind::dialog) {
        return {};
    }
    SearchTile tile = extents_.hitTile(index.row());
    const QString key = entry->tile->result().stableKey();
    tile.titleHighlights = highlightsOf(WorkspaceSearchHighlightService::dialogResultTitleEntryId(key), tile.title);
    tile.previewHighlights =
        highlightsOf(WorkspaceSearchHighlightService::dialogResultPreviewEntryId(key), tile.preview);
    return tile;
}

void SidebarSearchResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const SidebarSearchResultsModel& model = resultsModelOf(index);
    const SidebarSearchResultsRow& row = model.at(index.row());
    const QRect& rect = option.rect;
    const qreal hover = hoverFade_ != nullptr ? hoverFade_->level(index.row())
                                              : (option.state.testFlag(QStyle::State_MouseOver) ? 1.0 : 0.0);
    const AppThemeData& theme = AppAppearance::themeOf(option.widget);
    const SearchTilePainter& tiles = extents_.tilePainter();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case RowKind::tasksHeader:
        paintHeader(*painter, rect, QStringLiteral("Tasks"), model.content().tasks.countLabel());
        break;
    case RowKind::snippetsHeader:
        paintHeader(*painter, rect, QStringLiteral("Snippets"), model.content().snippetsCountLabel());
        break;
    case RowKind::snippet:
        tiles.paint(*painter, rect, tileAt(index), colors_, hover, theme);
        break;
    case RowKind::entry: {
        const WorkspaceSearchResultsEntry& entry = *model.entryAt(index.row());
        const QFont& font = tiles.labelFont();
        switch (entry.kind) {
        case EntryKind::dialog:
            tiles.paint(*painter, rect, tileAt(index), colors_, hover, theme);
            break;
        case EntryKind::statusSeparator:
            SidebarSeparatorPainter::paintStatus(*painter, QRectF(rect.adjusted(2, row.isFirstEntry ? 0 : 10, -2, -6)),
                                                 colors_, font, entry.status, entry.count, entry.collapsed);
            break;
        case EntryKind::prioritySeparator:
            SidebarSeparatorPainter::paintPriority(*painter, QRectF(rect.adjusted(2, rect.height() - 6 - 26, -2, -6)),
                                                   colors_, font, entry.priority);
            break;
        case EntryKind::doneDaySeparator:
            SidebarSeparatorPainter::paintDoneDay(*painter, QRectF(rect.adjusted(2, 6, -2, -6)), colors_, font,
                                                  entry.label, entry.collapsed);
            break;
        }
        break;
    }
    }
    painter->restore();
}

void SidebarSearchResultsDelegate::paintHeader(QPainter& painter, const QRect& rect, const QString& title,
                                               const QString& count) const
{
    painter.setFont(extents_.headerFont());
    painter.setPen(colors_.hintText);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
}

} // namespace quillory
