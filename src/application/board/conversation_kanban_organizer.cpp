/*
 * Turns a flat list of tasks into columns, sections and entries, and can later patch a single
 * column. A build makes handles on the records, buckets them by status or priority for the
 * columns, buckets each column again if it is split, and sorts within the sections. Building and
 * patching share the ordering in `precedes`, which lets `follow` find places by bisection in lists
 * that a build sorted. Handles are moved from step to step, so a list passed on is spent.
 */
#include "application/board/conversation_kanban_organizer.h"

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "core/conversation_priority.h"
#include "core/dialog_status.h"
#include "core/utils/local_day_key_cache.h"

#include <algorithm>
#include <map>

namespace quillory {

namespace {

// Id of the one section of an unsplit column, the DONE column grouped by day included.
// `sectionIdOf` and `followsInPlace` compare section ids with it.
const QString kRecentActivityId = QStringLiteral("recent-activity");
const QString kRecentActivityLabel = QStringLiteral("Recent activity");

// Tasks by exact status text: the five statuses always, in canonical order, then every other
// text in the order it was first met.
struct StatusBuckets {
    // Starting from the canonical statuses gives each of them a column or section even when no
    // task has it.
    std::vector<QString> order = {DialogStatus::canonicalOrder().begin(), DialogStatus::canonicalOrder().end()};
    std::map<QString, ConversationKanbanTasks> buckets;

    explicit StatusBuckets(ConversationKanbanTasks summaries)
    {
        for (ConversationKanbanTask& summary : summaries) {
            if (std::find(order.begin(), order.end(), summary->status) == order.end()) {
                order.push_back(summary->status);
            }
            // The bucket is looked up before the handle is moved, because the status is read
            // through the handle.
            ConversationKanbanTasks& bucket = buckets[summary->status];
            bucket.push_back(std::move(summary));
        }
    }
    // Hands the status's tasks over; each status is taken once.
    ConversationKanbanTasks take(const QString& status)
    {
        // A status that no task has gives an empty list. Taking a status twice would find the
        // bucket already moved from.
        const auto found = buckets.find(status);
        return found == buckets.end() ? ConversationKanbanTasks{} : std::move(found->second);
    }
};

// The record behind a task as the board holds it or as a delivery brings it.
const ConversationSummary& recordOf(const ConversationSummary& summary)
{
    return summary;
}

// With the overload above, this lets `takeSection` in `follow` split lists of records and lists of
// handles by the same code.
const ConversationSummary& recordOf(const ConversationKanbanTask& task)
{
    return *task;
}

// A braced list would copy the section, every task in it included.
std::vector<ConversationKanbanSectionData> single(ConversationKanbanSectionData section)
{
    std::vector<ConversationKanbanSectionData> sections;
    sections.push_back(std::move(section));
    return sections;
}

// Negative when `a` is the larger, so that the later time or higher priority sorts first: 200
// against 100 gives -1. Comparing rather than subtracting rules out overflow.
int compareDescending(qint64 a, qint64 b)
{
    return a > b ? -1 : (a < b ? 1 : 0);
}

qint64 lastActivity(const ConversationSummary& summary)
{
    return summary.effectiveLastActivityAt();
}

// Sort key of the DONE list grouped by day. `doneDateGroups` takes its days from the same value,
// so unpinned tasks of one day end up next to each other.
qint64 completion(const ConversationSummary& summary)
{
    return summary.effectiveCompletedAt();
}

// The comparison is exact, as in `StatusBuckets`: a canonical status written in another case
// counts as a status of its own.
bool isCanonicalStatus(const QString& status)
{
    const auto& canonical = DialogStatus::canonicalOrder();
    return std::find(canonical.begin(), canonical.end(), status) != canonical.end();
}

} // namespace

ConversationKanbanBoardData ConversationKanbanOrganizer::build(std::vector<ConversationSummary> summaries,
                                                               ConversationKanbanGroupingMode groupingMode,
                                                               ConversationKanbanOrderMode orderMode)
{
    // The list moves into its shared block before any address is taken, so the pointers gathered
    // below stay good as long as the block lives.
    auto block = std::make_shared<const std::vector<ConversationSummary>>(std::move(summaries));
    std::vector<const ConversationSummary*> all;
    all.reserve(block->size());
    for (const ConversationSummary& summary : *block) {
        all.push_back(&summary);
    }
    return build(std::move(block), all, groupingMode, orderMode);
}

ConversationKanbanBoardData
ConversationKanbanOrganizer::build(std::shared_ptr<const std::vector<ConversationSummary>> records,
                                   const std::vector<const ConversationSummary*>& visible,
                                   ConversationKanbanGroupingMode groupingMode, ConversationKanbanOrderMode orderMode)
{
    // The records stay where the caller's list holds them, in one block that their handles share: a
    // keystroke builds the board of every visible task, and a record of its own each would cost an
    // allocation per task. The block goes with the last of them.
    Summaries tasks;
    tasks.reserve(visible.size());
    for (const ConversationSummary* summary : visible) {
        // Each handle points at one record but shares ownership of the whole block. One handle
        // kept alive therefore keeps all the records alive, those not visible included.
        tasks.emplace_back(records, summary);
    }
    return {
        .usesSecondaryGrouping = orderMode == ConversationKanbanOrderMode::secondaryGrouping,
        .columns = groupingMode == ConversationKanbanGroupingMode::status
                       ? statusColumns(std::move(tasks), orderMode)
                       : priorityColumns(std::move(tasks), orderMode),
        .totalCount = int(visible.size()),
    };
}

bool ConversationKanbanOrganizer::precedes(const ConversationSummary& a, const ConversationSummary& b,
                                           const SortKey& key)
{
    // Pinning outranks the key: a pinned task completed last week stands above an unpinned one
    // completed today.
    if (a.pinned != b.pinned) {
        return a.pinned;
    }
    // The first difference decides: with equal keys and last activities of 900 and 700, the task
    // with 900 goes first. When the key is itself the last activity, the second comparison repeats
    // the first and settles nothing new.
    for (const int order : {compareDescending(key(a), key(b)),
                            compareDescending(a.effectiveLastActivityAt(), b.effectiveLastActivityAt()),
                            compareDescending(a.priority, b.priority), compareDescending(a.updatedAt, b.updatedAt),
                            compareDescending(a.createdAt, b.createdAt)}) {
        if (order != 0) {
            return order < 0;
        }
    }
    const int byTitle = QString::compare(a.explicitTitleOrFallback().toLower(), b.explicitTitleOrFallback().toLower(),
                                         Qt::CaseSensitive);
    if (byTitle != 0) {
        return byTitle < 0;
    }
    // Tasks with different ids never compare equal, so each has one definite place in a sorted
    // list. `followed` relies on this when it looks a task up by bisection.
    return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
}

std::vector<ConversationKanbanColumnData>
ConversationKanbanOrganizer::statusColumns(Summaries summaries, ConversationKanbanOrderMode orderMode)
{
    StatusBuckets buckets(std::move(summaries));
    std::vector<ConversationKanbanColumnData> columns;
    for (const QString& status : buckets.order) {
        Summaries bucket = buckets.take(status);
        // Counted before the bucket is moved into its sections.
        const int count = int(bucket.size());
        Sections sections;
        // Sections by priority take precedence: the DONE column is grouped by day just when
        // columns are not split.
        if (orderMode == ConversationKanbanOrderMode::secondaryGrouping) {
            sections = prioritySections(std::move(bucket));
        } else if (status == DialogStatus::done) {
            sections = doneDateSection(std::move(bucket));
        } else {
            sections = recentActivitySection(std::move(bucket));
        }
        columns.push_back({.id = status,
                           .label = DialogStatus::displayLabel(status),
                           .count = count,
                           .sections = std::move(sections)});
    }
    return columns;
}

std::vector<ConversationKanbanColumnData>
ConversationKanbanOrganizer::priorityColumns(Summaries summaries, ConversationKanbanOrderMode orderMode)
{
    std::map<int, Summaries> buckets;
    for (ConversationKanbanTask& summary : summaries) {
        // The loop below visits the priorities from `kMaximum` down to `kMinimum` and no others,
        // so a task bucketed under a number outside that range would get no column. Normalising
        // comes first for that reason.
        Summaries& bucket = buckets[ConversationPriority::normalize(summary->priority)];
        bucket.push_back(std::move(summary));
    }
    std::vector<ConversationKanbanColumnData> columns;
    for (int priority = ConversationPriority::kMaximum; priority >= ConversationPriority::kMinimum; --priority) {
        // `operator[]` makes an empty bucket for a priority that no task has, so its column still
        // appears, with a count of 0.
        Summaries& bucket = buckets[priority];
        const int count = int(bucket.size());
        columns.push_back({.id = priorityId(priority),
                           .label = priorityLabel(priority),
                           .count = count,
                           .sections = orderMode == ConversationKanbanOrderMode::secondaryGrouping
                                           ? statusSections(std::move(bucket))
                                           : recentActivitySection(std::move(bucket))});
    }
    return columns;
}

ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::statusSections(Summaries summaries)
{
    StatusBuckets buckets(std::move(summaries));
    Sections sections;
    // Canonical statuses get a section even when it is empty. `follow` needs that, since it
    // refills the sections a column has and adds none.
    for (const QString& status : buckets.order) {
        sections.push_back(ConversationKanbanSectionData::make(status, DialogStatus::displayLabel(status),
                                                               taskEntries(byRecentActivity(buckets.take(status)))));
    }
    return sections;
}

ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::prioritySections(Summaries summaries)
{
    std::map<int, Summaries> byPriority;
    for (ConversationKanbanTask& summary : summaries) {
        const int priority = ConversationPriority::normalize(summary->priority);
        byPriority[priority].push_back(std::move(summary));
    }
    Sections sections;
    // Empty priorities get their section too, so a task that later takes on a priority finds its
    // section in place.
    for (int priority = ConversationPriority::kMaximum; priority >= ConversationPriority::kMinimum; --priority) {
        sections.push_back(
            ConversationKanbanSectionData::make(priorityId(priority), priorityLabel(priority),
                                                taskEntries(byRecentActivity(std::move(byPriority[priority])))));
    }
    return sections;
}

ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::recentActivitySection(Summaries summaries)
{
    return single(ConversationKanbanSectionData::make(kRecentActivityId, kRecentActivityLabel,
                                                      taskEntries(byRecentActivity(std::move(summaries)))));
}

ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::doneDateSection(Summaries summaries)
{
    // The id and label are those of the plain recent activity section, which spares `sectionIdOf`
    // a case for DONE. What differs is the sort key and the entries, date groups instead of single
    // tasks.
    return single(ConversationKanbanSectionData::make(kRecentActivityId, kRecentActivityLabel,
                                                      doneDateGroups(sorted(std::move(summaries), completion))));
}

// Groups are runs of consecutive tasks in done order, not a partition by day: pinned tasks lead,
// so a day with pinned and unpinned completed tasks gets two groups with the same key.
std::vector<ConversationKanbanSectionEntryData> ConversationKanbanOrganizer::doneDateGroups(Summaries done)
{
    std::vector<ConversationKanbanSectionEntryData> groups;
    ConversationKanbanDateGroupEntryData open;
    // Completed tasks in done order mostly share the day of the one before: its key is kept
    // rather than converted to local time again for every task.
    LocalDayKeyCache dayKeys;
    // Ends the run collected so far. Nothing is added while the group is empty, so an empty list
    // gives no groups, and `open` is reset because its contents were moved away.
    const auto close = [&groups, &open] {
        if (!open.summaries.empty()) {
            groups.emplace_back(std::move(open));
        }
        open = {};
    };
    for (ConversationKanbanTask& summary : done) {
        const qint64 completedAt = summary->effectiveCompletedAt();
        const QString& dayKey = dayKeys.keyOf(completedAt);
        // A change of key ends the run. Sorted tasks of Monday (pinned), Tuesday and Monday change
        // key twice and make three groups, two of them with Monday's key.
        if (!open.summaries.empty() && open.id != dayKey) {
            close();
        }
        // The first task of a run sets its id and label, so the label is worked out once per group
        // rather than once per task.
        if (open.summaries.empty()) {
            open.id = dayKey;
            open.label = ConversationListGrouping::dayLabel(completedAt);
        }
        open.summaries.push_back(std::move(summary));
    }
    // The last run has no later task to end it.
    close();
    return groups;
}

ConversationKanbanOrganizer::Summaries ConversationKanbanOrganizer::sorted(Summaries summaries, const SortKey& key)
{
    // Sorting moves the handles, not the records, so pointers to the records hold.
    std::sort(
        summaries.begin(), summaries.end(),
        [&key](const ConversationKanbanTask& a, const ConversationKanbanTask& b) { return precedes(*a, *b, key); });
    return summaries;
}

ConversationKanbanOrganizer::Summaries ConversationKanbanOrganizer::byRecentActivity(Summaries summaries)
{
    return sorted(std::move(summaries), lastActivity);
}

std::vector<ConversationKanbanSectionEntryData> ConversationKanbanOrganizer::taskEntries(Summaries summaries)
{
    std::vector<ConversationKanbanSectionEntryData> entries;
    entries.reserve(summaries.size());
    for (ConversationKanbanTask& summary : summaries) {
        // Made in place: a task moved through a temporary entry is moved twice.
        entries.emplace_back(std::in_place_type<ConversationKanbanConversationEntryData>, std::move(summary));
    }
    return entries;
}

// The ids must stay the same as those `statusColumns` and `priorityColumns` give their columns; a
// change to one belongs in the other.
QString ConversationKanbanOrganizer::columnIdOf(const ConversationSummary& summary,
                                                ConversationKanbanGroupingMode groupingMode)
{
    return groupingMode == ConversationKanbanGroupingMode::status
               ? summary.status
               : priorityId(ConversationPriority::normalize(summary.priority));
}

// Repeats the ids that the section builders use, on the opposite axis to `columnIdOf`. A DONE task
// of priority 3 is in section `priority-3` of the DONE column in the status layout, and in the
// DONE section of column `priority-3` in the priority layout.
QString ConversationKanbanOrganizer::sectionIdOf(const ConversationSummary& summary,
                                                 ConversationKanbanGroupingMode groupingMode,
                                                 ConversationKanbanOrderMode orderMode)
{
    if (orderMode == ConversationKanbanOrderMode::recentActivity) {
        return kRecentActivityId;
    }
    return groupingMode == ConversationKanbanGroupingMode::status
               ? priorityId(ConversationPriority::normalize(summary.priority))
               : summary.status;
}

// The layout is not asked, so a status outside the canonical ones gives false even where neither
// columns nor sections depend on status.
bool ConversationKanbanOrganizer::followsInPlace(const ConversationSummary& summary)
{
    return isCanonicalStatus(summary.status);
}

// Judged by ids, not by contents: an id that is neither of the layout's own nor a canonical status
// was made from a task's status text. Such a section counts even when it holds no tasks.
bool ConversationKanbanOrganizer::followsInPlace(const ConversationKanbanBoardData& board)
{
    for (const ConversationKanbanColumnData& column : board.columns) {
        if (!column.id.startsWith(QLatin1String("priority-")) && !isCanonicalStatus(column.id)) {
            return false;
        }
        for (const ConversationKanbanSectionData& section : column.sections) {
            if (section.id != kRecentActivityId && !section.id.startsWith(QLatin1String("priority-")) &&
                !isCanonicalStatus(section.id)) {
                return false;
            }
        }
    }
    return true;
}

// A task that changed but stayed in the column is in both `before` and `after`: it is taken out at
// its old place and put in at its new one. The two modes must be those the column was built with,
// as they decide the sort key and the section ids.
void ConversationKanbanOrganizer::follow(ConversationKanbanColumnData& column, std::vector<ConversationSummary> before,
                                         std::vector<ConversationSummary> after,
                                         ConversationKanbanGroupingMode groupingMode,
                                         ConversationKanbanOrderMode orderMode, Sections& replaced)
{
    // The key must be the one the build sorted this list by, or the bisection in `followed` would
    // search a list that is in another order.
    const bool byDay = groupingMode == ConversationKanbanGroupingMode::status &&
                       orderMode == ConversationKanbanOrderMode::recentActivity && column.id == DialogStatus::done;
    const SortKey key = byDay ? SortKey(completion) : SortKey(lastActivity);
    const auto byOrder = [&key](const ConversationSummary& a, const ConversationSummary& b) {
        return precedes(a, b, key);
    };
    // `takeSection` keeps the order, so sorting the whole lists once leaves each section's share
    // sorted. `followed` needs that of the arriving tasks, which it merges in one forward pass.
    std::sort(before.begin(), before.end(), byOrder);
    std::sort(after.begin(), after.end(), byOrder);
    // Only the tasks that came or changed get records of their own.
    Summaries arrived;
    arrived.reserve(after.size());
    for (ConversationSummary& summary : after) {
        arrived.push_back(std::make_shared<const ConversationSummary>(std::move(summary)));
    }
    // The tasks of one section, taken out of `all` in their order.
    const auto takeSection = [&]<typename Task>(std::vector<Task>& all, const QString& sectionId) {
        std::vector<Task> taken;
        // Tasks of other sections go to the front and this section's to the back, each group in
        // its old order. Taking `priority-5` from priorities 5, 3, 5 returns both fives and leaves
        // the 3 for a later section.
        const auto split = std::stable_partition(all.begin(), all.end(), [&](const Task& summary) {
            return sectionIdOf(recordOf(summary), groupingMode, orderMode) != sectionId;
        });
        std::move(split, all.end(), std::back_inserter(taken));
        all.erase(split, all.end());
        return taken;
    };
    int count = 0;
    for (ConversationKanbanSectionData& section : column.sections) {
        const std::vector<ConversationSummary> leaving = takeSection(before, section.id);
        Summaries arriving = takeSection(arrived, section.id);
        // An untouched section stays as it is and just adds its count to the column's.
        if (leaving.empty() && arriving.empty()) {
            count += section.count;
            continue;
        }
        // The old section is set aside first because `section` is assigned anew below, while its
        // tasks, id and label are still needed. `old` refers into `replaced` and holds until the
        // next `push_back`, which comes in a later turn of the loop at the earliest.
        replaced.push_back(std::move(section));
        ConversationKanbanSectionData& old = replaced.back();
        // The tasks shown, in order, are moved once, straight into the new section.
        std::vector<ConversationKanbanTask*> shown;
        shown.reserve(std::size_t(old.count));
        for (ConversationKanbanSectionEntryData& entry : old.entries) {
            if (auto* card = std::get_if<ConversationKanbanConversationEntryData>(&entry)) {
                shown.push_back(&card->summary);
            } else {
                // The groups are runs cut from the sorted list, so reading them one after another
                // restores the order that the bisection needs.
                for (ConversationKanbanTask& summary :
                     std::get<ConversationKanbanDateGroupEntryData>(entry).summaries) {
                    shown.push_back(&summary);
                }
            }
        }
        // Leaving tasks are not subtracted, so this may reserve a little more than is used.
        const std::size_t size = shown.size() + arriving.size();
        // Groups are cut afresh from the merged list, as one task can start, end or split a group.
        // A Tuesday task that arrives between a pinned and an unpinned Monday task breaks their
        // single group in two.
        if (byDay) {
            Summaries tasks;
            tasks.reserve(size);
            followed(shown, leaving, std::move(arriving), key,
                     [&tasks](ConversationKanbanTask&& summary) { tasks.push_back(std::move(summary)); });
            // The handles of the tasks that stay have been moved out of `old` by now; its id and
            // label are still intact and are read here.
            section = ConversationKanbanSectionData::make(old.id, old.label, doneDateGroups(std::move(tasks)));
        } else {
            std::vector<ConversationKanbanSectionEntryData> entries;
            entries.reserve(size);
            followed(shown, leaving, std::move(arriving), key, [&entries](ConversationKanbanTask&& summary) {
                entries.emplace_back(std::in_place_type<ConversationKanbanConversationEntryData>, std::move(summary));
            });
            section = ConversationKanbanSectionData::make(old.id, old.label, std::move(entries));
        }
        count += section.count;
    }
    // Summed anew rather than adjusted by the difference, so the column's count agrees with its
    // sections.
    column.count = count;
}

// Works in two steps: mark the tasks that went, then merge in those that came. Marking leaves
// `shown` at full length and in order, so it can still be bisected; marked tasks serve as places
// to compare with and are skipped when tasks are handed on.
void ConversationKanbanOrganizer::followed(const std::vector<ConversationKanbanTask*>& shown,
                                           const std::vector<ConversationSummary>& before, Summaries after,
                                           const SortKey& key,
                                           const std::function<void(ConversationKanbanTask&&)>& take)
{
    const auto byOrder = [&key](const ConversationSummary& a, const ConversationSummary& b) {
        return precedes(a, b, key);
    };
    // Each task that went is found at its sorted place; the order is total, so the place is its own.
    std::vector<bool> gone(shown.size(), false);
    for (const ConversationSummary& summary : before) {
        // `summary` must carry the values the task was sorted by. With its new values the search
        // would end at the place it is going to, not the one it is leaving.
        auto place = std::lower_bound(
            shown.begin(), shown.end(), summary,
            [&](const ConversationKanbanTask* a, const ConversationSummary& b) { return byOrder(**a, b); });
        if (place == shown.end() || (**place)->id != summary.id) {
            // Not as it was shown: looked for by id, so that it goes all the same.
            place = std::find_if(shown.begin(), shown.end(),
                                 [&summary](const ConversationKanbanTask* task) { return (*task)->id == summary.id; });
        }
        // A task found neither by place nor by id was not shown, and nothing is marked for it.
        if (place != shown.end()) {
            gone[std::size_t(place - shown.begin())] = true;
        }
    }
    // Those that came go in before the first task shown that they precede: each is placed by
    // bisection, and the tasks between those places are handed on as they are.
    auto arriving = after.begin();
    // Handles before `next` may have been moved out, so the search must not look at them again.
    // Starting each one at `next` is enough because `after` is sorted and no later arrival belongs
    // further up.
    auto next = shown.begin();
    while (arriving != after.end()) {
        // With 90, 70 and 50 shown and the 70 changed to 95, the place is before 90: 95 is handed
        // on first, then the rest gives 90, skips the marked 70 and gives 50. A task changed in
        // something the order ignores compares equal to its old self and goes in right behind it,
        // so it keeps its position.
        const auto place = std::upper_bound(
            next, shown.end(), *arriving,
            [&](const ConversationKanbanTask& a, const ConversationKanbanTask* b) { return byOrder(*a, **b); });
        for (; next != place; ++next) {
            if (!gone[std::size_t(next - shown.begin())]) {
                take(std::move(**next));
            }
        }
        take(std::move(*arriving++));
    }
    // Hands on what lies behind the last arrival, or, when nothing arrived, all the tasks that
    // stay.
    for (; next != shown.end(); ++next) {
        if (!gone[std::size_t(next - shown.begin())]) {
            take(std::move(**next));
        }
    }
}

// `followsInPlace` recognises priority columns and sections by the `priority-` prefix, so the two
// must change together.
QString ConversationKanbanOrganizer::priorityId(int priority)
{
    return QStringLiteral("priority-%1").arg(priority);
}

QString ConversationKanbanOrganizer::priorityLabel(int priority)
{
    return QStringLiteral("Priority %1").arg(priority);
}

} // namespace quillory
