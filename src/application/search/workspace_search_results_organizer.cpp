#include "application/search/workspace_search_results_organizer.h"

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "core/dialog_status.h"
#include "core/utils/local_day_key_cache.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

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

// What the orders compare of a hit's task, read once per task: every hit of a task shares it,
// and only the hit's place in the ranking tells two hits of one task apart.
struct TaskKey {
    // Null for a stale hit's task.
    const ConversationSummary* summary = nullptr;
    std::optional<int> position;
    bool pinned = false;
    qint64 activity = 0;
    qint64 completedAt = 0;
    QString titleKey;
    const QString* taskId = nullptr;
};

// Pinned first, then latest activity, title and id; stale tasks after every live one, all alike
// (their hits then follow the ranking alone).
int compareClassicOrder(const TaskKey& a, const TaskKey& b)
{
    const bool aLive = a.summary != nullptr;
    const bool bLive = b.summary != nullptr;
    if (!aLive || !bLive) {
        return aLive == bLive ? 0 : (aLive ? -1 : 1);
    }
    if (a.pinned != b.pinned) {
        return a.pinned ? -1 : 1;
    }
    for (const int order :
         {descending(a.activity, b.activity), compareText(a.titleKey, b.titleKey), compareText(*a.taskId, *b.taskId)}) {
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

// The task list's order; a task that is not in it goes after every one that is.
int compareRepositoryOrder(const TaskKey& a, const TaskKey& b)
{
    if (!a.position || !b.position) {
        return a.position.has_value() == b.position.has_value() ? 0 : (a.position ? -1 : 1);
    }
    return ascending(*a.position, *b.position);
}

int compareDoneOrder(const TaskKey& a, const TaskKey& b)
{
    for (const int order : {descending(a.completedAt, b.completedAt), descending(a.activity, b.activity),
                            compareText(a.titleKey, b.titleKey), compareText(*a.taskId, *b.taskId)}) {
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

using TaskOrder = int (*)(const TaskKey&, const TaskKey&);

// The tiles sorted by their tasks' order and, within a task (or among tasks that tie), by where
// the search ranked them. The tasks are sorted once and each tile gets its task's rank: sorting
// tens of thousands of hits then compares two numbers.
std::vector<Tile> sortedBy(TaskOrder order, const std::vector<Tile>& tiles)
{
    std::unordered_map<QString, int> taskOf;
    std::vector<TaskKey> tasks;
    std::vector<int> tileTask;
    tileTask.reserve(tiles.size());
    for (const Tile& tile : tiles) {
        const QString& id = tile.result().conversationId;
        auto found = taskOf.find(id);
        if (found == taskOf.end()) {
            found = taskOf.emplace(id, int(tasks.size())).first;
            tasks.push_back({tile.summary, tile.repositoryIndex, tile.pinned(), tile.effectiveLastActivityAt(),
                             tile.effectiveCompletedAt(), tile.title().toLower(), &tile.result().conversationId});
        }
        tileTask.push_back(found->second);
    }
    std::vector<int> byOrder(tasks.size());
    for (std::size_t index = 0; index < byOrder.size(); ++index) {
        byOrder[index] = int(index);
    }
    std::sort(byOrder.begin(), byOrder.end(),
              [&](int a, int b) { return order(tasks[std::size_t(a)], tasks[std::size_t(b)]) < 0; });
    // Tasks that tie share a rank, so their hits mix in the order the search ranked them.
    std::vector<quint64> rank(tasks.size());
    quint64 current = 0;
    for (std::size_t place = 0; place < byOrder.size(); ++place) {
        if (place > 0 && order(tasks[std::size_t(byOrder[place - 1])], tasks[std::size_t(byOrder[place])]) != 0) {
            ++current;
        }
        rank[std::size_t(byOrder[place])] = current;
    }
    std::vector<std::pair<quint64, std::size_t>> keys;
    keys.reserve(tiles.size());
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        keys.emplace_back(rank[std::size_t(tileTask[index])] << 32 | quint64(quint32(tiles[index].resultIndex)), index);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Tile> sorted;
    sorted.reserve(tiles.size());
    for (const auto& [key, index] : keys) {
        sorted.push_back(tiles[index]);
    }
    return sorted;
}

} // namespace

WorkspaceSearchResultsViewData
WorkspaceSearchResultsOrganizer::build(const WorkspaceSearchResultsOrganizerConfig& config,
                                       const WorkspaceSearchResultsTasks& tasks,
                                       std::shared_ptr<const std::vector<DialogSearchResult>> results)
{
    Tiles tiles;
    if (results) {
        tiles.reserve(results->size());
        for (int index = 0; index < int(results->size()); ++index) {
            const DialogSearchResult& result = (*results)[std::size_t(index)];
            const WorkspaceSearchResultsTasks::Task* task = tasks.find(result.conversationId);
            if (task == nullptr && !config.includeStaleResults) {
                continue;
            }
            Tile tile =
                Tile::resolve(task ? task->summary : nullptr, task ? std::optional<int>(task->position) : std::nullopt,
                              config.includeStaleResults, index, result);
            // The filter knows only the five statuses: a hit of any other status is dropped here.
            if (config.statusFilter.isSelected(tile.status())) {
                tiles.push_back(tile);
            }
        }
    }
    tiles = sortedBy(config.orderingMode == WorkspaceSearchResultsOrderingMode::repository ? &compareRepositoryOrder
                                                                                           : &compareClassicOrder,
                     tiles);
    WorkspaceSearchResultsViewData data{
        .entries = dialogEntries(config, tiles),
        .resultCount = int(tiles.size()),
        .results = std::move(results),
        .tasks = tasks.summaries(),
    };
    return data;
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
    entries.reserve(tiles.size());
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
    entries.reserve(tiles.size() + 5);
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
    // The tiles, a separator per status and a few for done days: one allocation, mostly.
    entries.reserve(tiles.size() + 32);
    // The groups in the order their statuses were first seen; a handful, so a hash would cost more.
    std::vector<std::pair<QString, Tiles>> buckets;
    const auto bucketOf = [&buckets](const QString& status) -> Tiles& {
        for (auto& [key, group] : buckets) {
            if (key == status) {
                return group;
            }
        }
        return buckets.emplace_back(status, Tiles()).second;
    };
    for (const Tile& tile : tiles) {
        if (tile.pinned()) {
            entries.push_back(WorkspaceSearchResultsEntry::dialog(tile));
            continue;
        }
        bucketOf(tile.status()).push_back(tile);
    }
    static const std::array<const QString*, 5> known = {&DialogStatus::executing, &DialogStatus::open,
                                                        &DialogStatus::draft, &DialogStatus::done,
                                                        &DialogStatus::rejected};
    std::vector<const std::pair<QString, Tiles>*> order;
    for (const QString* status : known) {
        for (const auto& bucket : buckets) {
            if (bucket.first == *status) {
                order.push_back(&bucket);
            }
        }
    }
    for (const auto& bucket : buckets) {
        if (!DialogStatus::isKnown(bucket.first)) {
            order.push_back(&bucket);
        }
    }
    for (const auto* bucket : order) {
        const QString& status = bucket->first;
        const Tiles& group = bucket->second;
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
    tiles = sortedBy(&compareDoneOrder, tiles);
    // Sorted by completion, the tiles of one day come in a row.
    LocalDayKeyCache dayKeys;
    std::size_t bucketStart = 0;
    const auto closeBucket = [&](std::size_t end) {
        if (end == bucketStart) {
            return;
        }
        const qint64 completedAt = tiles[bucketStart].effectiveCompletedAt();
        const QString dayKey = dayKeys.keyOf(completedAt);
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
        const QString dayKey = dayKeys.keyOf(tiles[i].effectiveCompletedAt());
        if (i > bucketStart && dayKey != bucketKey) {
            closeBucket(i);
        }
        bucketKey = dayKey;
    }
    closeBucket(tiles.size());
}

} // namespace quillory
