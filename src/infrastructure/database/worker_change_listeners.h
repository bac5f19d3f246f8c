#pragma once

#include "infrastructure/database/committed_changes.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <mutex>

namespace quillory {

// Interest in committed changes that is served on the database's worker thread, right after the
// write that made them: a watch queues its next run from there, without a trip through the main
// thread and back. Listeners are added and removed on the main thread.
class WorkerChangeListeners {
public:
    using Listener = std::function<void()>;
    // Worker thread: whether changes to the listener's tables concern it (absent: they always do).
    using Reach = std::function<bool(const CommittedChanges&)>;
    using Key = quint64;

    Key add(QSet<QString> tables, Listener onChange, Reach reach = {});
    void remove(Key key);

    // Worker thread: calls every listener whose tables meet what `changed` holds and whose reach
    // takes it, outside the lock, so a listener may queue work.
    void notify(const CommittedChanges& changed) const;

private:
    struct Entry {
        QSet<QString> tables;
        Listener onChange;
        Reach reach;
    };

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    Key nextKey_ = 1;
};

} // namespace quillory
