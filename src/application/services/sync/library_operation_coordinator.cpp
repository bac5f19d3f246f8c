/*
 * Starts with an open tail gate, so the first operation has no predecessor to wait for.
 */
#include "application/services/sync/library_operation_coordinator.h"

namespace quillory {

LibraryOperationCoordinator::LibraryOperationCoordinator()
    : marker_(std::make_shared<const LibraryOperationContext::QueueMarker>())
    , tail_(AsyncGate::createOpen())
{
}

} // namespace quillory
