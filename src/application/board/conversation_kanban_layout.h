#pragma once

namespace quillory {

// Which axis makes the board's columns; the other axis makes the sections. The saved view state
// stores these by name, so members keep their names and order.
enum class ConversationKanbanGroupingMode { status, priority };

// Whether each column is split into sections by the other axis, or is one list ordered by recent
// activity (the status layout's DONE column then grouped by day of completion).
enum class ConversationKanbanOrderMode { secondaryGrouping, recentActivity };

} // namespace quillory
