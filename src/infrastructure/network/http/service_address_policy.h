#pragma once

#include <QString>
#include <QUrl>

namespace quillory {

// Which addresses the cloud protocols may be sent to: https with a host, or plain http only to a
// loopback host (127.0.0.0/8, ::1, "localhost"), so that a development server on this machine
// works while nothing leaves it unencrypted.
class ServiceAddressPolicy {
public:
    static bool isLoopbackHost(const QString& host);
    static bool isAcceptable(const QUrl& address);
};

} // namespace quillory
