#pragma once

#include "domain/schema/column_codec.h"
#include "domain/schema/sql_value.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

// One result row: values in column order, looked up by position or by result column name.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const QStringList> columnNames, std::vector<SqlValue> values)
        : columnNames_(std::move(columnNames))
        , values_(std::move(values))
    {
    }

    int size() const { return static_cast<int>(values_.size()); }
    const SqlValue& at(int index) const { return values_.at(static_cast<std::size_t>(index)); }
    const QStringList& columnNames() const { return *columnNames_; }
    // The value of the result column named `name`, or none when the row has no such column.
    std::optional<SqlValue> value(const QString& name) const;
    // The value at `position` as a field of kind T, or none when it is NULL.
    template <typename T> std::optional<T> read(int position) const
    {
        const SqlValue& raw = at(position);
        if (isNull(raw)) {
            return std::nullopt;
        }
        return ColumnCodec<T>::fromSql(raw);
    }

    // Convenience readers that fail with an ArgumentError when the column is missing or of another kind.
    qint64 integer(const QString& name) const;
    QString text(const QString& name) const;
    std::optional<qint64> optionalInteger(const QString& name) const;
    std::optional<QString> optionalText(const QString& name) const;

    friend bool operator==(const SqlRow& left, const SqlRow& right)
    {
        return *left.columnNames_ == *right.columnNames_ && left.values_ == right.values_;
    }

private:
    std::shared_ptr<const QStringList> columnNames_;
    std::vector<SqlValue> values_;
};

using SqlRows = std::vector<SqlRow>;

} // namespace quillory
