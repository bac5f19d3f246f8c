#pragma once

#include "domain/schema/column_codec.h"
#include "domain/schema/sql_row.h"

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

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

    // How many rows the previous complete run through SqliteConnection::forEachRow stepped: a
    // reader of many rows sizes its list by it, since a list query is re-run with about as many.
    std::size_t rowsOfLastRun() const { return rowsOfLastRun_; }
    void setRowsOfLastRun(std::size_t rows) { rowsOfLastRun_ = rows; }

    int columnCount() const;
    SqlValue column(int index) const;
    // The column as a field of kind T, none for NULL. Text, integers, flags and stored enums of
    // their own storage class come straight from SQLite's buffers, without a SqlValue in between;
    // any other value converts as ColumnCodec<T> converts it.
    template <typename T> std::optional<T> read(int index) const;
    // The UTF-8 of a TEXT value, valid until the statement steps; none for other storage classes.
    std::optional<std::string_view> textBytes(int index) const;
    // What a text read needs of a column, in one look at its value: the UTF-8 of a TEXT value
    // (valid until the statement steps), or else whether the value is NULL. Lists read many
    // columns that are mostly NULL, and each look at a value is a call into SQLite.
    struct TextLook {
        std::string_view bytes;
        bool isText = false;
        bool isNull = false;
    };
    TextLook lookAtText(int index) const;
    const std::shared_ptr<const QStringList>& columnNames() const { return columnNames_; }
    SqlRow currentRow() const;

private:
    [[noreturn]] void fail(int resultCode) const;
    std::optional<QString> readText(int index) const;
    std::optional<qint64> readInteger(int index) const;
    std::optional<bool> readBoolean(int index) const;
    template <typename T> std::optional<T> readConverted(int index) const;

    sqlite3* handle_;
    sqlite3_stmt* statement_ = nullptr;
    QString sql_;
    std::shared_ptr<const QStringList> columnNames_;
    // The UTF-8 of the bound texts, kept until reset so that SQLite reads them in place.
    std::vector<QByteArray> boundText_;
    // The text boundText_.back() was converted from, held so that its data stays where it was.
    QString lastBoundSource_;
    std::size_t rowsOfLastRun_ = 0;
};

template <typename T> std::optional<T> SqliteStatement::readConverted(int index) const
{
    const SqlValue raw = column(index);
    if (isNull(raw)) {
        return std::nullopt;
    }
    return ColumnCodec<T>::fromSql(raw);
}

template <typename T> std::optional<T> SqliteStatement::read(int index) const
{
    if constexpr (std::is_same_v<T, QString>) {
        return readText(index);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return readInteger(index);
    } else if constexpr (std::is_same_v<T, bool>) {
        return readBoolean(index);
    } else if constexpr (StoredEnum<T>) {
        if (const std::optional<std::string_view> bytes = textBytes(index)) {
            const auto& names = StoredEnumTraits<T>::names;
            for (std::size_t value = 0; value < names.size(); ++value) {
                if (names[value] == *bytes) {
                    return static_cast<T>(value);
                }
            }
        }
        // Not a stored name: the codec reports it as it reports any other value.
        return readConverted<T>(index);
    } else {
        return readConverted<T>(index);
    }
}

} // namespace quillory
