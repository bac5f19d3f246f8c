#pragma once

#include "infrastructure/database/database_connection.h"
#include "infrastructure/database/watched_tables.h"

#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillory {

// Whether a watch hands on a result equal to the one before it.
enum class QueryWatchRepeats { suppressed, delivered };

// A query that keeps its caller up to date. It runs once at construction and hands the result to
// `onResult`; afterwards it runs again on the worker whenever a committed write changed one of
// `tables` in a way that may alter its result (WatchedTables), and calls `onResult` only when the
// new result differs from the last one (operator==, compared on the worker), or after every run
// when `repeats` says so. A failing run goes to `onError` and leaves the last result in place.
//
// The next run is queued on the worker itself, right after the write commits, so a change costs
// no round trip through the main thread before the query runs again. Notifications that arrive
// while a run is queued and not yet started are served by that run: a burst of writes already
// waiting is followed by one run. Callbacks run on the main thread and must not throw.
// Destroying the watch stops it: results still on their way are dropped.
template <class T> class QueryWatch {
public:
    using Query = std::function<T(SqliteConnection&)>;
    using ResultCallback = std::function<void(const T&)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    // Called on the worker after each run that succeeded: what the query let go of (a result it
    // kept for comparing), which the worker releases once the run's result is on its way rather
    // than before, so that freeing it does not delay the main thread.
    using LetGo = std::function<std::shared_ptr<const void>()>;
    // Called on the worker after each run that succeeded: whether the query has more to read at
    // once (a list whose first rows it read ahead of the rest), so that the watch runs again
    // straight after, its result going to the main thread meanwhile.
    using RunsAgain = std::function<bool()>;

    QueryWatch(DatabaseConnection& database, WatchedTables tables, Query query, ResultCallback onResult,
               ErrorCallback onError = {}, QueryWatchRepeats repeats = QueryWatchRepeats::suppressed, LetGo letGo = {},
               RunsAgain runsAgain = {});
    ~QueryWatch();
    QueryWatch(const QueryWatch&) = delete;
    QueryWatch& operator=(const QueryWatch&) = delete;

private:
    struct State {
        Query query;
        ResultCallback onResult;
        ErrorCallback onError;
        QueryWatchRepeats repeats = QueryWatchRepeats::suppressed;
        LetGo letGo;
        RunsAgain runsAgain;
        std::atomic<bool> stopped = false;
        // Set on the main thread when a run is queued, cleared by the worker when the run starts.
        std::atomic<bool> runQueued = false;
        // Worker thread only. Shared with the delivery to the main thread rather than copied: a
        // list of thousands of records is compared against, never duplicated.
        std::shared_ptr<const T> lastResult;
        // Worker thread only: whose rows the last run read (WatchedTables::owners), none when unsure.
        WatchedTables::Owners ownersOf;
        std::optional<QSet<QString>> owners;
    };

    // `queue` is DatabaseConnection::enqueue on the main thread, enqueueFromWorker or
    // enqueueAfterDeliveries on the worker.
    using Queue = void (DatabaseConnection::*)(DatabaseConnection::WorkerJob, DatabaseConnection::JobCompletion);
    static void queueRun(DatabaseConnection& database, Queue queue, const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    QPointer<DatabaseConnection> database_;
    WorkerChangeListeners::Key listenerKey_ = 0;
};

template <class T>
QueryWatch<T>::QueryWatch(DatabaseConnection& database, WatchedTables tables, Query query, ResultCallback onResult,
                          ErrorCallback onError, QueryWatchRepeats repeats, LetGo letGo, RunsAgain runsAgain)
    : state_(std::make_shared<State>())
    , database_(&database)
{
    state_->query = std::move(query);
    state_->onResult = std::move(onResult);
    state_->onError = std::move(onError);
    state_->repeats = repeats;
    state_->letGo = std::move(letGo);
    state_->runsAgain = std::move(runsAgain);
    state_->ownersOf = tables.owners;
    WorkerChangeListeners::Reach reach;
    if (tables.owners) {
        reach = [state = state_, watched = tables](const CommittedChanges& changes) {
            return watched.reachedBy(changes, state->owners);
        };
    }
    // The listener runs inside the connection's own write jobs, so the connection is alive there.
    listenerKey_ = database.workerListeners().add(
        std::move(tables.tables),
        [state = state_, connection = &database] {
            queueRun(*connection, &DatabaseConnection::enqueueFromWorker, state);
        },
        std::move(reach));
    queueRun(database, &DatabaseConnection::enqueue, state_);
}

template <class T> QueryWatch<T>::~QueryWatch()
{
    state_->stopped = true;
    if (database_) {
        database_->workerListeners().remove(listenerKey_);
    }
}

template <class T>
void QueryWatch<T>::queueRun(DatabaseConnection& database, Queue queue, const std::shared_ptr<State>& state)
{
    if (state->stopped || state->runQueued.exchange(true)) {
        return;
    }
    // One slot per run carries a changed result from the worker to the main thread.
    auto changed = std::make_shared<std::shared_ptr<const T>>();
    // The result a changed one replaces, or what the query let go of. Only the run's job holds it,
    // so it is released on the worker once the job has handed its news to the main thread: freeing
    // a list of thousands of records then overlaps the main thread taking the new one instead of
    // delaying it.
    auto replaced = std::make_shared<std::shared_ptr<const void>>();
    (database.*queue)(
        [state, changed, replaced, database = &database](SqliteConnection& connection) {
            // A change announced from now on may not be seen by this run, so it needs a run of its own.
            state->runQueued = false;
            if (state->stopped) {
                return;
            }
            if (state->ownersOf) {
                // Told again after the run; a run that fails leaves them unknown.
                state->owners.reset();
            }
            auto result = std::make_shared<const T>(state->query(connection));
            if (state->ownersOf) {
                state->owners = state->ownersOf(connection);
            }
            if (state->letGo) {
                *replaced = state->letGo();
            }
            // Not as a follow-up, which would hold this run's result until it ran: the result
            // reaches the main thread while the next run reads.
            if (state->runsAgain && state->runsAgain()) {
                queueRun(*database, &DatabaseConnection::enqueueAfterDeliveries, state);
            }
            if (state->repeats == QueryWatchRepeats::delivered) {
                *changed = std::move(result);
                return;
            }
            if (state->lastResult && *state->lastResult == *result) {
                return;
            }
            *replaced = std::exchange(state->lastResult, result);
            *changed = std::move(result);
        },
        [state, changed](std::exception_ptr failure) {
            if (state->stopped) {
                return;
            }
            if (failure) {
                if (state->onError) {
                    state->onError(failure);
                }
            } else if (*changed) {
                state->onResult(**changed);
            }
        });
}

} // namespace quillory
