#pragma once

#include <QUrl>

namespace quillory {

// Which addresses the self-update may fetch from. Update files are executed, so they travel over
// https only; plain http is let through for loopback hosts, where no network sits in between.
class UpdateAddressPolicy {
public:
    static bool isAllowed(const QUrl& address);
    // A redirect must lead to an allowed address and never from https down to http.
    static bool isAllowedRedirect(const QUrl& from, const QUrl& to);
};

} // namespace quillory
