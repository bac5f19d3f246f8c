#pragma once

namespace quillory {

// The first rows of a watched list, read ahead of the rest so that they can be shown before the
// whole list is read.
template <class Records> struct ListOpening {
    Records records;
    // The list has no rows past these, and is not read again for the rest.
    bool whole = true;
};

} // namespace quillory
