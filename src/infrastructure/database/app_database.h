#pragma once

#include "core/utils/clock.h"
#include "infrastructure/database/app_schema.h"
#include "infrastructure/database/database_connection.h"
#include "infrastructure/database/list_opening.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/database/schema_migrations.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>

namespace quillory {

// The library database: one SQLite file (normally "data.sqlite" in the storage root) behind one
// worker connection. Constructing it starts the connection at once; the file is converted from a
// legacy encrypted library if needed, opened, and brought to the current schema by the first
// statement, which every later statement waits behind. A failed opening fails every statement.
//
// Use from the main thread. `clock` gives the time of opening to the default project's seed and
// must outlive the database.
class AppDatabase {
public:
    struct Options {
        SchemaUpgrade upgrade = SchemaMigrations::upgrade;
        // For a file that came from outside the program (a backup being imported).
        bool defensive = false;
    };

    explicit AppDatabase(const QString& path, const Clock& clock);
    AppDatabase(const QString& path, const Clock& clock, Options options);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    static constexpr int schemaVersion = AppSchema::schemaVersion;

    const QString& path() const { return connection_->path(); }
    DatabaseConnection& connection() { return *connection_; }

    template <class T> QCoro::Task<T> read(std::function<T(SqliteConnection&)> work)
    {
        return connection_->read<T>(std::move(work));
    }

    // One transaction; the tables declared through the WriteContext are announced after the commit.
    template <class T> QCoro::Task<T> write(std::function<T(WriteContext&)> work)
    {
        return connection_->write<T>(std::move(work));
    }

    // Runs `query` now and again after each committed write to one of `tables`, reporting only
    // changed results unless `repeats` asks for every one. The watch stops when the returned
    // object is destroyed.
    template <class T>
    std::unique_ptr<QueryWatch<T>> watch(WatchedTables tables, std::function<T(SqliteConnection&)> query,
                                         std::function<void(const T&)> onResult,
                                         std::function<void(std::exception_ptr)> onError = {},
                                         QueryWatchRepeats repeats = QueryWatchRepeats::suppressed)
    {
        return std::make_unique<QueryWatch<T>>(*connection_, std::move(tables), std::move(query), std::move(onResult),
                                               std::move(onError), repeats);
    }

    // A watch of a list that tells what changed in it: each run reads the list and hands
    // `describe` the list the run before read (null on the first run) with the new one, and every
    // description is delivered. The lists stay with the query on the worker, where the runs go one
    // at a time; the one before the last is held until the next run, so the worker rather than the
    // main thread (which lets it go when the last arrives) frees a list of thousands of records,
    // after that run's description is on its way.
    //
    // With `readOpening`, the first run reads only the list's first rows. When they are not the
    // whole list, their delivery says so (its `complete` is false) and the watch runs again at
    // once for the whole, described against them: the first rows are on the main thread while the
    // rest are read.
    template <class Records, class Delivery>
    std::unique_ptr<QueryWatch<Delivery>> watchChanges(
        WatchedTables tables, std::function<Records(SqliteConnection&)> read,
        std::function<Delivery(const std::shared_ptr<const Records>& previous, std::shared_ptr<const Records> next)>
            describe,
        std::function<void(const Delivery&)> onResult, std::function<void(std::exception_ptr)> onError = {},
        std::function<ListOpening<Records>(SqliteConnection&)> readOpening = {})
    {
        struct Kept {
            std::shared_ptr<const Records> last;
            std::shared_ptr<const Records> beforeLast;
            // The list before those, which the watch releases after handing on the new one.
            std::shared_ptr<const Records> letGo;
            std::function<ListOpening<Records>(SqliteConnection&)> readOpening;
            // The last run read the first rows alone.
            bool restToRead = false;
        };
        auto kept = std::make_shared<Kept>();
        kept->readOpening = std::move(readOpening);
        return std::make_unique<QueryWatch<Delivery>>(
            *connection_, std::move(tables),
            [kept, read = std::move(read), describe = std::move(describe)](SqliteConnection& connection) {
                bool whole = true;
                std::shared_ptr<const Records> next;
                if (kept->readOpening) {
                    ListOpening<Records> opening = std::exchange(kept->readOpening, {})(connection);
                    whole = opening.whole;
                    next = std::make_shared<const Records>(std::move(opening.records));
                } else {
                    next = std::make_shared<const Records>(read(connection));
                }
                kept->restToRead = !whole;
                Delivery delivery = describe(kept->last, next);
                if constexpr (requires { delivery.complete = whole; }) {
                    delivery.complete = whole;
                } else {
                    // A delivery that cannot say it holds part of its list is never given one.
                    Q_ASSERT(whole);
                }
                kept->letGo = std::exchange(kept->beforeLast, std::exchange(kept->last, std::move(next)));
                return delivery;
            },
            std::move(onResult), std::move(onError), QueryWatchRepeats::delivered,
            [kept]() -> std::shared_ptr<const void> { return std::exchange(kept->letGo, {}); },
            [kept] { return kept->restToRead; });
    }

    // "PRAGMA wal_checkpoint(TRUNCATE);": afterwards the main file alone holds the library.
    QCoro::Task<> checkpoint();
    // Statements issued afterwards fail.
    QCoro::Task<> close();
    // After the connection's fileMoved(): the open library back at its path (or beside it), then
    // closed; answers where it is (see DatabaseConnection::writeBack).
    QCoro::Task<QString> writeBack(LibraryWriteBackPlace place = LibraryWriteBackPlace::replacingWhatIsThere);

private:
    std::unique_ptr<DatabaseConnection> connection_;
};

} // namespace quillory
