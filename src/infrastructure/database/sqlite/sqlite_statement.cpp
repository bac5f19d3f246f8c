/*
 * Compiles one SQL text on a connection's handle, binds values to its parameters, steps through
 * the result and turns columns into Qt types. A run goes bind, then step until it answers false,
 * with columns read between steps, then reset before values are bound for the next run. Bound
 * texts live in this object while SQLite reads them in place, so binding and reset share that
 * storage. Column reads look at the storage class first: matching classes are taken directly from
 * SQLite's value, others go through the codec. A failing prepare, bind or step ends in one
 * function that throws SqliteError.
 */
#include "infrastructure/database/sqlite/sqlite_statement.h"

#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/database/sqlite/utf8_text.h"

#include <sqlite3.h>

namespace quillory {

SqliteStatement::SqliteStatement(sqlite3* handle, const QString& sql)
    : handle_(handle)
    , sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // On an error SQLite leaves statement_ null, so the throw below leaks nothing even though the
    // destructor does not run for a half-built object.
    const int result =
        sqlite3_prepare_v2(handle_, utf8.constData(), static_cast<int>(utf8.size()), &statement_, nullptr);
    if (result != SQLITE_OK) {
        fail(result);
    }
    // Collected once, so that the rows built later can share one list. A statement that returns no
    // columns gets an empty list, not a null pointer.
    QStringList names;
    const int count = sqlite3_column_count(statement_);
    for (int index = 0; index < count; ++index) {
        names.append(QString::fromUtf8(sqlite3_column_name(statement_, index)));
    }
    columnNames_ = std::make_shared<const QStringList>(std::move(names));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

// The source is left with a null statement, which sqlite3_finalize ignores, so the statement is
// finalized once. Moving boundText_ hands over its buffers without relocating their bytes, so
// pointers already bound stay valid.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : handle_(other.handle_)
    , statement_(std::exchange(other.statement_, nullptr))
    , sql_(std::move(other.sql_))
    , columnNames_(std::move(other.columnNames_))
    , boundText_(std::move(other.boundText_))
    , lastBoundSource_(std::move(other.lastBoundSource_))
{
}

void SqliteStatement::fail(int resultCode) const
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
    // The low byte of a result code is the primary code: 2067 (a UNIQUE violation) & 0xFF gives
    // 19, SQLITE_CONSTRAINT. The extended code and errno are read from the handle, so no other
    // SQLite call on it may come between the failure and this point.
    throw SqliteError(message.isEmpty() ? QString::fromUtf8(sqlite3_errstr(resultCode)) : message, resultCode & 0xFF,
                      sqlite3_extended_errcode(handle_), sqlite3_system_errno(handle_));
}

void SqliteStatement::bind(int index, const SqlValue& value)
{
    int result = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        result = sqlite3_bind_null(statement_, index);
    } else if (const auto* number = std::get_if<qint64>(&value)) {
        result = sqlite3_bind_int64(statement_, index, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        result = sqlite3_bind_double(statement_, index, *real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        // SQLITE_STATIC spares SQLite a copy of the converted text; reset() unbinds it before it is freed.
        // A text bound twice (a prompt's draft and the search body that follows it) is converted once.
        const bool sameAsLast = !boundText_.empty() && text->constData() == lastBoundSource_.constData() &&
                                text->size() == lastBoundSource_.size();
        // Copying the QByteArray shares its data, so both parameters point at the same bytes.
        // Growth of the vector moves the QByteArray objects but not the heap data SQLite points
        // to.
        QByteArray converted = sameAsLast ? boundText_.back() : text->toUtf8();
        const QByteArray& utf8 = boundText_.emplace_back(std::move(converted));
        lastBoundSource_ = *text;
        result = sqlite3_bind_text64(statement_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_STATIC, SQLITE_UTF8);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        // Unlike texts, blobs are not kept here, so SQLite makes its own copy before the call
        // returns.
        result = sqlite3_bind_blob64(statement_, index, bytes->constData(), static_cast<sqlite3_uint64>(bytes->size()),
                                     SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) {
        fail(result);
    }
}

void SqliteStatement::bindAll(const std::vector<SqlValue>& values)
{
    for (std::size_t index = 0; index < values.size(); ++index) {
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        bind(static_cast<int>(index) + 1, values[index]);
    }
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    fail(result);
}

void SqliteStatement::reset()
{
    // The result is ignored because it repeats the error of the last step, which step() has
    // already thrown. SQLite refuses new bindings on a statement that is still mid-run, hence the
    // rewind.
    sqlite3_reset(statement_);
    // Must come before boundText_ is cleared, or the parameters would still point at freed text.
    sqlite3_clear_bindings(statement_);
    boundText_.clear();
    lastBoundSource_ = QString();
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

namespace {

// A statement is stepped by one thread at a time, so the column's value is taken once, under the
// connection's lock, and read without it: one call into SQLite per column rather than one each for
// its type, its bytes and their length, which a list of thousands of rows pays for every column.
sqlite3_value* columnValue(sqlite3_stmt* statement, int index)
{
    return sqlite3_column_value(statement, index);
}

std::string_view valueTextBytes(sqlite3_value* value)
{
    // The text is fetched before its length, since fetching may convert the value and the length
    // has to describe the UTF-8 form. With an explicit length, a text with embedded NUL characters
    // is not cut short.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(data, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

} // namespace

SqlValue SqliteStatement::column(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return Utf8Text::decode(valueTextBytes(value));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
        // Copies the bytes, so the result outlives the next step. An empty blob has a null pointer
        // and length 0, and still yields a QByteArray rather than the NULL alternative.
        return QByteArray(data, sqlite3_value_bytes(value));
    }
    default:
        return std::monostate{};
    }
}

std::optional<std::string_view> SqliteStatement::textBytes(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        return std::nullopt;
    }
    return valueTextBytes(value);
}

SqliteStatement::TextLook SqliteStatement::lookAtText(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        return {.bytes = valueTextBytes(value), .isText = true};
    case SQLITE_NULL:
        return {.isNull = true};
    default:
        // Neither flag is set for a number or a blob, which tells the caller that a value is there
        // but needs converting.
        return {};
    }
}

std::optional<QString> SqliteStatement::readText(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_TEXT:
        return Utf8Text::decode(valueTextBytes(value));
    default:
        // Reached by numbers and blobs: an INTEGER 42 is fetched again as a SqlValue and left to
        // the codec to turn into text or reject.
        return readConverted<QString>(index);
    }
}

std::optional<qint64> SqliteStatement::readInteger(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_value_int64(value));
    default:
        return readConverted<qint64>(index);
    }
}

std::optional<bool> SqliteStatement::readBoolean(int index) const
{
    sqlite3_value* value = columnValue(statement_, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        // Any nonzero integer reads as true, so 2 does as well as 1.
        return sqlite3_value_int64(value) != 0;
    default:
        return readConverted<bool>(index);
    }
}

SqlRow SqliteStatement::currentRow() const
{
    std::vector<SqlValue> values;
    const int count = columnCount();
    values.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        values.push_back(column(index));
    }
    // The row shares the name list and owns copies of its values, so it remains usable after the
    // statement steps on or is destroyed.
    return SqlRow(columnNames_, std::move(values));
}

} // namespace quillory
