#pragma once

#include "infrastructure/database/sqlite/result_row_reader.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

namespace quillory {

// Steps a search statement (prepared once per connection, values bound) row by row and lets the
// reader stop early: scans that have enough hits or were superseded leave the rest unread.
class SearchRowStepper {
public:
    SearchRowStepper() = delete;

    // `makeVisitor(reader)` runs once before the first row, so a visitor takes its column
    // positions there; the visitor it returns answers whether to go on.
    template <class MakeVisitor>
    static void step(SqliteConnection& connection, const QString& sql, const std::vector<SqlValue>& parameters,
                     MakeVisitor&& makeVisitor)
    {
        SqliteStatement& statement = connection.cachedStatement(sql);
        statement.reset();
        statement.bindAll(parameters);
        // Left reset whatever happens, so the cached statement holds no read open.
        const struct Rewind {
            SqliteStatement& statement;
            ~Rewind() { statement.reset(); }
        } rewind{statement};
        const ResultRowReader reader(statement);
        auto visit = makeVisitor(reader);
        while (statement.step()) {
            if (!visit()) {
                break;
            }
        }
    }
};

} // namespace quillory
