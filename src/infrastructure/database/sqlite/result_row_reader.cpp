/*
 * Resolves column names to positions and turns reads that cannot give a value into a StateError.
 * The index is filled once, so a reader serves one column list.
 */
#include "infrastructure/database/sqlite/result_row_reader.h"

#include "core/quillory_error.h"

namespace quillory {

int ResultRowReader::position(const QString& column) const
{
    if (positions_.isEmpty()) {
        const QStringList& names = columnNames();
        // A later insert replaces an earlier one: for the names id, title, id the index ends with
        // id at 2.
        for (int position = 0; position < names.size(); ++position) {
            positions_.insert(names.at(position), position);
        }
    }
    const auto found = positions_.constFind(column);
    if (found == positions_.constEnd()) {
        throw StateError(QStringLiteral("The result has no column %1.").arg(column));
    }
    return *found;
}

std::string_view ResultRowReader::textBytes(int position) const
{
    if (const std::optional<std::string_view> bytes = statement_.textBytes(position)) {
        return *bytes;
    }
    // Missing bytes mean NULL or another kind; this second read tells which.
    if (!read<QString>(position)) {
        failOnNull(position);
    }
    throw StateError(QStringLiteral("The column %1 does not hold a text.").arg(statement_.columnNames()->at(position)));
}

void ResultRowReader::failOnNull(int position) const
{
    throw StateError(QStringLiteral("The column %1 is NULL.").arg(statement_.columnNames()->at(position)));
}

} // namespace quillory
