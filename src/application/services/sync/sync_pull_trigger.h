#pragma once

namespace quillory {

// Why a pull pass runs; it changes nothing in what the pass does.
enum class SyncPullTrigger { startup, resume, afterPush, manual };

} // namespace quillory
