/*
 * Builds the fixed list of status filter options and applies or compares one option's statuses
 * against a filter. The selection logic itself lives in ConversationStatusFilter, to which apply()
 * and isActive() hand the statuses.
 */
#include "application/workspace/controls/conversation_status_filter_shortcut.h"

#include "core/dialog_status.h"

namespace quillory {

const std::vector<ConversationStatusFilterShortcut>& ConversationStatusFilterShortcut::options()
{
    // Built on the first call and then shared, so the returned reference stays valid until the
    // program's statics are destroyed.
    static const std::vector<ConversationStatusFilterShortcut> options = [] {
        std::vector<ConversationStatusFilterShortcut> list{
            {QStringLiteral("all"), QStringLiteral("All"), ConversationStatusFilter::all().statuses()},
            {QStringLiteral("in-progress"),
             QStringLiteral("In progress"),
             {QStringLiteral("DRAFT"), QStringLiteral("OPEN"), QStringLiteral("EXECUTING")}},
            {QStringLiteral("completed"),
             QStringLiteral("Completed"),
             {QStringLiteral("DONE"), QStringLiteral("REJECTED")}},
        };
        // Named, so the statuses outlive the loop over them.
        const ConversationStatusFilter all = ConversationStatusFilter::all();
        for (const QString& status : all.statuses()) {
            list.push_back(forStatus(status));
        }
        return list;
    }();
    return options;
}

ConversationStatusFilterShortcut ConversationStatusFilterShortcut::forStatus(const QString& status)
{
    // "DRAFT" gives the id "draft" and a set holding that single status. The status itself keeps
    // its spelling, because the filter is matched against it.
    return {status.toLower(), DialogStatus::displayLabel(status), {status}};
}

ConversationStatusFilter ConversationStatusFilterShortcut::apply(const ConversationStatusFilter& filter) const
{
    return filter.replaceSelection(statuses);
}

bool ConversationStatusFilterShortcut::isActive(const ConversationStatusFilter& filter) const
{
    return filter.selectsExactly(statuses);
}

QString ConversationStatusFilterShortcut::tooltipFor(const ConversationStatusFilter& filter)
{
    // The codes are named only for a narrowed filter: with DONE and REJECTED selected, in that
    // order, the text ends in "(DONE, REJECTED)".
    if (filter.areAllSelected()) {
        return QStringLiteral("Filter by task status");
    }
    return QStringLiteral("Filter by task status (%1)").arg(filter.statuses().join(QStringLiteral(", ")));
}

} // namespace quillory
