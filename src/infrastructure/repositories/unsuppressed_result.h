#pragma once

namespace quillory {

// A watched query's result that is handed on after every run, also when it equals the previous
// one: QueryWatch passes on only results that compare unequal, and this one never compares equal.
template <class T> struct UnsuppressedResult {
    T value;

    friend bool operator==(const UnsuppressedResult&, const UnsuppressedResult&) { return false; }
};

} // namespace quillory
