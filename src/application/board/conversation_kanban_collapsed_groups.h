#pragma once

#include <QSet>
#include <QStringList>

#include <optional>

namespace quillory {

// The groups one board column shows collapsed, in the order they were collapsed. Every change
// the user makes answers the whole new set for the column to report; adopting the set the board
// hands over reports nothing.
class ConversationKanbanCollapsedGroups {
public:
    ConversationKanbanCollapsedGroups() = default;
    explicit ConversationKanbanCollapsedGroups(QStringList ids)
        : ids_(std::move(ids))
    {
    }

    const QStringList& ids() const { return ids_; }
    QSet<QString> asSet() const { return QSet<QString>(ids_.begin(), ids_.end()); }
    bool contains(const QString& id) const { return ids_.contains(id); }

    // Collapses the group, or expands it when it was collapsed.
    QStringList toggle(const QString& id);
    // Afterwards exactly `ids` are collapsed; none when `ids` is empty.
    std::optional<QStringList> collapseAll(const QStringList& ids);
    // None when nothing is collapsed or `ids` is empty.
    std::optional<QStringList> expandAll(const QStringList& ids);
    // The board's set for a rebuilt column, without the groups the column no longer has.
    void adopt(const QStringList& given, const QSet<QString>& active);

private:
    QStringList ids_;
};

} // namespace quillory
