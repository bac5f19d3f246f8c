/*
 * Chooses which body the board shows and words its summary line and empty states. The counts are
 * checked from the widest to the narrowest, first all tasks, then those in scope, then the visible
 * ones, so the body tells at which stage nothing was left.
 */
#include "application/board/conversation_kanban_board_texts.h"

#include "core/utils/text_normalizer.h"

#include <QStringList>

namespace quillory {
namespace {

const QString kSeparator = QStringLiteral(" · ");

QString tasks(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" task") : QStringLiteral(" tasks"));
}

} // namespace

ConversationKanbanBoardBody ConversationKanbanBoardTexts::bodyFor(bool isLoading, bool hasSummaries,
                                                                  const ConversationKanbanFilterCounts& counts)
{
    // Once there are summaries, the counts decide, even while `isLoading` still holds.
    if (isLoading && !hasSummaries) {
        return ConversationKanbanBoardBody::loading;
    }
    if (counts.totalCount == 0) {
        return ConversationKanbanBoardBody::empty;
    }
    if (counts.scopedCount == 0) {
        return ConversationKanbanBoardBody::scopeEmpty;
    }
    // With 12 tasks in all, 5 in scope and none visible, the two checks above pass and this one
    // answers `queryEmpty`.
    if (counts.visibleCount == 0) {
        return ConversationKanbanBoardBody::queryEmpty;
    }
    return ConversationKanbanBoardBody::columns;
}

QString ConversationKanbanBoardTexts::summary(const ConversationKanbanFilterCounts& counts,
                                              const std::optional<QString>& projectLabel)
{
    QStringList parts;
    // The noun follows the scoped count, not the visible one: 1 visible of 12 reads "Showing 1 of
    // 12 tasks", and 1 of 1 reads "Showing 1 of 1 task".
    parts << (counts.filters.hasQuery()
                  ? QStringLiteral("Showing %1 of %2").arg(counts.visibleCount).arg(tasks(counts.scopedCount))
                  : tasks(counts.scopedCount));
    if (projectLabel) {
        parts << *projectLabel;
    }
    if (counts.filters.hasStatusFilter()) {
        parts << counts.filters.statusFilter.selectionDescription();
    }
    return parts.join(kSeparator);
}

QString ConversationKanbanBoardTexts::emptyText(ConversationKanbanGroupingMode groupingMode)
{
    // Columns and sections take opposite roles: whichever of status and priority does not make the
    // columns makes the sections.
    const bool byStatus = groupingMode == ConversationKanbanGroupingMode::status;
    return QStringLiteral("Once tasks exist, this board will arrange them into %1 columns and %2 sections.")
        .arg(byStatus ? QStringLiteral("status") : QStringLiteral("priority"),
             byStatus ? QStringLiteral("priority") : QStringLiteral("status"));
}

QString ConversationKanbanBoardTexts::scopeEmptyText(const ConversationKanbanFilters& filters,
                                                     const std::optional<QString>& projectLabel)
{
    QStringList parts;
    if (projectLabel) {
        parts << *projectLabel;
    }
    if (filters.hasStatusFilter()) {
        parts << filters.statusFilter.statuses().join(QStringLiteral(", "));
    }
    // With neither a project nor a status filter there is nothing to name, and the sentence below
    // would break off after "matches".
    if (parts.isEmpty()) {
        return QStringLiteral("Adjust the current filters to reveal more tasks.");
    }
    return QStringLiteral("Nothing matches ") + parts.join(kSeparator) + QLatin1Char('.');
}

QString ConversationKanbanBoardTexts::queryEmptyTitle(const ConversationKanbanFilters& filters)
{
    // The query is joined in rather than filled in with `arg`, so one that contains "%1" stays as
    // it is.
    return QStringLiteral("No tasks match \"") + TextNormalizer::trim(filters.query) + QLatin1Char('"');
}

} // namespace quillory
