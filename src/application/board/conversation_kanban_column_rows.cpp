/*
 * Flattens a column's sections into the list of rows it paints, and works out which groups can
 * collapse in a layout. Sections collapse when ordered by secondary grouping, days in the DONE
 * column when ordered by recent activity, so a layout offers one kind of group or the other, never
 * both. Building takes the collapsed set as given, and an id in it that names no group of the
 * column has no effect.
 */
#include "application/board/conversation_kanban_column_rows.h"

#include <QStringList>

#include <algorithm>

namespace quillory {

using Row = ConversationKanbanColumnRow;

bool ConversationKanbanColumnRow::operator==(const ConversationKanbanColumnRow& other) const
{
    // Headers carry no task, so between two headers the first test compares two nulls and passes,
    // leaving the other fields to decide.
    return sameKanbanTask(summary, other.summary) && kind == other.kind && groupId == other.groupId &&
           label == other.label && count == other.count && isCollapsible == other.isCollapsible &&
           isCollapsed == other.isCollapsed && gapAfter == other.gapAfter;
}

QStringList ConversationKanbanColumnRows::activeSectionIds(const ConversationKanbanColumnData& column)
{
    QStringList ids;
    for (const ConversationKanbanSectionData& section : column.sections) {
        // This is the same test by which `build` skips a section, so no id is offered for a
        // section that shows no rows.
        if (section.count > 0) {
            ids << section.id;
        }
    }
    return ids;
}

QStringList ConversationKanbanColumnRows::activeDateGroupIds(const ConversationKanbanColumnData& column)
{
    QStringList ids;
    for (const ConversationKanbanSectionData& section : column.sections) {
        for (const ConversationKanbanSectionEntryData& entry : section.entries) {
            if (const auto* group = std::get_if<ConversationKanbanDateGroupEntryData>(&entry)) {
                ids << group->id;
            }
        }
    }
    return ids;
}

bool ConversationKanbanColumnRows::showsDoneDateGrouping(const ConversationKanbanColumnData& column,
                                                         ConversationKanbanGroupingMode groupingMode,
                                                         ConversationKanbanOrderMode orderMode)
{
    return groupingMode == ConversationKanbanGroupingMode::status &&
           orderMode == ConversationKanbanOrderMode::recentActivity && column.id == QLatin1String("DONE");
}

QSet<QString> ConversationKanbanColumnRows::activeCollapsibleGroupIds(const ConversationKanbanColumnData& column,
                                                                      ConversationKanbanGroupingMode groupingMode,
                                                                      ConversationKanbanOrderMode orderMode)
{
    // Stays empty for a grouping other than status ordered by recent activity, since neither case
    // below applies.
    QSet<QString> ids;
    if (orderMode == ConversationKanbanOrderMode::secondaryGrouping) {
        for (const QString& id : activeSectionIds(column)) {
            ids.insert(id);
        }
    }
    if (showsDoneDateGrouping(column, groupingMode, orderMode)) {
        for (const QString& id : activeDateGroupIds(column)) {
            ids.insert(id);
        }
    }
    return ids;
}

std::vector<Row> ConversationKanbanColumnRows::build(const ConversationKanbanColumnData& column,
                                                     bool usesSecondaryGrouping, ConversationKanbanOrderMode orderMode,
                                                     const QSet<QString>& collapsedGroupIds)
{
    std::vector<Row> rows;
    // An estimate to save regrowth: 10 tasks in 3 sections reserve 16 rows, and a section with
    // many days may still outgrow it. The floor of 0 keeps a negative count from turning into a
    // huge unsigned size.
    rows.reserve(std::size_t(std::max(column.count, 0)) + 2 * column.sections.size());
    // The record is taken by reference because the row keeps its address; a copy made for the call
    // would leave the row pointing at an object that is gone.
    const auto addCard = [&rows](const ConversationSummary& summary) {
        rows.push_back({.kind = Row::Kind::card, .summary = &summary, .gapAfter = kCardGap});
    };
    const bool sectionsCollapse = orderMode == ConversationKanbanOrderMode::secondaryGrouping;
    for (const ConversationKanbanSectionData& section : column.sections) {
        if (section.count <= 0) {
            continue;
        }
        // In the recent activity order a section id left in the set has no effect, so its tasks
        // stay in view.
        const bool sectionCollapsed = sectionsCollapse && collapsedGroupIds.contains(section.id);
        if (usesSecondaryGrouping) {
            rows.push_back({.kind = Row::Kind::sectionHeader,
                            .groupId = section.id,
                            .label = section.label,
                            .count = section.count,
                            .isCollapsible = sectionsCollapse,
                            .isCollapsed = sectionCollapsed,
                            .gapAfter = kHeaderGap});
        }
        // This test comes after the header is added, so that under secondary grouping a collapsed
        // section still shows it.
        if (sectionCollapsed) {
            continue;
        }
        for (std::size_t index = 0; index < section.entries.size(); ++index) {
            const ConversationKanbanSectionEntryData& entry = section.entries[index];
            // The variant has two alternatives, so an entry that is not a card is read as a day
            // group below.
            if (const auto* card = std::get_if<ConversationKanbanConversationEntryData>(&entry)) {
                // The handle is dereferenced, so a task in the column data must not be null here,
                // although the comparisons of that data accept null.
                addCard(*card->summary);
                continue;
            }
            const auto& group = std::get<ConversationKanbanDateGroupEntryData>(entry);
            const bool collapsed = collapsedGroupIds.contains(group.id);
            // Last means last in its section. A collapsed day there has no row after it in the
            // section and drops its gap, while an open one needs the gap before its cards. An open
            // day with two cards followed by a collapsed last day gives gaps of 8, 8, 8 and 0.
            const bool isLast = index + 1 == section.entries.size();
            rows.push_back({.kind = Row::Kind::daySeparator,
                            .groupId = group.id,
                            .label = group.label,
                            .count = int(group.summaries.size()),
                            .isCollapsible = true,
                            .isCollapsed = collapsed,
                            .gapAfter = collapsed && isLast ? 0 : kCardGap});
            if (!collapsed) {
                for (const ConversationKanbanTask& summary : group.summaries) {
                    addCard(*summary);
                }
            }
        }
    }
    return rows;
}

} // namespace quillory
