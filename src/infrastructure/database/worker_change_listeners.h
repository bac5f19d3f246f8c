#pragma once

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
    using Key = quint64;

    Key add(QSet<QString> tables, Listener onChange);
    void remove(Key key);

    // Worker thread: calls every listener whose tables meet `changed`, outside the lock, so a
    // listener may queue work.
    void notify(const QSet<QString>& changed) const;

private:
    struct Entry {
        QSet<QString> tables;
        Listener onChange;
    };

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    Key nextKey_ = 1;
};

} // namespace quillory
