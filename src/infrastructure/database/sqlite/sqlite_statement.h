#pragma once

#include "domain/schema/sql_row.h"

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillory {

// A prepared statement. Values are always bound, never spliced into the SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* handle, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    // Binds the 1-based parameter `index`.
    void bind(int index, const SqlValue& value);
    void bindAll(const std::vector<SqlValue>& values);
    // Advances; true while a row is available.
    bool step();
    // Rewinds and clears every binding.
    void reset();

    int columnCount() const;
    SqlValue column(int index) const;
    const std::shared_ptr<const QStringList>& columnNames() const { return columnNames_; }
    SqlRow currentRow() const;

private:
    [[noreturn]] void fail(int resultCode) const;

    sqlite3* handle_;
    sqlite3_stmt* statement_ = nullptr;
    QString sql_;
    std::shared_ptr<const QStringList> columnNames_;
    // The UTF-8 of the bound texts, kept until reset so that SQLite reads them in place.
    std::vector<QByteArray> boundText_;
};

} // namespace quillory
