/*
 * Converts the board's view state to and from JSON and derives changed copies of it. The with...
 * methods copy the fields, edit the copy and hand it to the constructor, whose normalising pass
 * tidies what the edit left behind. Offsets and collapsed groups are looked up under a key built
 * from the current grouping and order, so switching either mode selects another set and keeps the
 * old one. fromJson checks the type of each value before using it and ends in the same
 * constructor.
 */
#include "application/board/conversation_kanban_view_state.h"

#include "core/dialog_status.h"
#include "core/utils/text_normalizer.h"
#include "core/utils/with_field.h"

#include <algorithm>
#include <cmath>

namespace quillory {
namespace {

using Json = ConversationKanbanViewState::Json;

// Zero is not kept because a missing entry already reads as 0.0; storing it would make two states
// with the same meaning compare unequal. NaN and the infinities fail isfinite.
bool isKeptOffset(double offset)
{
    return std::isfinite(offset) && offset > 0;
}

// The pointer refers into `object`, so it is valid only while that object lives unchanged. A key
// holding JSON null gives a non-null pointer, which is why callers still test the type.
const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The value must be a JSON string: get_ref throws for another type, so callers check is_string()
// first.
QString text(const Json& value)
{
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// Works on a copy: b, a, b becomes a, b. Group ids then compare equal whatever order they were
// collapsed in.
QStringList distinctSorted(const QStringList& ids)
{
    QStringList result = ids;
    result.removeDuplicates();
    // Character code order, whatever the locale.
    std::sort(result.begin(), result.end());
    return result;
}

// A value that is not an object gives an empty map, and a bad entry is skipped without losing its
// neighbours: {"a": 12, "b": -3, "c": "x"} yields only a with 12.
std::map<QString, double> readOffsets(const Json& value)
{
    std::map<QString, double> offsets;
    if (!value.is_object()) {
        return offsets;
    }
    for (const auto& [key, number] : value.items()) {
        // is_number() has to come first, since get<double>() throws on a string.
        if (number.is_number() && isKeptOffset(number.get<double>())) {
            offsets[QString::fromStdString(key)] = number.get<double>();
        }
    }
    return offsets;
}

// Missing or malformed input, or a list without a known code, selects all statuses.
ConversationStatusFilter readStatuses(const Json* value)
{
    if (value == nullptr || !value->is_array()) {
        return ConversationStatusFilter::all();
    }
    QStringList codes;
    for (const Json& element : *value) {
        if (element.is_string()) {
            codes.append(text(element));
        }
    }
    QStringList selected;
    // Walking the canonical order instead of the stored one sorts the selection, drops unknown
    // codes and takes a repeated code once.
    for (const QString& code : DialogStatus::canonicalOrder()) {
        if (codes.contains(code)) {
            selected.append(code);
        }
    }
    return selected.isEmpty() ? ConversationStatusFilter::all() : ConversationStatusFilter::selected(selected);
}

// `writeValue` turns one value into Json; for a map of maps it calls writeMap again on the inner
// one. Since std::map iterates in key order, equal maps give the same text.
template <class Value> Json writeMap(const std::map<QString, Value>& map, auto&& writeValue)
{
    // Starting from an explicit object makes an empty map come out as {} instead of null.
    Json object = Json::object();
    for (const auto& [key, value] : map) {
        object[key.toStdString()] = writeValue(value);
    }
    return object;
}

} // namespace

// Delegates so that the default state passes through normalize as well.
ConversationKanbanViewState::ConversationKanbanViewState()
    : ConversationKanbanViewState(Fields{})
{
}

ConversationKanbanViewState::ConversationKanbanViewState(Fields fields)
    : fields_(std::move(fields))
{
    // operator== compares the fields as they are, so equality by meaning depends on this call in
    // every construction from Fields.
    normalize(fields_);
}

// Works from the inside out, because removing entries or ids can empty the map that held them.
void ConversationKanbanViewState::normalize(Fields& fields)
{
    std::erase_if(fields.horizontalScrollOffsetsByLayout,
                  [](const auto& entry) { return !isKeptOffset(entry.second); });
    for (auto& [layout, columns] : fields.columnScrollOffsetsByLayout) {
        std::erase_if(columns, [](const auto& entry) { return !isKeptOffset(entry.second); });
    }
    // Must follow the loop above: a layout whose only column has offset 0 first loses that column
    // and only then counts as empty.
    std::erase_if(fields.columnScrollOffsetsByLayout, [](const auto& entry) { return entry.second.empty(); });
    for (auto& [layout, columns] : fields.collapsedGroupIdsByLayout) {
        for (auto& [column, ids] : columns) {
            ids = distinctSorted(ids);
        }
        // Needs the lists after distinctSorted only for their emptiness; a column without
        // collapsed groups reads the same as one with no entry.
        std::erase_if(columns, [](const auto& entry) { return entry.second.isEmpty(); });
    }
    std::erase_if(fields.collapsedGroupIdsByLayout, [](const auto& entry) { return entry.second.empty(); });
}

// The name serves both as the stored value and as the first half of the layout key. Changing a
// text here would leave saved offsets and collapsed groups under a key that is no longer looked
// up.
QString ConversationKanbanViewState::groupingModeName(ConversationKanbanGroupingMode mode)
{
    return mode == ConversationKanbanGroupingMode::priority ? QStringLiteral("priority") : QStringLiteral("status");
}

// Second half of the layout key and also a stored value, so readOrderMode has to recognise what is
// returned here.
QString ConversationKanbanViewState::orderModeName(ConversationKanbanOrderMode mode)
{
    return mode == ConversationKanbanOrderMode::secondaryGrouping ? QStringLiteral("secondaryGrouping")
                                                                  : QStringLiteral("recentActivity");
}

// Priority grouping with secondary grouping order gives "priority:secondaryGrouping". The modes
// are the whole key, so the status filter and the search text share one set of offsets.
QString ConversationKanbanViewState::layoutKeyFor(ConversationKanbanGroupingMode groupingMode,
                                                  ConversationKanbanOrderMode orderMode)
{
    return groupingModeName(groupingMode) + QLatin1Char(':') + orderModeName(orderMode);
}

// Only the mode changes. Entries saved under the previous layout key stay in the maps and are
// found again when the user switches back.
ConversationKanbanViewState ConversationKanbanViewState::withGroupingMode(ConversationKanbanGroupingMode mode) const
{
    return ConversationKanbanViewState(withField(fields_, &Fields::groupingMode, mode));
}

ConversationKanbanViewState ConversationKanbanViewState::withOrderMode(ConversationKanbanOrderMode mode) const
{
    return ConversationKanbanViewState(withField(fields_, &Fields::orderMode, mode));
}

ConversationKanbanViewState ConversationKanbanViewState::withStatusFilter(ConversationStatusFilter filter) const
{
    return ConversationKanbanViewState(withField(fields_, &Fields::statusFilter, std::move(filter)));
}

ConversationKanbanViewState ConversationKanbanViewState::withQuery(QString query) const
{
    return ConversationKanbanViewState(withField(fields_, &Fields::query, std::move(query)));
}

ConversationKanbanViewState ConversationKanbanViewState::withLastSelectedConversationId(std::optional<QString> id) const
{
    return ConversationKanbanViewState(withField(fields_, &Fields::lastSelectedConversationId, std::move(id)));
}

double ConversationKanbanViewState::currentHorizontalScrollOffset() const
{
    const auto found = fields_.horizontalScrollOffsetsByLayout.find(currentLayoutKey());
    return found == fields_.horizontalScrollOffsetsByLayout.end() ? 0.0 : found->second;
}

// Looks up the layout first and the column inside it; a miss at either level means the column is
// at the top.
double ConversationKanbanViewState::currentColumnScrollOffset(const QString& columnId) const
{
    const auto layout = fields_.columnScrollOffsetsByLayout.find(currentLayoutKey());
    if (layout == fields_.columnScrollOffsetsByLayout.end()) {
        return 0.0;
    }
    const auto column = layout->second.find(columnId);
    return column == layout->second.end() ? 0.0 : column->second;
}

QStringList ConversationKanbanViewState::currentCollapsedGroupIds(const QString& columnId) const
{
    const auto layout = fields_.collapsedGroupIdsByLayout.find(currentLayoutKey());
    if (layout == fields_.collapsedGroupIdsByLayout.end()) {
        return {};
    }
    const auto column = layout->second.find(columnId);
    return column == layout->second.end() ? QStringList{} : column->second;
}

ConversationKanbanViewState ConversationKanbanViewState::withCurrentHorizontalScrollOffset(double offset) const
{
    Fields fields = fields_;
    // Tested here as well as in normalize, so an unusable offset removes the old entry.
    if (isKeptOffset(offset)) {
        fields.horizontalScrollOffsetsByLayout[currentLayoutKey()] = offset;
    } else {
        fields.horizontalScrollOffsetsByLayout.erase(currentLayoutKey());
    }
    return ConversationKanbanViewState(std::move(fields));
}

ConversationKanbanViewState ConversationKanbanViewState::withCurrentColumnScrollOffset(const QString& columnId,
                                                                                       double offset) const
{
    Fields fields = fields_;
    // operator[] may create an empty map for this layout, even when the column is then erased. The
    // constructor drops it again, so setting 0 on a column without a saved offset returns a state
    // equal to this one.
    ColumnOffsets& columns = fields.columnScrollOffsetsByLayout[currentLayoutKey()];
    if (isKeptOffset(offset)) {
        columns[columnId] = offset;
    } else {
        columns.erase(columnId);
    }
    return ConversationKanbanViewState(std::move(fields));
}

ConversationKanbanViewState ConversationKanbanViewState::withCurrentCollapsedGroupIds(const QString& columnId,
                                                                                      const QStringList& ids) const
{
    Fields fields = fields_;
    // Can also add an empty layout entry, which normalize removes. The ids may arrive unsorted or
    // repeated, as the constructor puts them in order.
    ColumnCollapsedGroups& columns = fields.collapsedGroupIdsByLayout[currentLayoutKey()];
    if (ids.isEmpty()) {
        columns.erase(columnId);
    } else {
        columns[columnId] = ids;
    }
    return ConversationKanbanViewState(std::move(fields));
}

Json ConversationKanbanViewState::toJson() const
{
    Json statuses = Json::array();
    for (const QString& code : fields_.statusFilter.statuses()) {
        statuses.push_back(code.toStdString());
    }
    const auto number = [](double value) { return Json(value); };
    // ordered_json keeps insertion order, so the sequence of the assignments below is the order of
    // the keys in the stored text.
    Json object = Json::object();
    object["groupingMode"] = groupingModeName(fields_.groupingMode).toStdString();
    object["orderMode"] = orderModeName(fields_.orderMode).toStdString();
    object["statuses"] = std::move(statuses);
    object["query"] = fields_.query.toStdString();
    // No selection is written as null, which fromJson reads back as none because it accepts only a
    // string.
    object["lastSelectedConversationId"] =
        fields_.lastSelectedConversationId ? Json(fields_.lastSelectedConversationId->toStdString()) : Json(nullptr);
    object["horizontalScrollOffsetsByLayout"] = writeMap(fields_.horizontalScrollOffsetsByLayout, number);
    // Two levels deep: the outer call writes the layouts and the lambda writes each layout's
    // columns with the same number writer.
    object["columnScrollOffsetsByLayout"] = writeMap(
        fields_.columnScrollOffsetsByLayout, [&](const ColumnOffsets& columns) { return writeMap(columns, number); });
    object["collapsedGroupIdsByLayout"] =
        writeMap(fields_.collapsedGroupIdsByLayout, [](const ColumnCollapsedGroups& columns) {
            return writeMap(columns, [](const QStringList& ids) {
                Json array = Json::array();
                for (const QString& id : ids) {
                    array.push_back(id.toStdString());
                }
                return array;
            });
        });
    return object;
}

// The match is exact and case-sensitive; a null pointer, another type or any other text means
// status.
ConversationKanbanGroupingMode ConversationKanbanViewState::readGroupingMode(const Json* value)
{
    return value != nullptr && value->is_string() && text(*value) == QLatin1String("priority")
               ? ConversationKanbanGroupingMode::priority
               : ConversationKanbanGroupingMode::status;
}

ConversationKanbanOrderMode ConversationKanbanViewState::readOrderMode(const Json* value)
{
    // "priority" is how older versions named the sections by priority.
    if (value != nullptr && value->is_string()) {
        const QString name = text(*value);
        // Both names lead to the same mode, and toJson writes only the second, so an old value is
        // replaced at the next save.
        if (name == QLatin1String("priority") || name == QLatin1String("secondaryGrouping")) {
            return ConversationKanbanOrderMode::secondaryGrouping;
        }
    }
    return ConversationKanbanOrderMode::recentActivity;
}

ConversationKanbanViewState ConversationKanbanViewState::fromJson(const Json& object)
{
    // Starts from the defaults, and a key overwrites its field only when its value is usable.
    Fields fields;
    if (!object.is_object()) {
        return ConversationKanbanViewState(std::move(fields));
    }
    fields.groupingMode = readGroupingMode(member(object, "groupingMode"));
    fields.orderMode = readOrderMode(member(object, "orderMode"));
    fields.statusFilter = readStatuses(member(object, "statuses"));
    if (const Json* query = member(object, "query"); query != nullptr && query->is_string()) {
        fields.query = text(*query);
    }
    if (const Json* id = member(object, "lastSelectedConversationId"); id != nullptr && id->is_string()) {
        // Trimming only decides whether the id is blank: "  " leaves no selection, while " a " is
        // kept with its spaces.
        if (!TextNormalizer::trim(text(*id)).isEmpty()) {
            fields.lastSelectedConversationId = text(*id);
        }
    }
    if (const Json* horizontal = member(object, "horizontalScrollOffsetsByLayout")) {
        fields.horizontalScrollOffsetsByLayout = readOffsets(*horizontal);
    }
    if (const Json* columns = member(object, "columnScrollOffsetsByLayout");
        columns != nullptr && columns->is_object()) {
        for (const auto& [layout, inner] : columns->items()) {
            // An inner value that is not an object gives an empty map here, which the constructor
            // removes.
            fields.columnScrollOffsetsByLayout[QString::fromStdString(layout)] = readOffsets(inner);
        }
    }
    if (const Json* collapsed = member(object, "collapsedGroupIdsByLayout");
        collapsed != nullptr && collapsed->is_object()) {
        for (const auto& [layout, columns] : collapsed->items()) {
            // Skips just this layout; the others are still read.
            if (!columns.is_object()) {
                continue;
            }
            ColumnCollapsedGroups& groups = fields.collapsedGroupIdsByLayout[QString::fromStdString(layout)];
            for (const auto& [column, ids] : columns.items()) {
                if (!ids.is_array()) {
                    continue;
                }
                // Elements other than strings are passed over: [1, "g1", null] leaves g1. If
                // nothing is left, the empty list is dropped with its column by the constructor.
                QStringList texts;
                for (const Json& id : ids) {
                    if (id.is_string()) {
                        texts.append(text(id));
                    }
                }
                groups[QString::fromStdString(column)] = texts;
            }
        }
    }
    return ConversationKanbanViewState(std::move(fields));
}

} // namespace quillory
