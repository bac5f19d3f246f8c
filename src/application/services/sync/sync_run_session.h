#pragma once

#include "application/services/library_access/library_sync_compatibility.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// The signed-in account and the library's binding to it, as a sync run reads and settles them.
class SyncRunSession {
public:
    virtual ~SyncRunSession() = default;
    // Restores the stored session; the signed-in account's id, or none.
    virtual QCoro::Task<std::optional<QString>> restoreAccountId() = 0;
    // The first reading of the library's binding.
    virtual QCoro::Task<> restoreBinding() = 0;
    virtual LibrarySyncCompatibility compatibility() const = 0;
    // Binds an unbound library to the signed-in account and reads the binding again.
    virtual QCoro::Task<> ensureBound() = 0;
};

} // namespace quillory
