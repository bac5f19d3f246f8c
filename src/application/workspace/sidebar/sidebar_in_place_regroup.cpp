#include "application/workspace/sidebar/sidebar_in_place_regroup.h"

#include "application/workspace/sidebar/sidebar_task_list_pipeline.h"
#include "core/dialog_status.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace quillory {
namespace {

// The end of the status group whose separator is at `separator`: the next status separator or the
// end of the list.
int groupEnd(const SidebarEntryListModel& model, int separator)
{
    const std::vector<SidebarListRow>& rows = model.records();
    int end = separator + 1;
    while (end < int(rows.size()) &&
           rows[std::size_t(end)].entry.kind != ConversationListEntry::Kind::statusSeparator) {
        ++end;
    }
    return end;
}

} // namespace

bool SidebarInPlaceRegroup::apply(SidebarEntryListModel& model, const ConversationListGroupingOptions& options,
                                  const ConversationListOrderRecord& before, const SharedListRecord& shared,
                                  const std::function<int(const QString&)>& placeOf)
{
    const ConversationListOrderRecord& after = *shared;
    const int row = model.rowOfConversation(after.id);
    // A task of a collapsed group has no row; where it goes is the grouping's business.
    if (row < 0 || !model.at(row).record || !(*model.at(row).record == before)) {
        return false;
    }
    // Pinned tiles lead in list order whatever their status, and without status groups every
    // tile keeps its place.
    const bool inStatusGroup = options.statusGrouping && !before.pinned;
    // Finished tasks by day are ordered by completion and headed by their day.
    const bool byDay = options.statusGrouping && !options.priorityGrouping &&
                       (before.status == DialogStatus::done || after.status == DialogStatus::done);
    if (!inStatusGroup || before.status == after.status) {
        if (inStatusGroup && byDay && before.completedAt != after.completedAt) {
            return false;
        }
        const SidebarListRow& held = model.at(row);
        model.replaceRecord(row, {held.key, held.entry, shared});
        return true;
    }
    if (byDay) {
        return false;
    }
    return moveToGroup(model, options, row, before, shared, placeOf);
}

bool SidebarInPlaceRegroup::insert(SidebarEntryListModel& model, const ConversationListGroupingOptions& options,
                                   const std::vector<SharedListRecord>& added, const RecordBefore& before)
{
    if (options.priorityGrouping) {
        return false;
    }
    // Where each goes, found on the rows as they are: the tile's row, or none in a collapsed group.
    std::vector<std::optional<int>> places;
    // Each status separator concerned, by key, with the tasks that join its group, and its row.
    QHash<QString, int> joining;
    QHash<QString, int> separators;
    places.reserve(added.size());
    for (const SharedListRecord& shared : added) {
        const ConversationListOrderRecord& record = *shared;
        if (record.pinned) {
            return false;
        }
        int first = 0;
        int last = model.rowCount();
        bool collapsed = false;
        if (options.statusGrouping) {
            if (record.status == DialogStatus::done || !options.statusSeparatorVisibility ||
                !DialogStatus::isKnown(record.status)) {
                return false;
            }
            const QString key = SidebarTaskListPipeline::statusSeparatorKey(record.status);
            auto found = separators.find(key);
            if (found == separators.end()) {
                found = separators.insert(key, model.rowOf(key));
            }
            const int separator = *found;
            if (separator < 0) {
                return false;
            }
            ++joining[key];
            collapsed = model.at(separator).entry.collapsed;
            first = separator + 1;
        }
        if (collapsed) {
            places.emplace_back();
            continue;
        }
        // The group's tiles are in list order: the task goes before the first that comes after it.
        // Everything below the group (other groups and their separators) comes after it too, so
        // the bisection runs to the end of the list without looking for where the group ends.
        while (first < last) {
            const int middle = first + (last - first) / 2;
            const SidebarListRow& row = model.at(middle);
            const bool isTask = row.entry.kind == ConversationListEntry::Kind::task;
            const bool isTile = isTask && row.record;
            // A task tile without its record cannot be ordered against: regroup instead.
            if ((!options.statusGrouping && !isTile) || (isTask && !row.record)) {
                return false;
            }
            const bool inGroup = !options.statusGrouping || (isTile && row.entry.status == record.status);
            if (inGroup && before(*row.record, record)) {
                first = middle + 1;
            } else {
                last = middle;
            }
        }
        places.emplace_back(first);
    }
    // From the bottom up, so the places above stay where they were found; tasks bound for the same
    // place (in list order already) go in as one run. The groups' places need not follow the
    // tasks' order.
    std::vector<std::size_t> tiles;
    for (std::size_t index = 0; index < added.size(); ++index) {
        if (places[index]) {
            tiles.push_back(index);
        }
    }
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&places](std::size_t left, std::size_t right) { return *places[left] < *places[right]; });
    for (std::size_t end = tiles.size(); end > 0;) {
        std::size_t begin = end - 1;
        const int place = *places[tiles[begin]];
        while (begin > 0 && *places[tiles[begin - 1]] == place) {
            --begin;
        }
        std::vector<SidebarListRow> rows;
        for (std::size_t tile = begin; tile < end; ++tile) {
            const SharedListRecord& record = added[tiles[tile]];
            // A tile in a status group names its group.
            const std::optional<QString> group = options.statusGrouping ? std::optional(record->status) : std::nullopt;
            rows.push_back({SidebarTaskListPipeline::taskRowKey(record->id),
                            ConversationListEntry::task(record->id, group), record});
        }
        model.insertRecords(place, std::move(rows));
        end = begin;
    }
    for (auto joined = joining.cbegin(); joined != joining.cend(); ++joined) {
        const int separator = model.rowOf(joined.key());
        const ConversationListEntry& group = model.at(separator).entry;
        model.replaceRecord(separator, {joined.key(),
                                        ConversationListEntry::statusSeparator(
                                            *group.status, group.count + joined.value(), group.collapsed),
                                        nullptr});
    }
    return true;
}

bool SidebarInPlaceRegroup::moveToGroup(SidebarEntryListModel& model, const ConversationListGroupingOptions& options,
                                        int row, const ConversationListOrderRecord& before,
                                        const SharedListRecord& shared,
                                        const std::function<int(const QString&)>& placeOf)
{
    const ConversationListOrderRecord& after = *shared;
    // Other statuses are ordered by where they first occur, which the move can change.
    if (!options.statusSeparatorVisibility || !DialogStatus::isKnown(before.status) ||
        !DialogStatus::isKnown(after.status)) {
        return false;
    }
    const QString fromKey = SidebarTaskListPipeline::statusSeparatorKey(before.status);
    const QString toKey = SidebarTaskListPipeline::statusSeparatorKey(after.status);
    const int fromSeparator = model.rowOf(fromKey);
    const int toSeparator = model.rowOf(toKey);
    if (fromSeparator < 0 || toSeparator < 0) {
        return false;
    }
    const ConversationListEntry fromGroup = model.at(fromSeparator).entry;
    const ConversationListEntry toGroup = model.at(toSeparator).entry;
    if (fromGroup.count <= 1 || toGroup.collapsed) {
        return false;
    }
    // The group's tiles are in list order: the task goes before the first that comes after it.
    const int place = placeOf(after.id);
    int first = toSeparator + 1;
    int last = groupEnd(model, toSeparator);
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (placeOf(model.at(middle).entry.conversationId) < place) {
            first = middle + 1;
        } else {
            last = middle;
        }
    }
    const SidebarListRow& held = model.at(row);
    SidebarListRow moved{held.key, ConversationListEntry::task(after.id, after.status), shared};
    const int to = row < first ? first - 1 : first;
    model.moveRow(row, to);
    model.replaceRecord(to, std::move(moved));
    model.replaceRecord(
        model.rowOf(fromKey),
        {fromKey, ConversationListEntry::statusSeparator(before.status, fromGroup.count - 1, fromGroup.collapsed),
         nullptr});
    model.replaceRecord(
        model.rowOf(toKey),
        {toKey, ConversationListEntry::statusSeparator(after.status, toGroup.count + 1, false), nullptr});
    return true;
}

} // namespace quillory
