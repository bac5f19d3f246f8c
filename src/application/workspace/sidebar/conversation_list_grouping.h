#pragma once

#include "application/workspace/sidebar/conversation_list_entry.h"
#include "domain/models/conversation_list_order_record.h"

#include <QSet>
#include <QString>

#include <vector>

namespace quillory {

// How the task list is grouped: the current quick-action mode's flags and collapsed groups and
// the drawer's separator settings.
struct ConversationListGroupingOptions {
    bool statusGrouping = true;
    bool priorityGrouping = false;
    QSet<QString> collapsedStatuses;
    QSet<QString> collapsedDoneDayKeys;
    bool statusSeparatorVisibility = true;
    bool prioritySeparatorVisibility = true;

    bool operator==(const ConversationListGroupingOptions&) const = default;
};

// Turns the ordered records of the list into its rows. With status grouping, pinned tasks lead
// without a separator, then one group per status (EXECUTING, OPEN, DRAFT, DONE, REJECTED, then
// other statuses as they first occur), completed tasks by local day unless priority grouping is
// on too; with priority grouping alone, a separator before each run of one priority. Pure: the
// input is not changed.
class ConversationListGrouping {
public:
    ConversationListGrouping() = delete;

    // An entry with the record of its task (none for a separator), which points into the records
    // given to place().
    struct PlacedEntry {
        ConversationListEntry entry;
        const ConversationListOrderRecord* record = nullptr;
    };

    static std::vector<ConversationListEntry> buildEntries(const std::vector<ConversationListOrderRecord>& records,
                                                           const ConversationListGroupingOptions& options);
    // The same entries, each with its record: a long list is grouped over the places of its
    // records, never copies of them.
    static std::vector<PlacedEntry> place(const std::vector<ConversationListOrderRecord>& records,
                                          const ConversationListGroupingOptions& options);
    // The same over records held elsewhere, given in list order; each entry's record is one of them.
    static std::vector<PlacedEntry> place(const std::vector<const ConversationListOrderRecord*>& records,
                                          const ConversationListGroupingOptions& options);

    // The order of completed tasks: latest completion, then latest activity, then title without
    // regard to case, then id. Negative when `a` comes first.
    static int compareByDoneTimestamp(const ConversationListOrderRecord& a, const ConversationListOrderRecord& b);
    // "Mar 5, 2025" for a time on that local day.
    static QString dayLabel(qint64 ms);

private:
    using Records = std::vector<const ConversationListOrderRecord*>;
    using Entries = std::vector<PlacedEntry>;
    struct Chain;

    // Each strategy appends its entries to `out`; `group`, when given, is the status group its
    // task entries are placed in.
    static ConversationListEntry taskEntry(const ConversationListOrderRecord& record, const QString* group);
    static void flat(const Records& records, const QString* group, Entries& out);
    static void byPriority(const Records& records, bool showSeparators, const QString* group, Entries& out);
    static void byStatus(const Records& records, const Chain& chain, Entries& out);
    static void byDoneDay(const Records& records, const Chain& chain, const QString* group, Entries& out);
    static void pinnedThenByStatus(const Records& records, const Chain& chain, Entries& out);
    static void base(const Records& records, const Chain& chain, const QString* group, Entries& out);
};

} // namespace quillory
