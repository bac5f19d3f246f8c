#pragma once

#include "application/board/conversation_kanban_layout.h"
#include "domain/models/conversation_summary.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace quillory {

// A task as the board's columns hold it: one record shared by its handles, so that a column
// following a change moves handles along its sections rather than records of some 400 bytes, and
// a task that stays keeps its record, by whose address the column's rows and heights know it.
using ConversationKanbanTask = std::shared_ptr<const ConversationSummary>;
using ConversationKanbanTasks = std::vector<ConversationKanbanTask>;

// Tasks are equal when their records are, wherever the records are kept.
bool sameKanbanTask(const ConversationSummary* a, const ConversationSummary* b);
bool sameKanbanTasks(const ConversationKanbanTasks& a, const ConversationKanbanTasks& b);

// One task card in a section.
struct ConversationKanbanConversationEntryData {
    ConversationKanbanTask summary;

    bool operator==(const ConversationKanbanConversationEntryData& other) const;
};

// The tasks of the DONE column completed on one local calendar day, in board order.
struct ConversationKanbanDateGroupEntryData {
    // "2026-03-07"
    QString id;
    // "Mar 7, 2026"
    QString label;
    ConversationKanbanTasks summaries;

    bool operator==(const ConversationKanbanDateGroupEntryData& other) const;
};

using ConversationKanbanSectionEntryData =
    std::variant<ConversationKanbanConversationEntryData, ConversationKanbanDateGroupEntryData>;

// One section of a column: "recent-activity", a status code or "priority-N".
struct ConversationKanbanSectionData {
    QString id;
    QString label;
    // Tasks, not entries: a day group counts each of its tasks.
    int count = 0;
    std::vector<ConversationKanbanSectionEntryData> entries;

    static ConversationKanbanSectionData make(QString id, QString label,
                                              std::vector<ConversationKanbanSectionEntryData> entries);

    bool operator==(const ConversationKanbanSectionData&) const = default;
};

// One column: a status code, or "priority-N"; the id is the column's identity in the saved view
// state (scroll offsets, collapsed groups).
struct ConversationKanbanColumnData {
    QString id;
    QString label;
    int count = 0;
    std::vector<ConversationKanbanSectionData> sections;

    bool operator==(const ConversationKanbanColumnData&) const = default;
};

// The organised board, columns in display order.
struct ConversationKanbanBoardData {
    bool usesSecondaryGrouping = false;
    std::vector<ConversationKanbanColumnData> columns;
    int totalCount = 0;

    bool operator==(const ConversationKanbanBoardData&) const = default;
};

} // namespace quillory
