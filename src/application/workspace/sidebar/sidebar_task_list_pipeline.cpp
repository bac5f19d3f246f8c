#include "application/workspace/sidebar/sidebar_task_list_pipeline.h"

#include "core/dialog_status.h"
#include "core/utils/time_utils.h"
#include "domain/ordering/conversation_list_ordering.h"

#include <QHash>

namespace quillory {
namespace {

QString rowKey(const ConversationListEntry& entry, int& prioritySeparators)
{
    switch (entry.kind) {
    case ConversationListEntry::Kind::task:
        return QStringLiteral("conversation:") + entry.conversationId;
    case ConversationListEntry::Kind::statusSeparator:
        return QStringLiteral("status:") + entry.status.value_or(QString());
    case ConversationListEntry::Kind::doneDaySeparator:
        return QStringLiteral("day:") + entry.dayKey;
    case ConversationListEntry::Kind::prioritySeparator:
        return QStringLiteral("priority:") + QString::number(prioritySeparators++);
    }
    return {};
}

} // namespace

std::vector<ConversationListOrderRecord>
SidebarTaskListPipeline::reduced(const std::vector<ConversationListOrderRecord>& records)
{
    static const QString somePreview = QStringLiteral("preview");
    std::vector<ConversationListOrderRecord> result;
    result.reserve(records.size());
    for (const ConversationListOrderRecord& record : records) {
        ConversationListOrderRecord copy = record;
        copy.taskNotes = QString();
        copy.previewText = record.previewText.isEmpty() ? QString() : somePreview;
        copy.openDialogCount = 0;
        copy.dialogCount = 0;
        result.push_back(std::move(copy));
    }
    return result;
}

SidebarTaskList SidebarTaskListPipeline::run(const std::vector<ConversationListOrderRecord>& records,
                                             const SidebarTaskListOptions& options)
{
    SidebarTaskList list;
    // A status no filter can name (one sync brought from a newer version) is hidden only by a
    // filter that hides something.
    const bool showsAll = options.statusFilter.areAllSelected();
    std::vector<ConversationListOrderRecord> shown;
    shown.reserve(records.size());
    for (const ConversationListOrderRecord& record : records) {
        if (options.projectFilter && record.projectId != *options.projectFilter) {
            continue;
        }
        list.projectHasTasks = true;
        if (showsAll || options.statusFilter.isSelected(record.status)) {
            shown.push_back(record);
        }
    }
    const ConversationListGroupingOptions& grouping = options.grouping;
    const std::vector<ConversationListOrderRecord> ordered =
        ConversationListOrdering::order(shown, grouping.priorityGrouping ? ConversationListOrderingMode::repository
                                                                         : ConversationListOrderingMode::classic);
    QHash<QString, const ConversationListOrderRecord*> byId;
    byId.reserve(qsizetype(ordered.size()));
    for (const ConversationListOrderRecord& record : ordered) {
        byId.insert(record.id, &record);
        if (grouping.statusGrouping && !grouping.priorityGrouping && !record.pinned &&
            record.status == DialogStatus::done) {
            list.doneDayKeys.insert(time_utils::calendarDayKey(record.effectiveCompletedAt()));
        }
    }
    const std::vector<ConversationListEntry> entries = ConversationListGrouping::buildEntries(ordered, grouping);
    list.rows.reserve(entries.size());
    int prioritySeparators = 0;
    for (const ConversationListEntry& entry : entries) {
        SidebarListRow row{rowKey(entry, prioritySeparators), entry, std::nullopt};
        if (entry.kind == ConversationListEntry::Kind::task) {
            if (const ConversationListOrderRecord* record = byId.value(entry.conversationId)) {
                row.record = *record;
            }
        }
        list.rows.push_back(std::move(row));
    }
    return list;
}

} // namespace quillory
