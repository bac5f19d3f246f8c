#pragma once

namespace quillory {

// What a write did to a table, as the write itself declares it. `deleted` and `unknown` changes
// reach the tables that the delete-propagation rules name, because a cascade may have removed rows there.
enum class TableChangeKind { insert, update, deleted, unknown };

} // namespace quillory
