#include "application/search/workspace_search_results_organizer.h"

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "core/dialog_status.h"
#include "core/utils/time_utils.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

using Tile = WorkspaceSearchDialogTileData;

// Negative when `a` comes first.
template <class T> int ascending(const T& a, const T& b)
{
    return a == b ? 0 : (a < b ? -1 : 1);
}

template <class T> int descending(const T& a, const T& b)
{
    return -ascending(a, b);
}

int compareText(const QString& a, const QString& b)
{
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareClassicOrder(const Tile& a, const Tile& b)
{
    if (!a.summary && !b.summary) {
        return ascending(a.resultIndex, b.resultIndex);
    }
    if (!a.summary || !b.summary) {
        return a.summary ? -1 : 1;
    }
    if (a.pinned() != b.pinned()) {
        return a.pinned() ? -1 : 1;
    }
    for (const int order : {descending(a.effectiveLastActivityAt(), b.effectiveLastActivityAt()),
                            compareText(a.titleSortKey(), b.titleSortKey()),
                            compareText(a.result.conversationId, b.result.conversationId)}) {
        if (order != 0) {
            return order;
        }
    }
    return ascending(a.resultIndex, b.resultIndex);
}

// Prompts of one task share its position and stay together, in the order the search ranked them.
int compareRepositoryOrder(const Tile& a, const Tile& b)
{
    if (a.repositoryIndex || b.repositoryIndex) {
        if (!a.repositoryIndex || !b.repositoryIndex) {
            return a.repositoryIndex ? -1 : 1;
        }
        if (*a.repositoryIndex != *b.repositoryIndex) {
            return ascending(*a.repositoryIndex, *b.repositoryIndex);
        }
    }
    return ascending(a.resultIndex, b.resultIndex);
}

int compareDoneOrder(const Tile& a, const Tile& b)
{
    for (const int order : {descending(a.effectiveCompletedAt(), b.effectiveCompletedAt()),
                            descending(a.effectiveLastActivityAt(), b.effectiveLastActivityAt()),
                            compareText(a.titleSortKey(), b.titleSortKey()),
                            compareText(a.result.conversationId, b.result.conversationId)}) {
        if (order != 0) {
            return order;
        }
    }
    return ascending(a.resultIndex, b.resultIndex);
}

} // namespace

WorkspaceSearchResultsViewData WorkspaceSearchResultsOrganizer::build(
    const WorkspaceSearchResultsOrganizerConfig& config, const QHash<QString, int>& repositoryPositions,
    const QHash<QString, ConversationSummary>& summaries, const std::vector<DialogSearchResult>& results)
{
    Tiles tiles;
    for (int index = 0; index < int(results.size()); ++index) {
        const DialogSearchResult& result = results[std::size_t(index)];
        const auto summary = summaries.constFind(result.conversationId);
        const bool hasSummary = summary != summaries.constEnd();
        if (!hasSummary && !config.includeStaleResults) {
            continue;
        }
        const auto position = repositoryPositions.constFind(result.conversationId);
        Tile tile =
            Tile::resolve(hasSummary ? std::optional<ConversationSummary>(*summary) : std::nullopt,
                          position == repositoryPositions.constEnd() ? std::nullopt : std::optional<int>(*position),
                          config.includeStaleResults, index, result);
        // The filter knows only the five statuses: a hit of any other status is dropped here.
        if (config.statusFilter.isSelected(tile.status)) {
            tiles.push_back(std::move(tile));
        }
    }
    const auto compare = config.orderingMode == WorkspaceSearchResultsOrderingMode::repository ? &compareRepositoryOrder
                                                                                               : &compareClassicOrder;
    std::sort(tiles.begin(), tiles.end(), [compare](const Tile& a, const Tile& b) { return compare(a, b) < 0; });
    return {dialogEntries(config, tiles), int(tiles.size())};
}

WorkspaceSearchResultsOrganizer::Entries
WorkspaceSearchResultsOrganizer::dialogEntries(const WorkspaceSearchResultsOrganizerConfig& config, const Tiles& tiles)
{
    if (tiles.empty()) {
        return {};
    }
    if (config.isStatusGroupingEnabled) {
        return statusGroupedEntries(config, tiles);
    }
    if (config.isPriorityGroupingEnabled) {
        return priorityGroupedEntries(config, tiles);
    }
    Entries entries;
    for (const Tile& tile : tiles) {
        entries.push_back(WorkspaceSearchResultsEntry::dialog(tile));
    }
    return entries;
}

// Pinned tiles get no run of their own: where they stand is the sort's business, so a priority
// can head more than one run.
WorkspaceSearchResultsOrganizer::Entries
WorkspaceSearchResultsOrganizer::priorityGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config,
                                                        const Tiles& tiles)
{
    Entries entries;
    std::optional<int> previous;
    for (const Tile& tile : tiles) {
        if (config.showPrioritySeparators && previous != tile.priority()) {
            entries.push_back(WorkspaceSearchResultsEntry::prioritySeparator(tile.priority()));
        }
        previous = tile.priority();
        entries.push_back(WorkspaceSearchResultsEntry::dialog(tile));
    }
    return entries;
}

WorkspaceSearchResultsOrganizer::Entries
WorkspaceSearchResultsOrganizer::statusGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config,
                                                      const Tiles& tiles)
{
    Entries entries;
    QHash<QString, Tiles> buckets;
    QStringList firstSeen;
    for (const Tile& tile : tiles) {
        if (tile.pinned()) {
            entries.push_back(WorkspaceSearchResultsEntry::dialog(tile));
            continue;
        }
        if (!buckets.contains(tile.status)) {
            firstSeen.append(tile.status);
        }
        buckets[tile.status].push_back(tile);
    }
    static const std::array<const QString*, 5> known = {&DialogStatus::executing, &DialogStatus::open,
                                                        &DialogStatus::draft, &DialogStatus::done,
                                                        &DialogStatus::rejected};
    QStringList order;
    for (const QString* status : known) {
        if (buckets.contains(*status)) {
            order.append(*status);
        }
    }
    for (const QString& status : firstSeen) {
        if (!DialogStatus::isKnown(status)) {
            order.append(status);
        }
    }
    for (const QString& status : order) {
        const Tiles& group = buckets.value(status);
        if (config.showStatusSeparators) {
            const bool collapsed = config.collapsedStatuses.contains(status);
            entries.push_back(WorkspaceSearchResultsEntry::statusSeparator(status, int(group.size()), collapsed));
            if (collapsed) {
                continue;
            }
        }
        if (status == DialogStatus::done && !config.isPriorityGroupingEnabled) {
            appendDoneDayGroupedEntries(config, group, entries);
            continue;
        }
        for (const Tile& tile : group) {
            entries.push_back(WorkspaceSearchResultsEntry::dialog(tile));
        }
    }
    return entries;
}

// Day separators are shown whether or not status separators are.
void WorkspaceSearchResultsOrganizer::appendDoneDayGroupedEntries(const WorkspaceSearchResultsOrganizerConfig& config,
                                                                  Tiles tiles, Entries& entries)
{
    std::sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return compareDoneOrder(a, b) < 0; });
    std::size_t bucketStart = 0;
    const auto closeBucket = [&](std::size_t end) {
        if (end == bucketStart) {
            return;
        }
        const qint64 completedAt = tiles[bucketStart].effectiveCompletedAt();
        const QString dayKey = time_utils::calendarDayKey(completedAt);
        const bool collapsed = config.collapsedDoneDayKeys.contains(dayKey);
        entries.push_back(WorkspaceSearchResultsEntry::doneDaySeparator(
            dayKey, ConversationListGrouping::dayLabel(completedAt), int(end - bucketStart), collapsed));
        if (!collapsed) {
            for (std::size_t i = bucketStart; i < end; ++i) {
                entries.push_back(WorkspaceSearchResultsEntry::dialog(tiles[i]));
            }
        }
        bucketStart = end;
    };
    QString bucketKey;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const QString dayKey = time_utils::calendarDayKey(tiles[i].effectiveCompletedAt());
        if (i > bucketStart && dayKey != bucketKey) {
            closeBucket(i);
        }
        bucketKey = dayKey;
    }
    closeBucket(tiles.size());
}

} // namespace quillory
