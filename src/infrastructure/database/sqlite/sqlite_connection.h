#pragma once

#include "infrastructure/database/sqlite/sqlite_statement.h"

#include <QHash>

#include <functional>
#include <vector>

namespace quillory {

// Owner of one sqlite3 handle. Used only from the thread that opened it (the database worker,
// or a short-lived direct handle for probes and conversions).
class SqliteConnection {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    SqliteConnection(const QString& path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements without parameters or results (several may be separated by ";").
    void executeScript(const QString& sql);
    // Runs one statement with bound parameters; returns the number of rows it changed.
    int execute(const QString& sql, const std::vector<SqlValue>& parameters = {});
    SqlRows query(const QString& sql, const std::vector<SqlValue>& parameters = {});
    // Runs the query and hands each row to `visit` without collecting them.
    void forEachRow(const QString& sql, const std::vector<SqlValue>& parameters,
                    const std::function<void(const SqliteStatement&)>& visit);
    std::optional<SqlValue> queryScalar(const QString& sql, const std::vector<SqlValue>& parameters = {});

    // Prepared statements are cached by their SQL text; the reference stays valid until close.
    SqliteStatement& cachedStatement(const QString& sql);

    // Runs `work` as one transaction, or as a savepoint when a transaction is already open.
    // On an exception everything `work` did is rolled back and the exception rethrown.
    template <typename Work> decltype(auto) inTransaction(Work&& work);

    bool inTransaction() const { return transactionDepth_ > 0; }
    qint64 lastInsertRowId() const;
    int userVersion();
    void setUserVersion(int version);
    // Hardening for files that came from outside the program.
    void enableDefensiveMode();
    // Whether the path this handle was opened on no longer names its file (another file renamed
    // over it, or the file deleted): SQLite's SQLITE_FCNTL_HAS_MOVED, one stat of the path.
    bool fileHasMoved() const;
    // Closing then leaves the write-ahead log as it is instead of folding it into the file: for a
    // handle that only looks, or one whose file failed its checks and must stay as it was.
    void keepWriteAheadLogOnClose();

    sqlite3* handle() const { return handle_; }
    const QString& path() const { return path_; }

private:
    void begin();
    void commit();
    void rollback();

    sqlite3* handle_ = nullptr;
    QString path_;
    int transactionDepth_ = 0;
    QHash<QString, std::shared_ptr<SqliteStatement>> statementCache_;
};

template <typename Work> decltype(auto) SqliteConnection::inTransaction(Work&& work)
{
    begin();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            std::forward<Work>(work)();
            commit();
        } else {
            decltype(auto) result = std::forward<Work>(work)();
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace quillory
