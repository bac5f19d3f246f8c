/*
 * Sorts the outbox operations into those that act on a known server row version and those that do
 * not.
 */
#include "domain/records/local_sync_types.h"

namespace quillory {

bool requiresBaseRowVersion(PendingMutationOperation operation)
{
    switch (operation) {
    case PendingMutationOperation::update:
    case PendingMutationOperation::deleteEntity:
    case PendingMutationOperation::setDirectConversationStatus:
        return true;
    case PendingMutationOperation::create:
    case PendingMutationOperation::upsert:
    case PendingMutationOperation::addLink:
    case PendingMutationOperation::removeLink:
    case PendingMutationOperation::createDialogVersion:
        return false;
    }
    // Reached only by a value outside the enumerators, since every enumerator returns above.
    return false;
}

} // namespace quillory
