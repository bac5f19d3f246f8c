/*
 * Opens one SQLite handle and runs SQL on it, turning failures into SqliteError except where a
 * rollback or a file check absorbs them. Queries and single changes share prepared statements
 * cached by their SQL text, each reset before and after a run. Transactions nest by a depth
 * counter: the outermost is a real transaction and deeper ones are savepoints, so every begin
 * needs one commit or rollback, innermost first.
 */
#include "infrastructure/database/sqlite/sqlite_connection.h"

#include "infrastructure/database/sqlite/sqlite_error.h"

#include <QFile>

#include <sqlite3.h>

namespace quillory {
namespace {

// The same depth gives the same name, which keeps the SQL text equal and lets the cached statement
// be found again.
QString savepointName(int depth)
{
    return QStringLiteral("quillory_sp_%1").arg(depth);
}

} // namespace

SqliteConnection::SqliteConnection(const QString& path, OpenMode mode)
    : path_(path)
{
    // One thread uses a handle at a time (see the class), so SQLite need not lock the connection
    // around every call: in its serialized mode each step, bind and read took a mutex.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, flags, nullptr);
    // A failed open usually still yields a handle that holds the message. It is closed here, after
    // the message is copied, because a throwing constructor runs no destructor.
    if (result != SQLITE_OK) {
        const QString message =
            handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QString::fromUtf8(sqlite3_errstr(result));
        const int extended = handle_ ? sqlite3_extended_errcode(handle_) : result;
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        throw SqliteError(message, result & 0xFF, extended);
    }
    // Results now carry extended codes, hence the masks with 0xFF: 2067, a unique violation, gives
    // the primary code 19.
    sqlite3_extended_result_codes(handle_, 1);
    // A locked database is retried for up to five seconds before a call fails as busy.
    sqlite3_busy_timeout(handle_, 5000);
}

SqliteConnection::~SqliteConnection()
{
    // Statements go before their handle, since SQLite keeps a connection open while any of its
    // statements remains.
    statementCache_.clear();
    sqlite3_close_v2(handle_);
}

void SqliteConnection::executeScript(const QString& sql)
{
    char* error = nullptr;
    const int result = sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(result));
        sqlite3_free(error);
        throw SqliteError(message, result & 0xFF, sqlite3_extended_errcode(handle_), sqlite3_system_errno(handle_));
    }
}

SqliteStatement& SqliteConnection::cachedStatement(const QString& sql)
{
    auto found = statementCache_.find(sql);
    if (found == statementCache_.end()) {
        found = statementCache_.insert(sql, std::make_shared<SqliteStatement>(handle_, sql));
    }
    // The reference is to the statement behind the shared pointer, so later additions to the cache
    // do not move it.
    return **found;
}

int SqliteConnection::execute(const QString& sql, const std::vector<SqlValue>& parameters)
{
    SqliteStatement& statement = cachedStatement(sql);
    statement.reset();
    statement.bindAll(parameters);
    try {
        while (statement.step()) {
        }
    } catch (...) {
        // A statement left in mid-run would keep its locks and could block a later commit.
        statement.reset();
        throw;
    }
    statement.reset();
    // SQLite counts the latest INSERT, UPDATE or DELETE, so after other statements this is still
    // the earlier figure.
    return sqlite3_changes(handle_);
}

void SqliteConnection::forEachRow(const QString& sql, const std::vector<SqlValue>& parameters,
                                  const std::function<void(const SqliteStatement&)>& visit)
{
    // The visitor must not run the same SQL on this connection: it would get this very statement
    // and reset it in mid-run.
    SqliteStatement& statement = cachedStatement(sql);
    statement.reset();
    statement.bindAll(parameters);
    std::size_t rows = 0;
    try {
        while (statement.step()) {
            visit(statement);
            ++rows;
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    statement.reset();
    // Recorded only after a complete run; RecordCollector reserves its list by it next time.
    statement.setRowsOfLastRun(rows);
}

SqlRows SqliteConnection::query(const QString& sql, const std::vector<SqlValue>& parameters)
{
    SqlRows rows;
    forEachRow(sql, parameters, [&rows](const SqliteStatement& statement) { rows.push_back(statement.currentRow()); });
    return rows;
}

std::optional<SqlValue> SqliteConnection::queryScalar(const QString& sql, const std::vector<SqlValue>& parameters)
{
    std::optional<SqlValue> result;
    forEachRow(sql, parameters, [&result](const SqliteStatement& statement) {
        // Later rows are stepped through but ignored; no result means there was no row.
        if (!result) {
            result = statement.column(0);
        }
    });
    return result;
}

// Opening and closing go through statements prepared once per connection and depth: an upkeep
// that nests a savepoint per prompt would otherwise parse its SQL every time.
void SqliteConnection::begin()
{
    if (transactionDepth_ == 0) {
        // Taking the write lock at once makes a competing writer show here rather than at the
        // first change.
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        execute(QStringLiteral("SAVEPOINT ") + savepointName(transactionDepth_));
    }
    ++transactionDepth_;
}

void SqliteConnection::commit()
{
    if (transactionDepth_ == 1) {
        execute(QStringLiteral("COMMIT"));
    } else {
        // The depth counts open levels, so at depth 2 this releases quillory_sp_1, the name begin
        // used at depth 1. If it throws, the depth stays and the level can still be rolled back.
        execute(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(transactionDepth_ - 1));
    }
    --transactionDepth_;
}

void SqliteConnection::rollback()
{
    // Lowered first, so the level counts as closed even when SQLite reports an error.
    --transactionDepth_;
    try {
        if (transactionDepth_ == 0) {
            executeScript(QStringLiteral("ROLLBACK;"));
        } else {
            const QString name = savepointName(transactionDepth_);
            // Rolling back to a savepoint leaves it open, so it must be released too.
            executeScript(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1;").arg(name));
        }
    } catch (const SqliteError&) {
        // SQLite may already have rolled the transaction back itself (for example after SQLITE_FULL);
        // the original failure is the one worth reporting.
    }
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(handle_);
}

int SqliteConnection::userVersion()
{
    const auto value = queryScalar(QStringLiteral("PRAGMA user_version;"));
    const auto* number = value ? std::get_if<qint64>(&*value) : nullptr;
    return number ? static_cast<int>(*number) : 0;
}

void SqliteConnection::setUserVersion(int version)
{
    // PRAGMA values cannot be bound; the integer is formatted by us, never taken from text.
    executeScript(QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

void SqliteConnection::enableDefensiveMode()
{
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

bool SqliteConnection::fileHasMoved() const
{
    int moved = 0;
    // A file system layer that cannot answer counts as not moved.
    if (sqlite3_file_control(handle_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) {
        return false;
    }
    return moved != 0;
}

void SqliteConnection::keepWriteAheadLogOnClose()
{
    // Otherwise the last connection to close would checkpoint the log and delete it.
    sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

} // namespace quillory
