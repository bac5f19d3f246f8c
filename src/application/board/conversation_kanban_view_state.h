#pragma once

#include "application/board/conversation_kanban_layout.h"
#include "core/conversation_status_filter.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace quillory {

// How the user left the board: its layout, status filter, search text and last opened task, and,
// per layout ("status:recentActivity" and the like), the horizontal scroll offset, each column's
// vertical offset and each column's collapsed groups. Immutable; every constructor normalises:
// only finite offsets above 0 remain, collapsed ids are distinct and sorted, and empty inner maps
// and lists are dropped, so two states that mean the same compare equal.
class ConversationKanbanViewState {
public:
    using Json = nlohmann::ordered_json;
    // Column id to offset.
    using ColumnOffsets = std::map<QString, double>;
    // Column id to collapsed group ids.
    using ColumnCollapsedGroups = std::map<QString, QStringList>;

    struct Fields {
        ConversationKanbanGroupingMode groupingMode = ConversationKanbanGroupingMode::status;
        ConversationKanbanOrderMode orderMode = ConversationKanbanOrderMode::recentActivity;
        ConversationStatusFilter statusFilter = ConversationStatusFilter::all();
        // As typed, untrimmed.
        QString query;
        std::optional<QString> lastSelectedConversationId;
        std::map<QString, double> horizontalScrollOffsetsByLayout;
        std::map<QString, ColumnOffsets> columnScrollOffsetsByLayout;
        std::map<QString, ColumnCollapsedGroups> collapsedGroupIdsByLayout;

        bool operator==(const Fields&) const = default;
    };

    ConversationKanbanViewState();
    explicit ConversationKanbanViewState(Fields fields);

    static QString layoutKeyFor(ConversationKanbanGroupingMode groupingMode, ConversationKanbanOrderMode orderMode);
    static QString groupingModeName(ConversationKanbanGroupingMode mode);
    static QString orderModeName(ConversationKanbanOrderMode mode);

    const Fields& fields() const { return fields_; }
    ConversationKanbanGroupingMode groupingMode() const { return fields_.groupingMode; }
    ConversationKanbanOrderMode orderMode() const { return fields_.orderMode; }
    const ConversationStatusFilter& statusFilter() const { return fields_.statusFilter; }
    const QString& query() const { return fields_.query; }
    const std::optional<QString>& lastSelectedConversationId() const { return fields_.lastSelectedConversationId; }
    QString currentLayoutKey() const { return layoutKeyFor(fields_.groupingMode, fields_.orderMode); }

    ConversationKanbanViewState withGroupingMode(ConversationKanbanGroupingMode mode) const;
    ConversationKanbanViewState withOrderMode(ConversationKanbanOrderMode mode) const;
    ConversationKanbanViewState withStatusFilter(ConversationStatusFilter filter) const;
    ConversationKanbanViewState withQuery(QString query) const;
    ConversationKanbanViewState withLastSelectedConversationId(std::optional<QString> id) const;

    // The current layout's entries; 0 or empty when none is saved.
    double currentHorizontalScrollOffset() const;
    double currentColumnScrollOffset(const QString& columnId) const;
    QStringList currentCollapsedGroupIds(const QString& columnId) const;
    // An offset that is not finite and above 0 removes the entry; an empty set removes the
    // column, and a layout left without columns goes too.
    ConversationKanbanViewState withCurrentHorizontalScrollOffset(double offset) const;
    ConversationKanbanViewState withCurrentColumnScrollOffset(const QString& columnId, double offset) const;
    ConversationKanbanViewState withCurrentCollapsedGroupIds(const QString& columnId, const QStringList& ids) const;

    // The stored object, keys in a fixed order.
    Json toJson() const;
    // Never fails: each key falls back on its own when missing or malformed.
    static ConversationKanbanViewState fromJson(const Json& object);
    // The grouping and order rules of fromJson, for the older keys that held them as plain texts.
    static ConversationKanbanGroupingMode readGroupingMode(const Json* value);
    static ConversationKanbanOrderMode readOrderMode(const Json* value);

    bool operator==(const ConversationKanbanViewState& other) const { return fields_ == other.fields_; }

private:
    static void normalize(Fields& fields);

    Fields fields_;
};

} // namespace quillory
