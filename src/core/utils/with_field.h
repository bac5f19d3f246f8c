#pragma once

#include <utility>

namespace quillory {

// A copy of an immutable record with one member replaced: the body of every `withX` of a record.
template <class Record, class Field, class Value>
Record withField(const Record& record, Field Record::*member, Value&& value)
{
    Record copy = record;
    copy.*member = std::forward<Value>(value);
    return copy;
}

} // namespace quillory
