/*
 * Holds one fixed state, `unboundAvailable`, set at construction; a recheck completes at once and
 * leaves it unchanged.
 */
#include "application/services/library_access/unbound_library_access_controller.h"

namespace quillory {

UnboundLibraryAccessController::UnboundLibraryAccessController(QObject* parent)
    : LibraryAccessController(parent)
    , state_{.status = LibraryAccessStatus::unboundAvailable}
{
}

QCoro::Task<> UnboundLibraryAccessController::recheck()
{
    co_return;
}

} // namespace quillory
