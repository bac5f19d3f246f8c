/*
 * Hands a configured address back unchanged when the address policy accepts it, and throws
 * otherwise.
 */
#include "infrastructure/network/sync/sync_client_address.h"

#include "core/quillory_error.h"
#include "infrastructure/network/http/service_address_policy.h"

namespace quillory {

QUrl requireSyncClientAddress(const QUrl& address, const char* parameterName, const char* message)
{
    if (!ServiceAddressPolicy::isAcceptable(address)) {
        // User info and query are cut from the address so that credentials there stay out of the
        // error text.
        throw ArgumentError(QStringLiteral("%1 (%2: %3)")
                                .arg(QString::fromUtf8(message), QString::fromUtf8(parameterName),
                                     address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    }
    return address;
}

} // namespace quillory
