/*
 * Tests and extends the set of queue marks in a context, comparing marks by address; adding one
 * yields a copy and leaves the original unchanged.
 */
#include "application/services/sync/library_operation_context.h"

#include <algorithm>

namespace quillory {

bool LibraryOperationContext::carries(const QueueMarker* marker) const
{
    return std::any_of(markers_.cbegin(), markers_.cend(), [marker](const auto& held) { return held.get() == marker; });
}

LibraryOperationContext LibraryOperationContext::including(std::shared_ptr<const QueueMarker> marker) const
{
    LibraryOperationContext context = *this;
    if (!carries(marker.get())) {
        context.markers_.push_back(std::move(marker));
    }
    return context;
}

} // namespace quillory
