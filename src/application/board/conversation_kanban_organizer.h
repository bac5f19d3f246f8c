#pragma once

#include "application/board/conversation_kanban_board_data.h"
#include "application/board/conversation_kanban_layout.h"
#include "domain/models/conversation_summary.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quillory {

// Arranges the board's visible tasks into columns by status (the five statuses, then any other
// status met) or by priority (5 down to 1), each column split into sections by the other axis or
// kept as one list by recent activity, the DONE column's list then grouped by day of completion.
// Pure and stateless: nothing is kept between builds. A build copies no record: a keystroke
// organises every visible task, and copying them all into the columns would cost as much as the
// sorting.
class ConversationKanbanOrganizer {
public:
    ConversationKanbanOrganizer() = delete;

    // The tasks taken over (moved in, or copied by the caller who keeps them).
    static ConversationKanbanBoardData build(std::vector<ConversationSummary> summaries,
                                             ConversationKanbanGroupingMode groupingMode,
                                             ConversationKanbanOrderMode orderMode);
    // The tasks `visible` points to, all of them in `records`, whose block their handles share.
    static ConversationKanbanBoardData build(std::shared_ptr<const std::vector<ConversationSummary>> records,
                                             const std::vector<const ConversationSummary*>& visible,
                                             ConversationKanbanGroupingMode groupingMode,
                                             ConversationKanbanOrderMode orderMode);

    // Board order: pinned first, then `key` later first, then last activity, stored priority,
    // update and creation later first, then lower-cased title and id ascending. Total, so the
    // result does not depend on the sort's stability.
    using SortKey = std::function<qint64(const ConversationSummary&)>;
    static bool precedes(const ConversationSummary& a, const ConversationSummary& b, const SortKey& key);

    // The column a visible task belongs to in a layout.
    static QString columnIdOf(const ConversationSummary& summary, ConversationKanbanGroupingMode groupingMode);
    // Whether a board built in a layout can follow changes in place: its columns and sections are
    // then fixed by the layout alone. A status other than the five makes a column or section of its
    // own, placed where the tasks first meet it, so such a board is built afresh instead.
    static bool followsInPlace(const ConversationKanbanBoardData& board);
    static bool followsInPlace(const ConversationSummary& summary);

    // One column of a board built by `build` made what a build of the changed tasks would make of
    // it: `before` are the tasks of the column that went or changed as they were, `after` those
    // that came or changed as they are now. Only the sections they touch are arranged again, each
    // by removing and merging at the sorted places rather than sorting. The sections replaced go
    // to `replaced` instead of away: rows built from the column point into them until they are
    // built again.
    static void follow(ConversationKanbanColumnData& column, std::vector<ConversationSummary> before,
                       std::vector<ConversationSummary> after, ConversationKanbanGroupingMode groupingMode,
                       ConversationKanbanOrderMode orderMode, std::vector<ConversationKanbanSectionData>& replaced);

private:
    using Summaries = ConversationKanbanTasks;
    using Sections = std::vector<ConversationKanbanSectionData>;

    static QString sectionIdOf(const ConversationSummary& summary, ConversationKanbanGroupingMode groupingMode,
                               ConversationKanbanOrderMode orderMode);
    // The tasks shown (sorted) less `before`, with `after` (sorted) merged in, handed to `take` in
    // order, each moved once.
    static void followed(const std::vector<ConversationKanbanTask*>& shown,
                         const std::vector<ConversationSummary>& before, Summaries after, const SortKey& key,
                         const std::function<void(ConversationKanbanTask&&)>& take);
    static std::vector<ConversationKanbanSectionEntryData> doneDateGroups(Summaries done);

    static std::vector<ConversationKanbanColumnData> statusColumns(Summaries summaries,
                                                                   ConversationKanbanOrderMode orderMode);
    static std::vector<ConversationKanbanColumnData> priorityColumns(Summaries summaries,
                                                                     ConversationKanbanOrderMode orderMode);
    static Sections statusSections(Summaries summaries);
    static Sections prioritySections(Summaries summaries);
    static Sections recentActivitySection(Summaries summaries);
    static Sections doneDateSection(Summaries summaries);

    static Summaries sorted(Summaries summaries, const SortKey& key);
    static Summaries byRecentActivity(Summaries summaries);
    static std::vector<ConversationKanbanSectionEntryData> taskEntries(Summaries summaries);
    static QString priorityId(int priority);
    static QString priorityLabel(int priority);
};

} // namespace quillory
