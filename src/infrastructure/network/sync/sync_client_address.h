#pragma once

#include <QString>
#include <QUrl>

namespace quillory {

// Checks a sync client's configured address at construction: https with a host, or http to a
// loopback host; anything else throws ArgumentError "<message> (<parameter>: <address>)".
QUrl requireSyncClientAddress(const QUrl& address, const char* parameterName, const char* message);

} // namespace quillory
