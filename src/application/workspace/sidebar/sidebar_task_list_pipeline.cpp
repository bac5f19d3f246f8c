/*
 * Turns task records into the sidebar's rows in two halves: one filters and sorts, the other
 * groups the sorted records and gives each row its key. The halves meet in SidebarTaskListOrder,
 * whose records and row keys run in parallel, so an index found for one serves the other. Grouping
 * afresh and grouping after a change share one builder and differ only in which task rows carry a
 * record. A caller that keeps an order between runs first asks keepsOrder whether a changed record
 * may simply take its old place in it.
 */
#include "application/workspace/sidebar/sidebar_task_list_pipeline.h"

#include "core/dialog_status.h"
#include "core/utils/local_day_key_cache.h"
#include "domain/ordering/conversation_list_ordering.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace quillory {
namespace {

// The prefix keeps the kinds of row apart, so a status and a day with the same text still get
// different keys. Priority separators are numbered in the order they are met: the first is
// "priority:0", the next "priority:1". The entries must therefore be visited in list order with
// one counter for the whole list.
QString rowKey(const ConversationListEntry& entry, int& prioritySeparators)
{
    switch (entry.kind) {
    case ConversationListEntry::Kind::task:
        return SidebarTaskListPipeline::taskRowKey(entry.conversationId);
    case ConversationListEntry::Kind::statusSeparator:
        return SidebarTaskListPipeline::statusSeparatorKey(entry.status.value_or(QString()));
    case ConversationListEntry::Kind::doneDaySeparator:
        return QStringLiteral("day:") + entry.dayKey;
    case ConversationListEntry::Kind::prioritySeparator:
        return QStringLiteral("priority:") + QString::number(prioritySeparators++);
    }
    return {};
}

} // namespace

QString SidebarTaskListPipeline::statusSeparatorKey(const QString& status)
{
    return QStringLiteral("status:") + status;
}

QString SidebarTaskListPipeline::taskRowKey(const QString& conversationId)
{
    return QStringLiteral("conversation:") + conversationId;
}

// Tests the status alone; order() drops the tasks of other projects before it asks this.
bool SidebarTaskListPipeline::isShown(const ConversationListOrderRecord& record, const SidebarTaskListOptions& options)
{
    // A status no filter can name (one sync brought from a newer version) is hidden only by a
    // filter that hides something.
    return options.statusFilter.areAllSelected() || options.statusFilter.isSelected(record.status);
}

// Works on a copy, so the caller's record keeps its texts and counts. Every non-empty preview
// becomes the same word: a preview going from "a" to "ab" leaves the reduced records equal, while
// one going from empty to "a" does not.
SharedListRecord SidebarTaskListPipeline::reduced(const ConversationListOrderRecord& record)
{
    static const QString somePreview = QStringLiteral("preview");
    auto copy = std::make_shared<ConversationListOrderRecord>(record);
    copy->taskNotes = QString();
    copy->previewText = record.previewText.isEmpty() ? QString() : somePreview;
    copy->openDialogCount = 0;
    copy->dialogCount = 0;
    return copy;
}

// Gives one result per record in the same sequence, so an index means the same task in both lists.
std::vector<SharedListRecord> SidebarTaskListPipeline::reduced(const std::vector<ConversationListOrderRecord>& records)
{
    std::vector<SharedListRecord> result;
    result.reserve(records.size());
    for (const ConversationListOrderRecord& record : records) {
        result.push_back(reduced(record));
    }
    return result;
}

SidebarTaskListOrder SidebarTaskListPipeline::order(const std::vector<SharedListRecord>& records,
                                                    const SidebarTaskListOptions& options)
{
    SidebarTaskListOrder order;
    std::vector<ConversationListOrderRecord> shown;
    // The sort works on plain records, so the shown ones are copied out of their shared pointers
    // here.
    shown.reserve(records.size());
    // The ordered copies are matched back to the held records by id, so the order shares them.
    QHash<QString, const SharedListRecord*> held;
    held.reserve(qsizetype(records.size()));
    for (const SharedListRecord& record : records) {
        if (options.projectFilter && record->projectId != *options.projectFilter) {
            continue;
        }
        // Set before the status filter is asked: when a project has three tasks and the filter
        // hides them all, the order is empty but this is still true.
        order.projectHasTasks = true;
        if (isShown(*record, options)) {
            shown.push_back(*record);
            held.insert(record->id, &record);
        }
    }
    const std::vector<ConversationListOrderRecord> ordered = ConversationListOrdering::order(
        shown, options.grouping.priorityGrouping ? ConversationListOrderingMode::repository
                                                 : ConversationListOrderingMode::classic);
    order.records.reserve(ordered.size());
    order.rowKeys.reserve(ordered.size());
    for (const ConversationListOrderRecord& record : ordered) {
        // For a repeated id the table holds only the last record inserted. The comparison of whole
        // records below keeps an ordered record from being swapped for another one that merely
        // shares its id.
        const SharedListRecord* source = held.value(record.id);
        // Ids are unique in the list; a repeated one keeps a record of its own.
        order.records.push_back(
            source && **source == record ? *source : std::make_shared<const ConversationListOrderRecord>(record));
        // Added in step with the record, since build() uses the keys only when both lists have the
        // same length.
        order.rowKeys.push_back(SidebarTaskListPipeline::taskRowKey(record.id));
    }
    return order;
}

// A status change under a filter that shows both statuses passes the first test; under a filter
// that shows only the old one it fails there, because the task has to leave the list.
bool SidebarTaskListPipeline::keepsOrder(const ConversationListOrderRecord& before,
                                         const ConversationListOrderRecord& after,
                                         const SidebarTaskListOptions& options)
{
    if (isShown(before, options) != isShown(after, options)) {
        return false;
    }
    // The three fields are set back to their old values and the whole records compared, so a
    // difference in any other compared field means a new sort. A field may join them only if
    // neither ordering mode reads it, as the mode in the options is not looked at here.
    ConversationListOrderRecord unread = after;
    unread.status = before.status;
    unread.completedAt = before.completedAt;
    unread.previewText = before.previewText;
    return unread == before;
}

SidebarTaskList SidebarTaskListPipeline::group(const SidebarTaskListOrder& order, const SidebarTaskListOptions& options)
{
    return build(order, options, nullptr);
}

// An empty `changedIds` is not the same as none given: it yields rows without any record, whereas
// group() passes null and fills every task row.
SidebarTaskList SidebarTaskListPipeline::regroup(const SidebarTaskListOrder& order,
                                                 const SidebarTaskListOptions& options,
                                                 const std::vector<QString>& changedIds)
{
    return build(order, options, &changedIds);
}

SidebarTaskList SidebarTaskListPipeline::build(const SidebarTaskListOrder& order, const SidebarTaskListOptions& options,
                                               const std::vector<QString>* recordsOf)
{
    SidebarTaskList list;
    list.projectHasTasks = order.projectHasTasks;
    const std::vector<SharedListRecord>& ordered = order.records;
    const ConversationListGroupingOptions& grouping = options.grouping;
    std::vector<const ConversationListOrderRecord*> records;
    records.reserve(ordered.size());
    // Each placed record's place in the order, for its row key and its shared record; held in a
    // table that allocates no node per record, since a list of thousands is grouped whole on
    // every change of filter or mode.
    QHash<const ConversationListOrderRecord*, std::size_t> places;
    places.reserve(qsizetype(ordered.size()));
    for (const SharedListRecord& record : ordered) {
        // The size is read before the record is added, so it is that record's own index: 0 for the
        // first, 1 for the second.
        places.emplace(record.get(), records.size());
        records.push_back(record.get());
    }
    std::vector<ConversationListGrouping::PlacedEntry> entries = ConversationListGrouping::place(records, grouping);
    if (grouping.statusGrouping && !grouping.priorityGrouping) {
        // Every finished day heads its tasks, unless the whole finished group is collapsed.
        if (grouping.statusSeparatorVisibility && grouping.collapsedStatuses.contains(DialogStatus::done)) {
            // With the finished group collapsed, the days are worked out from the records instead
            // of being read from day separators. Two tasks finished on one day and a third on the
            // day before give two keys. Pinned tasks are left out because they stand above the
            // groups and belong to no day.
            LocalDayKeyCache dayKeys;
            for (const ConversationListOrderRecord* record : records) {
                if (!record->pinned && record->status == DialogStatus::done) {
                    list.doneDayKeys.insert(dayKeys.keyOf(record->effectiveCompletedAt()));
                }
            }
        } else {
            for (const ConversationListGrouping::PlacedEntry& placed : entries) {
                if (placed.entry.kind == ConversationListEntry::Kind::doneDaySeparator) {
                    list.doneDayKeys.insert(placed.entry.dayKey);
                }
            }
        }
    }
    list.rows.reserve(entries.size());
    int prioritySeparators = 0;
    // An order whose keys were not filled alongside its records still groups correctly: the keys
    // are then made from the ids, with the same text.
    const bool hasRowKeys = order.rowKeys.size() == ordered.size();
    // Looked up once per row: a delivery may name thousands of tasks (a project switched to all).
    QSet<QString> named;
    if (recordsOf) {
        named = QSet<QString>(recordsOf->begin(), recordsOf->end());
    }
    for (ConversationListGrouping::PlacedEntry& placed : entries) {
        if (!placed.record) {
            // Braced initializers are evaluated left to right, so the key is read from the entry
            // before the entry is moved away.
            list.rows.push_back({rowKey(placed.entry, prioritySeparators), std::move(placed.entry), nullptr});
            continue;
        }
        // The lookup is by address, so the grouping has to hand back the very pointers it was
        // given; an unknown one would give 0, the place of the first task.
        const std::size_t place = places.value(placed.record);
        SharedListRecord record;
        // A task that is not named keeps a null record, which tells the receiver to go on using
        // the one it holds.
        if (!recordsOf || named.contains(placed.record->id)) {
            record = ordered[place];
        }
        list.rows.push_back({hasRowKeys ? order.rowKeys[place] : SidebarTaskListPipeline::taskRowKey(placed.record->id),
                             std::move(placed.entry), std::move(record)});
    }
    return list;
}

} // namespace quillory
