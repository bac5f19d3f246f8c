#pragma once

#include "application/board/conversation_kanban_board_data.h"
#include "application/board/conversation_kanban_layout.h"

#include <QSet>
#include <QString>

#include <vector>

namespace quillory {

// One painted row of a board column: a section header, a day separator of the DONE column, or a
// task card. The column's list is these rows, one after another, each followed by its gap. A card
// points to its task's record, which the column data the rows were built from keeps, and lives no
// longer than that data: a keystroke in the board's search field builds the rows of thousands of
// cards.
struct ConversationKanbanColumnRow {
    enum class Kind { sectionHeader, daySeparator, card };

    Kind kind = Kind::card;
    // Headers: the section's id or the day key that the header collapses.
    QString groupId;
    QString label;
    int count = 0;
    bool isCollapsible = false;
    bool isCollapsed = false;
    // Cards only.
    const ConversationSummary* summary = nullptr;
    int gapAfter = 0;

    // Cards are equal when their tasks are, wherever the tasks are kept.
    bool operator==(const ConversationKanbanColumnRow& other) const;
};

// Which groups a column can collapse in a layout, and the rows it shows for a collapsed set.
class ConversationKanbanColumnRows {
public:
    static constexpr int kCardGap = 8;
    static constexpr int kHeaderGap = 6;

    ConversationKanbanColumnRows() = delete;

    // Sections with at least one task.
    static QStringList activeSectionIds(const ConversationKanbanColumnData& column);
    // Every day group of the column.
    static QStringList activeDateGroupIds(const ConversationKanbanColumnData& column);
    // The status layout's DONE column ordered by recent activity groups its tasks by day.
    static bool showsDoneDateGrouping(const ConversationKanbanColumnData& column,
                                      ConversationKanbanGroupingMode groupingMode,
                                      ConversationKanbanOrderMode orderMode);
    // The groups that a collapsed set may name in this layout; others are dropped from it.
    static QSet<QString> activeCollapsibleGroupIds(const ConversationKanbanColumnData& column,
                                                   ConversationKanbanGroupingMode groupingMode,
                                                   ConversationKanbanOrderMode orderMode);

    // The visible sections (count above 0), each with its header under the secondary grouping,
    // their cards and day separators, collapsed groups showing their header alone.
    static std::vector<ConversationKanbanColumnRow> build(const ConversationKanbanColumnData& column,
                                                          bool usesSecondaryGrouping,
                                                          ConversationKanbanOrderMode orderMode,
                                                          const QSet<QString>& collapsedGroupIds);
};

} // namespace quillory
