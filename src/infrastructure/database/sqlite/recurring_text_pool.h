#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillory {

// Decodes each distinct text once for a read of many rows and hands out shared copies of it. A
// column whose few values recur on every row (a status, a project id) then costs a look-up per
// row instead of an allocation and a conversion, and its rows share one string. Give each such
// column a pool of its own, so that a run of equal values in it is found without a look-up.
class RecurringTextPool {
public:
    const QString& text(std::string_view utf8);

private:
    struct BytesHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view bytes) const noexcept { return std::hash<std::string_view>{}(bytes); }
    };
    using Texts = std::unordered_map<std::string, QString, BytesHash, std::equal_to<>>;

    Texts texts_;
    // The text handed out last; nodes of the map stay where they are while it grows.
    const Texts::value_type* last_ = nullptr;
};

} // namespace quillory
