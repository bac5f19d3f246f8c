#pragma once

#include "infrastructure/database/sqlite/block_text_decoder.h"
#include "infrastructure/database/sqlite/recurring_text_pool.h"
#include "infrastructure/database/sqlite/sqlite_statement.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string_view>

namespace quillory {

// Typed reads of the current row of a stepping statement, for queries whose rows are not a
// table's row (joins, computed columns). Where a name occurs twice, as when "c.*" is followed by
// a computed column of the same name, the later column is read.
class ResultRowReader {
public:
    // The reader follows the statement from row to row; the names are indexed at the first look-up.
    explicit ResultRowReader(const SqliteStatement& statement)
        : statement_(statement)
    {
    }

    // Fails with a StateError when the result has no such column. Readers of many rows take the
    // positions once and read each row by position.
    int position(const QString& column) const;
    const QStringList& columnNames() const { return *statement_.columnNames(); }

    // The value at `position` as a field of kind T, none for NULL.
    template <typename T> std::optional<T> read(int position) const { return statement_.read<T>(position); }

    QString text(int position) const { return required(read<QString>(position), position); }
    std::optional<QString> optionalText(int position) const { return read<QString>(position); }
    qint64 integer(int position) const { return required(read<qint64>(position), position); }
    std::optional<qint64> optionalInteger(int position) const { return read<qint64>(position); }
    bool boolean(int position) const { return required(read<bool>(position), position); }
    // The UTF-8 bytes of a text as SQLite holds them, valid until the statement steps on. Fails
    // on NULL and on a value of another kind.
    std::string_view textBytes(int position) const;
    // The same, none for NULL and for values of other kinds.
    std::optional<std::string_view> optionalTextBytes(int position) const { return statement_.textBytes(position); }
    // Whether both columns hold texts of the same bytes, which then read as the same string.
    bool sameTextBytes(int position, int otherPosition) const
    {
        const std::optional<std::string_view> bytes = optionalTextBytes(position);
        return bytes && *bytes == optionalTextBytes(otherPosition);
    }
    // A text of a column whose values recur from row to row, shared through `pool`.
    QString recurringText(int position, RecurringTextPool& pool) const
    {
        return required(optionalRecurringText(position, pool), position);
    }
    std::optional<QString> optionalRecurringText(int position, RecurringTextPool& pool) const
    {
        return optionalTextThrough(position, [&pool](std::string_view bytes) { return pool.text(bytes); });
    }

    // A text decoded into the shared blocks of `decoder`, for reads of many rows.
    QString text(int position, BlockTextDecoder& decoder) const
    {
        return required(optionalText(position, decoder), position);
    }
    std::optional<QString> optionalText(int position, BlockTextDecoder& decoder) const
    {
        return optionalTextThrough(position, [&decoder](std::string_view bytes) { return decoder.decode(bytes); });
    }

    QString text(const QString& column) const { return text(position(column)); }
    std::optional<QString> optionalText(const QString& column) const { return optionalText(position(column)); }
    qint64 integer(const QString& column) const { return integer(position(column)); }
    std::optional<qint64> optionalInteger(const QString& column) const { return optionalInteger(position(column)); }
    bool boolean(const QString& column) const { return boolean(position(column)); }

private:
    // A text's bytes made a string by `decode`; NULL and values of other kinds as optionalText.
    template <typename Decode> std::optional<QString> optionalTextThrough(int position, Decode decode) const
    {
        const SqliteStatement::TextLook look = statement_.lookAtText(position);
        if (look.isText) {
            return decode(look.bytes);
        }
        if (look.isNull) {
            return std::nullopt;
        }
        return optionalText(position);
    }

    // A NULL in a column that must hold a value is a broken row, not an empty one.
    template <typename T> T required(std::optional<T> value, int position) const
    {
        if (!value) {
            failOnNull(position);
        }
        return std::move(*value);
    }
    [[noreturn]] void failOnNull(int position) const;

    const SqliteStatement& statement_;
    mutable QHash<QString, int> positions_;
};

} // namespace quillory
