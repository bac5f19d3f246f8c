#pragma once

#include "domain/models/restore_reset_marker.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// Reads the restore/reset marker that a backup import leaves for sync to carry through.
class RestoreResetMarkerStore {
public:
    virtual ~RestoreResetMarkerStore() = default;
    virtual QCoro::Task<std::optional<RestoreResetMarker>> read() = 0;
};

// The store of a build that cannot import backups yet: there is never a marker.
class AbsentRestoreResetMarkerStore final : public RestoreResetMarkerStore {
public:
    QCoro::Task<std::optional<RestoreResetMarker>> read() override { co_return std::nullopt; }
};

} // namespace quillory
