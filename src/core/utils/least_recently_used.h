#pragma once

#include <QHash>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillory {

// How the caches of what a search shows stay bounded however many hits it has: once one holds
// more than its capacity, the entries used least recently go, down to three quarters of it, so
// that the next screens do not each evict again.
class LeastRecentlyUsed {
public:
    LeastRecentlyUsed() = delete;

    // The keys of the entries of `entries` to drop; none while it holds at most `capacity`.
    // `lastUsed(value)` answers when an entry was last used, a later use a larger number.
    template <class Key, class Value, class LastUsed>
    static std::vector<Key> overflow(const QHash<Key, Value>& entries, int capacity, LastUsed lastUsed)
    {
        if (entries.size() <= capacity) {
            return {};
        }
        std::vector<std::pair<decltype(lastUsed(entries.cbegin().value())), Key>> byAge;
        byAge.reserve(std::size_t(entries.size()));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            byAge.emplace_back(lastUsed(it.value()), it.key());
        }
        const std::size_t drop = byAge.size() - std::size_t(capacity) * 3 / 4;
        std::nth_element(byAge.begin(), byAge.begin() + std::ptrdiff_t(drop), byAge.end());
        std::vector<Key> dropped;
        dropped.reserve(drop);
        for (std::size_t i = 0; i < drop; ++i) {
            dropped.push_back(std::move(byAge[i].second));
        }
        return dropped;
    }
};

} // namespace quillory
