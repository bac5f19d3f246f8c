#pragma once

#include "infrastructure/database/database_connection.h"
#include "infrastructure/database/table_change_subscription.h"

#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillory {

// Whether a watch hands on a result equal to the one before it.
enum class QueryWatchRepeats { suppressed, delivered };

// A query that keeps its caller up to date. It runs once at construction and hands the result to
// `onResult`; afterwards it runs again on the worker whenever a committed write changed one of
// `tables`, and calls `onResult` only when the new result differs from the last one (operator==,
// compared on the worker), or after every run when `repeats` says so. A failing run goes to `onError` and leaves the
// last result in place.
//
// Notifications that arrive while a run is queued and not yet started are served by that run.
// Callbacks run on the main thread and must not throw. Destroying the watch stops it: results
// still on their way are dropped.
template <class T> class QueryWatch {
public:
    using Query = std::function<T(SqliteConnection&)>;
    using ResultCallback = std::function<void(const T&)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    QueryWatch(DatabaseConnection& database, QSet<QString> tables, Query query, ResultCallback onResult,
               ErrorCallback onError = {}, QueryWatchRepeats repeats = QueryWatchRepeats::suppressed);
    ~QueryWatch() { state_->stopped = true; }
    QueryWatch(const QueryWatch&) = delete;
    QueryWatch& operator=(const QueryWatch&) = delete;

private:
    struct State {
        Query query;
        ResultCallback onResult;
        ErrorCallback onError;
        QueryWatchRepeats repeats = QueryWatchRepeats::suppressed;
        std::atomic<bool> stopped = false;
        // Set on the main thread when a run is queued, cleared by the worker when the run starts.
        std::atomic<bool> runQueued = false;
        // Worker thread only.
        std::optional<T> lastResult;
    };

    void scheduleRun();

    std::shared_ptr<State> state_;
    QPointer<DatabaseConnection> database_;
    TableChangeSubscription subscription_;
};

template <class T>
QueryWatch<T>::QueryWatch(DatabaseConnection& database, QSet<QString> tables, Query query, ResultCallback onResult,
                          ErrorCallback onError, QueryWatchRepeats repeats)
    : state_(std::make_shared<State>())
    , database_(&database)
    , subscription_(database, std::move(tables), [this] { scheduleRun(); })
{
    state_->query = std::move(query);
    state_->onResult = std::move(onResult);
    state_->onError = std::move(onError);
    state_->repeats = repeats;
    scheduleRun();
}

template <class T> void QueryWatch<T>::scheduleRun()
{
    if (!database_ || state_->runQueued.exchange(true)) {
        return;
    }
    // One slot per run carries a changed result from the worker to the main thread.
    auto changed = std::make_shared<std::optional<T>>();
    database_->enqueue(
        [state = state_, changed](SqliteConnection& connection) {
            // A change announced from now on may not be seen by this run, so it needs a run of its own.
            state->runQueued = false;
            if (state->stopped) {
                return;
            }
            T result = state->query(connection);
            if (state->repeats == QueryWatchRepeats::delivered) {
                changed->emplace(std::move(result));
                return;
            }
            if (state->lastResult && *state->lastResult == result) {
                return;
            }
            state->lastResult = result;
            changed->emplace(std::move(result));
        },
        [state = state_, changed](std::exception_ptr failure) {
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
