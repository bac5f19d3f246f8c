#pragma once

namespace quillory {

// What a key handler did with an event: `ignored` leaves it to the next handler.
enum class KeyEventResult { handled, ignored };

} // namespace quillory
