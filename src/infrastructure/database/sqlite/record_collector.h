#pragma once

#include "infrastructure/database/sqlite/result_row_reader.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace quillory {

// Reads the rows of one run of a statement into records. `Columns` finds the positions it reads
// once, at the first row, and then reads every row by position:
//
//   explicit Columns(const ResultRowReader& reader);   // reader.position("name") per column
//   Record read(const ResultRowReader& reader) const;  // reader.text(position), ...
//
// A run of a statement keeps its column names, so no row pays for a look-up by name.
template <typename Columns> class RecordCollector {
public:
    using Record = std::invoke_result_t<decltype(&Columns::read), const Columns&, const ResultRowReader&>;

    // The visitor that SqliteConnection::forEachRow and TableStatements::select take; it reads
    // into this collector, which must outlive the run.
    auto visitor()
    {
        return [this](const SqliteStatement& statement) {
            if (!reader_) {
                reader_.emplace(statement);
                columns_.emplace(*reader_);
                records_.reserve(statement.rowsOfLastRun());
            }
            // Built in its place in the list rather than built aside and moved there.
            records_.emplace_back(ReadRow{*columns_, *reader_});
        };
    }

    std::vector<Record> take() { return std::move(records_); }

private:
    // Converts to the record by reading it, so that emplace_back constructs the record in place.
    struct ReadRow {
        const Columns& columns;
        const ResultRowReader& reader;
        operator Record() const { return columns.read(reader); }
    };

    std::optional<ResultRowReader> reader_;
    std::optional<Columns> columns_;
    std::vector<Record> records_;
};

// Every row of the query read by `Columns`, in the order SQLite returns them.
template <typename Columns>
std::vector<typename RecordCollector<Columns>::Record> readRecords(SqliteConnection& connection, const QString& sql,
                                                                   const std::vector<SqlValue>& parameters = {})
{
    RecordCollector<Columns> collector;
    connection.forEachRow(sql, parameters, collector.visitor());
    return collector.take();
}

} // namespace quillory
