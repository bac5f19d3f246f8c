/*
 * Keeps the listeners under a mutex and, after a commit, picks the ones concerned under the lock
 * and calls them once it is released.
 */
#include "infrastructure/database/worker_change_listeners.h"

#include <vector>

namespace quillory {

WorkerChangeListeners::Key WorkerChangeListeners::add(QSet<QString> tables, Listener onChange, Reach reach)
{
    const std::lock_guard lock(mutex_);
    const Key key = nextKey_++;
    entries_.emplace(key, Entry{std::move(tables), std::move(onChange), std::move(reach)});
    return key;
}

void WorkerChangeListeners::remove(Key key)
{
    const std::lock_guard lock(mutex_);
    entries_.erase(key);
}

void WorkerChangeListeners::notify(const CommittedChanges& changed) const
{
    const QSet<QString> tables = changed.allTables();
    std::vector<Listener> reached;
    {
        const std::lock_guard lock(mutex_);
        // `reach` runs while the mutex is held, so it must not call add or remove, which would
        // lock it again.
        for (const auto& [key, entry] : entries_) {
            if (entry.tables.intersects(tables) && (!entry.reach || entry.reach(changed))) {
                // Copied, because the entry may be erased once the lock is gone.
                reached.push_back(entry.onChange);
            }
        }
    }
    for (const Listener& onChange : reached) {
        onChange();
    }
}

} // namespace quillory
