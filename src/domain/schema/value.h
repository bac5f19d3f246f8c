#pragma once

#include <optional>
#include <utility>

namespace quillory {

// One slot of a change set: absent (the column is left alone) or present. A present value may be
// null, which is not the same as absent: an update with a present null writes NULL.
template <typename T> class Value {
public:
    Value() = default;
    Value(T value)
        : present_(true)
        , value_(std::move(value))
    {
    }
    // Present with the value, or present null when the optional is empty.
    Value(std::optional<T> value)
        : present_(true)
        , value_(std::move(value))
    {
    }

    static Value absent() { return Value(); }
    static Value null() { return Value(std::optional<T>()); }

    bool isPresent() const { return present_; }
    bool isAbsent() const { return !present_; }
    bool isNull() const { return present_ && !value_.has_value(); }
    // The present value; null and absent slots give none.
    const std::optional<T>& optional() const { return value_; }
    const T& value() const { return *value_; }

    bool operator==(const Value&) const = default;

private:
    bool present_ = false;
    std::optional<T> value_;
};

} // namespace quillory
