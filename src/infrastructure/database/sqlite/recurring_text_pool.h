#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

// Decodes each distinct text once for a read of many rows and hands out shared copies of it. A
// column whose few values recur on every row (a status, a project id) then costs a look-up per
// row instead of an allocation and a conversion, and its rows share one string. Give each such
// column a pool of its own, so that a run of equal values in it is found without a look-up.
class RecurringTextPool {
public:
    // The string stays where it is for the pool's life.
    const QString& text(std::string_view utf8);

private:
    struct Entry {
        std::string bytes;
        QString text;
        std::size_t hash = 0;
    };

    // A few bytes hashed a word at a time: the keys are short ids and names, and a look-up per
    // row costs about as much as hashing its key.
    static std::size_t hashOf(std::string_view bytes);
    void placeInSlots(const Entry& entry);

    // A deque, so that an entry stays where it is while the pool grows.
    std::deque<Entry> entries_;
    // Open addressing over the entries, a power of two in size and at most half full; a free
    // slot holds null.
    std::vector<const Entry*> slots_;
    // The entry handed out last.
    const Entry* last_ = nullptr;
};

} // namespace quillory
