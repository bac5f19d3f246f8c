#include "application/board/conversation_kanban_organizer.h"

#include "application/workspace/sidebar/conversation_list_grouping.h"
#include "core/conversation_priority.h"
#include "core/dialog_status.h"
#include "core/utils/local_day_key_cache.h"

#include <algorithm>
#include <map>

namespace quillory {

namespace {

const QString kRecentActivityId = QStringLiteral("recent-activity");
const QString kRecentActivityLabel = QStringLiteral("Recent activity");

// Tasks by exact status text: the five statuses always, in canonical order, then every other
// text in the order it was first met.
struct StatusBuckets {
    std::vector<QString> order = {DialogStatus::canonicalOrder().begin(), DialogStatus::canonicalOrder().end()};
    std::map<QString, std::vector<ConversationSummary>> buckets;

    explicit StatusBuckets(std::vector<ConversationSummary> summaries)
    {
        for (ConversationSummary& summary : summaries) {
            if (std::find(order.begin(), order.end(), summary.status) == order.end()) {
                order.push_back(summary.status);
            }
            std::vector<ConversationSummary>& bucket = buckets[summary.status];
            bucket.push_back(std::move(summary));
        }
    }
    // Hands the status's tasks over; each status is taken once.
    std::vector<ConversationSummary> take(const QString& status)
    {
        const auto found = buckets.find(status);
        return found == buckets.end() ? std::vector<ConversationSummary>{} : std::move(found->second);
    }
};

// A braced list would copy the section, every task in it included.
std::vector<ConversationKanbanSectionData> single(ConversationKanbanSectionData section)
{
    std::vector<ConversationKanbanSectionData> sections;
    sections.push_back(std::move(section));
    return sections;
}

int compareDescending(qint64 a, qint64 b)
{
    return a > b ? -1 : (a < b ? 1 : 0);
}

} // namespace

ConversationKanbanBoardData ConversationKanbanOrganizer::build(std::vector<ConversationSummary> summaries,
                                                               ConversationKanbanGroupingMode groupingMode,
                                                               ConversationKanbanOrderMode orderMode)
{
    const int total = int(summaries.size());
    return {
        .usesSecondaryGrouping = orderMode == ConversationKanbanOrderMode::secondaryGrouping,
        .columns = groupingMode == ConversationKanbanGroupingMode::status
                       ? statusColumns(std::move(summaries), orderMode)
                       : priorityColumns(std::move(summaries), orderMode),
        .totalCount = total,
    };
}

bool ConversationKanbanOrganizer::precedes(const ConversationSummary& a, const ConversationSummary& b,
                                           const SortKey& key)
{
    if (a.pinned != b.pinned) {
        return a.pinned;
    }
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
    return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
}

std::vector<ConversationKanbanColumnData>
ConversationKanbanOrganizer::statusColumns(Summaries summaries, ConversationKanbanOrderMode orderMode)
{
    StatusBuckets buckets(std::move(summaries));
    std::vector<ConversationKanbanColumnData> columns;
    for (const QString& status : buckets.order) {
        Summaries bucket = buckets.take(status);
        const int count = int(bucket.size());
        Sections sections;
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
    for (ConversationSummary& summary : summaries) {
        Summaries& bucket = buckets[ConversationPriority::normalize(summary.priority)];
        bucket.push_back(std::move(summary));
    }
    std::vector<ConversationKanbanColumnData> columns;
    for (int priority = ConversationPriority::kMaximum; priority >= ConversationPriority::kMinimum; --priority) {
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
    for (const QString& status : buckets.order) {
        sections.push_back(ConversationKanbanSectionData::make(status, DialogStatus::displayLabel(status),
                                                               taskEntries(byRecentActivity(buckets.take(status)))));
    }
    return sections;
}

ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::prioritySections(Summaries summaries)
{
    std::map<int, Summaries> byPriority;
    for (ConversationSummary& summary : summaries) {
        const int priority = ConversationPriority::normalize(summary.priority);
        byPriority[priority].push_back(std::move(summary));
    }
    Sections sections;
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

// Groups are runs of consecutive tasks in done order, not a partition by day: pinned tasks lead,
// so a day with pinned and unpinned completed tasks gets two groups with the same key.
ConversationKanbanOrganizer::Sections ConversationKanbanOrganizer::doneDateSection(Summaries summaries)
{
    std::vector<ConversationKanbanSectionEntryData> groups;
    ConversationKanbanDateGroupEntryData open;
    // Completed tasks in done order mostly share the day of the one before: its key is kept
    // rather than converted to local time again for every task.
    LocalDayKeyCache dayKeys;
    const auto close = [&groups, &open] {
        if (!open.summaries.empty()) {
            groups.emplace_back(std::move(open));
        }
        open = {};
    };
    for (ConversationSummary& summary :
         sorted(std::move(summaries), [](const ConversationSummary& s) { return s.effectiveCompletedAt(); })) {
        const qint64 completedAt = summary.effectiveCompletedAt();
        const QString& dayKey = dayKeys.keyOf(completedAt);
        if (!open.summaries.empty() && open.id != dayKey) {
            close();
        }
        if (open.summaries.empty()) {
            open.id = dayKey;
            open.label = ConversationListGrouping::dayLabel(completedAt);
        }
        open.summaries.push_back(std::move(summary));
    }
    close();
    return single(ConversationKanbanSectionData::make(kRecentActivityId, kRecentActivityLabel, std::move(groups)));
}

ConversationKanbanOrganizer::Summaries ConversationKanbanOrganizer::sorted(Summaries summaries, const SortKey& key)
{
    std::sort(summaries.begin(), summaries.end(),
              [&key](const ConversationSummary& a, const ConversationSummary& b) { return precedes(a, b, key); });
    return summaries;
}

ConversationKanbanOrganizer::Summaries ConversationKanbanOrganizer::byRecentActivity(Summaries summaries)
{
    return sorted(std::move(summaries), [](const ConversationSummary& s) { return s.effectiveLastActivityAt(); });
}

std::vector<ConversationKanbanSectionEntryData> ConversationKanbanOrganizer::taskEntries(Summaries summaries)
{
    std::vector<ConversationKanbanSectionEntryData> entries;
    entries.reserve(summaries.size());
    for (ConversationSummary& summary : summaries) {
        entries.emplace_back(ConversationKanbanConversationEntryData{std::move(summary)});
    }
    return entries;
}

QString ConversationKanbanOrganizer::priorityId(int priority)
{
    return QStringLiteral("priority-%1").arg(priority);
}

QString ConversationKanbanOrganizer::priorityLabel(int priority)
{
    return QStringLiteral("Priority %1").arg(priority);
}

} // namespace quillory
