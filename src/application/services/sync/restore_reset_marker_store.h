#pragma once

#include "domain/models/restore_reset_marker.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// Reads, writes and clears the restore/reset marker that a backup import leaves for sync to carry
// through. Its callers run inside the library operation queue, one at a time; the store does not
// lock.
class RestoreResetMarkerStore {
public:
    virtual ~RestoreResetMarkerStore() = default;
    // The current marker, or none.
    virtual QCoro::Task<std::optional<RestoreResetMarker>> read() = 0;
    // Stores the marker, replacing any earlier one.
    virtual QCoro::Task<> write(RestoreResetMarker marker) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace quillory
