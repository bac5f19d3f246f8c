#pragma once

#include "application/services/sync_config/sync_build_settings.h"
#include "infrastructure/network/account/auth_api_endpoints.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace quillory {

// Every address of the cloud service, derived from the build's push and pull settings by
// rewriting the path. The base of the derived addresses is the push address, else the pull
// address; without either the program has no cloud features and every answer is none.
//
// A setting that is not an acceptable address is a fault of the build: each call that reads it
// throws StateError again. Addresses must be https; plain http is let through only for loopback
// hosts, so that a development server on this machine works while nothing leaves it unencrypted.
// Addresses carrying user information are refused, and no message repeats user information or a
// query, which may hold credentials.
class SyncServerAddresses {
public:
    explicit SyncServerAddresses(SyncBuildSettings settings = SyncBuildSettings::current());

    std::optional<QUrl> syncPushUri() const;
    std::optional<QUrl> syncPullUri() const;
    std::optional<QUrl> syncStateUri() const;
    std::optional<QUrl> restoreResetStartUri() const;
    std::optional<AuthApiEndpoints> authApiEndpoints() const;
    // The trimmed namespace, or none when blank.
    std::optional<QString> authSessionKeyNamespace() const;

    // The base with a trailing "push" or "pull" segment replaced by `segments`.
    static QUrl syncEndpointFor(const QUrl& base, const QStringList& segments);
    // The base with everything from its last "sync" segment on replaced by `area` and `segments`.
    static QUrl apiEndpointFor(const QUrl& base, const QStringList& segments, const QString& area);
    // The address as it may appear in a message or a log line: without user information and with
    // any query replaced by "?…".
    static QString redacted(const QUrl& address);

private:
    std::optional<QUrl> base() const;

    SyncBuildSettings settings_;
};

} // namespace quillory
