/*
 * Lays out the sidebar's rows in one pass over record pointers. place() resolves the options into
 * a Chain, then either splits off the pinned tasks and hands the rest to byStatus(), or goes
 * straight to base(). byStatus() buckets the tasks and sends each open bucket to byDoneDay() or
 * base(), and byDoneDay() ends in base() too, so the task rows come from flat() or byPriority() on
 * every path. Each step appends to the same output vector, which makes the order of calls the
 * order of rows. Only completed tasks split by day are sorted here; elsewhere the order of the
 * input is kept.
 */
#include "application/workspace/sidebar/conversation_list_grouping.h"

#include "core/dialog_status.h"
#include "core/utils/local_day_key_cache.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace quillory {

// The composed strategies, fixed for one build.
struct ConversationListGrouping::Chain {
    // Chooses byPriority() over flat() in base(), with or without separators.
    bool priorityBase = false;
    bool prioritySeparators = false;
    // Completed tasks by day: status grouping without priority grouping.
    bool doneByDay = false;
    bool statusSeparators = true;
    // Both sets are borrowed from the caller's options, so a Chain must not outlive the place()
    // call that fills it.
    const QSet<QString>* collapsedStatuses = nullptr;
    const QSet<QString>* collapsedDoneDayKeys = nullptr;
};

namespace {

// Negative when `a` is the larger, so that sorting on it puts larger values first: 5 against 3
// gives -1.
template <class T> int compareDescending(T a, T b)
{
    return a == b ? 0 : (a > b ? -1 : 1);
}

int compareText(const QString& a, const QString& b)
{
    // QString::compare promises only the sign of its result, which is reduced here to -1, 0 or 1.
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The tasks of one status, in list order.
struct StatusBucket {
    QString status;
    std::vector<const ConversationListOrderRecord*> records;
};

// The records by status, the statuses in the order they first occur. A list has a handful of
// statuses, so they are looked up in a short array (the last one first) rather than hashed.
std::vector<StatusBucket> bucketsByStatus(const std::vector<const ConversationListOrderRecord*>& records)
{
    std::vector<StatusBucket> buckets;
    // Index of the bucket used last. Neighbouring records often share a status, and then no search
    // is needed. With no buckets yet, the size check below keeps index 0 from being read.
    std::size_t last = 0;
    for (const ConversationListOrderRecord* record : records) {
        const QString& status = record->status;
        if (last >= buckets.size() || buckets[last].status != status) {
            // A failed search yields buckets.size(), which is exactly the index the bucket pushed
            // next will get. For OPEN, DONE, OPEN the index goes 0, 1, 0 and two buckets result.
            last = std::size_t(std::find_if(buckets.begin(), buckets.end(),
                                            [&status](const StatusBucket& bucket) { return bucket.status == status; }) -
                               buckets.begin());
            if (last == buckets.size()) {
                buckets.push_back({status, {}});
            }
        }
        buckets[last].records.push_back(record);
    }
    return buckets;
}

// The status groups in display order: the known statuses first, then the others as first seen.
std::vector<const StatusBucket*> statusGroupOrder(const std::vector<StatusBucket>& buckets)
{
    // The order of this array is the display order of the groups. It must cover every status that
    // DialogStatus::isKnown() accepts: one accepted there but absent here would be taken by
    // neither loop, and its tasks would drop out of the list.
    static const std::array<const QString*, 5> known = {&DialogStatus::executing, &DialogStatus::open,
                                                        &DialogStatus::draft, &DialogStatus::done,
                                                        &DialogStatus::rejected};
    // Points into `buckets`, which must stay alive and unchanged while the result is used.
    std::vector<const StatusBucket*> order;
    for (const QString* status : known) {
        for (const StatusBucket& bucket : buckets) {
            if (bucket.status == *status) {
                order.push_back(&bucket);
            }
        }
    }
    for (const StatusBucket& bucket : buckets) {
        if (!DialogStatus::isKnown(bucket.status)) {
            order.push_back(&bucket);
        }
    }
    return order;
}

} // namespace

// Runs the full placement and moves the entries out, leaving the record pointers behind.
std::vector<ConversationListEntry>
ConversationListGrouping::buildEntries(const std::vector<ConversationListOrderRecord>& records,
                                       const ConversationListGroupingOptions& options)
{
    std::vector<ConversationListEntry> entries;
    std::vector<PlacedEntry> placed = place(records, options);
    entries.reserve(placed.size());
    for (PlacedEntry& entry : placed) {
        entries.push_back(std::move(entry.entry));
    }
    return entries;
}

std::vector<ConversationListGrouping::PlacedEntry>
ConversationListGrouping::place(const std::vector<ConversationListOrderRecord>& records,
                                const ConversationListGroupingOptions& options)
{
    // Only addresses are collected, so the records returned with the entries stay valid only as
    // long as the caller's vector is neither destroyed nor reallocated.
    Records places;
    places.reserve(records.size());
    for (const ConversationListOrderRecord& record : records) {
        places.push_back(&record);
    }
    return place(places, options);
}

std::vector<ConversationListGrouping::PlacedEntry>
ConversationListGrouping::place(const std::vector<const ConversationListOrderRecord*>& places,
                                const ConversationListGroupingOptions& options)
{
    Chain chain;
    chain.priorityBase = options.priorityGrouping;
    // Status grouping suppresses these separators even when priority grouping is on; the tasks
    // then pass through byPriority() without headings.
    chain.prioritySeparators =
        options.priorityGrouping && !options.statusGrouping && options.prioritySeparatorVisibility;
    chain.doneByDay = options.statusGrouping && !options.priorityGrouping;
    chain.statusSeparators = options.statusSeparatorVisibility;
    chain.collapsedStatuses = &options.collapsedStatuses;
    chain.collapsedDoneDayKeys = &options.collapsedDoneDayKeys;
    Entries entries;
    // The extra 16 leaves room for separators. More of them only cost a reallocation.
    entries.reserve(places.size() + 16);
    if (options.statusGrouping) {
        pinnedThenByStatus(places, chain, entries);
    } else {
        base(places, chain, nullptr, entries);
    }
    return entries;
}

int ConversationListGrouping::compareByDoneTimestamp(const ConversationListOrderRecord& a,
                                                     const ConversationListOrderRecord& b)
{
    // Each key is consulted only when the ones before it tie, and a nonzero result returns at
    // once. Two tasks completed and last active at the same times, titled "Alpha" and "alpha", tie
    // on the title as well and are ordered by id, which keeps the order repeatable.
    if (const int order = compareDescending(a.effectiveCompletedAt(), b.effectiveCompletedAt())) {
        return order;
    }
    if (const int order = compareDescending(a.effectiveLastActivityAt(), b.effectiveLastActivityAt())) {
        return order;
    }
    if (const int order = compareText(a.derivedTitle.toLower(), b.derivedTitle.toLower())) {
        return order;
    }
    return compareText(a.id, b.id);
}

QString ConversationListGrouping::dayLabel(qint64 ms)
{
    // Fixed English names, independent of the system locale.
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date();
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(months[std::size_t(date.month() - 1)]))
        .arg(date.day())
        .arg(date.year());
}

// The last step for the pinned tasks, a status group, a completed day or the whole list. `group`
// is null where tasks stand outside status groups.
void ConversationListGrouping::base(const Records& records, const Chain& chain, const QString* group, Entries& out)
{
    if (chain.priorityBase) {
        byPriority(records, chain.prioritySeparators, group, out);
    } else {
        flat(records, group, out);
    }
}

ConversationListEntry ConversationListGrouping::taskEntry(const ConversationListOrderRecord& record,
                                                          const QString* group)
{
    // Without a group the entry's status stays unset, which differs from an empty status and so
    // matters when entries are compared.
    return group ? ConversationListEntry::task(record.id, *group) : ConversationListEntry::task(record.id);
}

void ConversationListGrouping::flat(const Records& records, const QString* group, Entries& out)
{
    for (const ConversationListOrderRecord* record : records) {
        out.push_back({taskEntry(*record, group), record});
    }
}

// Marks changes between neighbours and does not sort, so the records must arrive ordered by
// priority to get one heading each. Priorities 2, 2, 1 give two separators, while 2, 1, 2 would
// give three.
void ConversationListGrouping::byPriority(const Records& records, bool showSeparators, const QString* group,
                                          Entries& out)
{
    // Empty at first, and an empty optional differs from any value, so the first record gets a
    // separator even at priority 0.
    std::optional<qint64> previous;
    for (const ConversationListOrderRecord* record : records) {
        if (showSeparators && previous != record->priority) {
            out.push_back({ConversationListEntry::prioritySeparator(record->priority)});
        }
        out.push_back({taskEntry(*record, group), record});
        previous = record->priority;
    }
}

void ConversationListGrouping::pinnedThenByStatus(const Records& records, const Chain& chain, Entries& out)
{
    // Both halves keep the order of the input. Pinned tasks never reach byStatus(), so the counts
    // on the status separators leave them out.
    Records pinned;
    Records unpinned;
    unpinned.reserve(records.size());
    for (const ConversationListOrderRecord* record : records) {
        (record->pinned ? pinned : unpinned).push_back(record);
    }
    base(pinned, chain, nullptr, out);
    byStatus(unpinned, chain, out);
}

void ConversationListGrouping::byStatus(const Records& records, const Chain& chain, Entries& out)
{
    // Must stay alive through the loop, since the group order consists of pointers into it.
    const std::vector<StatusBucket> buckets = bucketsByStatus(records);
    for (const StatusBucket* group : statusGroupOrder(buckets)) {
        const QString& status = group->status;
        const Records& bucket = group->records;
        if (chain.statusSeparators) {
            const bool collapsed = chain.collapsedStatuses->contains(status);
            // The separator goes out before the collapse check, so a collapsed group keeps its
            // heading and its full count.
            out.push_back({ConversationListEntry::statusSeparator(status, int(bucket.size()), collapsed)});
            // Collapsing applies only where separators are shown. With them hidden, a status in
            // the collapsed set still lists its tasks, as there would be no heading to stand for
            // them.
            if (collapsed) {
                continue;
            }
        }
        if (status == DialogStatus::done && chain.doneByDay) {
            byDoneDay(bucket, chain, &status, out);
        } else {
            base(bucket, chain, &status, out);
        }
    }
}

void ConversationListGrouping::byDoneDay(const Records& records, const Chain& chain, const QString* group, Entries& out)
{
    // A copy of the pointers, because this order differs from the list's and the caller's bucket
    // is const.
    Records sorted = records;
    // Sorting by latest completion brings the tasks of one day together, so a single pass can cut
    // the list into days. Completions on Mar 5 at 14:00, Mar 4 at 18:00 and Mar 5 at 09:00 become
    // two days, with counts 2 and 1.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return compareByDoneTimestamp(*a, *b) < 0; });
    Records bucket;
    QString bucketKey;
    QString bucketLabel;
    LocalDayKeyCache dayKeys;
    // Emits the day gathered so far, its separator first, and empties the bucket for the next one.
    // On an empty bucket it does nothing, so no day appears with a count of 0.
    const auto flush = [&] {
        if (bucket.empty()) {
            return;
        }
        const bool collapsed = chain.collapsedDoneDayKeys->contains(bucketKey);
        out.push_back({ConversationListEntry::doneDaySeparator(bucketKey, bucketLabel, int(bucket.size()), collapsed)});
        if (!collapsed) {
            base(bucket, chain, group, out);
        }
        bucket.clear();
    };
    for (const ConversationListOrderRecord* record : sorted) {
        const qint64 completedAt = record->effectiveCompletedAt();
        const QString& key = dayKeys.keyOf(completedAt);
        // Must run before the record is added, or the record would be counted in the previous day.
        if (!bucket.empty() && key != bucketKey) {
            flush();
        }
        if (bucket.empty()) {
            // Key and label are both taken from the first task of the day, and hold until the next
            // flush.
            bucketKey = key;
            bucketLabel = dayLabel(completedAt);
        }
        bucket.push_back(record);
    }
    // The loop flushes a day only when the next one begins, so the last day is still waiting here.
    flush();
}

} // namespace quillory
