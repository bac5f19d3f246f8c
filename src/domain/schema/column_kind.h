#pragma once

namespace quillory {

// How a column's value is kept in SQLite: text and enumerations (by name) as TEXT, integers and
// booleans (0 or 1) as INTEGER.
enum class ColumnKind { text, integer, boolean, enumeration };

} // namespace quillory
