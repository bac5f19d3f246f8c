/*
 * Finds the stretch from the first to the last closed tab in the bar's order, then looks to its
 * right and after that to its left; closing a single tab is handled as a group of one.
 */
#include "application/notepad/notepad_tab_succession.h"

namespace quillory {

std::optional<QString> NotepadTabSuccession::afterClosingTab(const QStringList& order, const QString& closedId)
{
    return afterClosingGroup(order, {closedId});
}

std::optional<QString> NotepadTabSuccession::afterClosingGroup(const QStringList& order, const QSet<QString>& groupIds)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype index = 0; index < order.size(); ++index) {
        if (groupIds.contains(order[index])) {
            if (first < 0) {
                first = index;
            }
            last = index;
        }
    }
    // No closed id is in the order, so there is no place to search from.
    if (first < 0) {
        return std::nullopt;
    }
    // With a, b, c, d open, closing b and c gives d, while closing c and d finds nothing here and
    // gives b below.
    for (qsizetype index = last + 1; index < order.size(); ++index) {
        if (!groupIds.contains(order[index])) {
            return order[index];
        }
    }
    for (qsizetype index = first - 1; index >= 0; --index) {
        if (!groupIds.contains(order[index])) {
            return order[index];
        }
    }
    return std::nullopt;
}

} // namespace quillory
