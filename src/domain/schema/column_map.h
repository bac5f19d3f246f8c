#pragma once

#include "domain/schema/sql_value.h"

#include <vector>

namespace quillory {

// One value to bind, under the index of its column in the table description.
struct BoundColumn {
    int column = 0;
    SqlValue value;

    bool operator==(const BoundColumn&) const = default;
};

// The values a row or change set writes, in column order.
using ColumnMap = std::vector<BoundColumn>;

} // namespace quillory
