#pragma once

#include "application/services/update/update_host_platform.h"
#include "application/services/update/update_service_status.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillory {

// The update settings of a build, checked once: whether updates can run, and with which feed and
// interval. Only `ready` results carry a feed address and an interval.
struct ResolvedUpdateConfiguration {
    UpdateHostPlatform platform = UpdateHostPlatform::other;
    UpdateServiceStatus status = UpdateServiceStatus::notConfigured;
    QString channel;
    std::optional<QUrl> feedUri;
    qint64 checkIntervalSeconds = 0;

    // `enabledText` is none when the build did not supply the setting, which counts as enabled.
    // Without the website feed, Linux is ready with neither feed nor interval: the AppImage
    // updater finds its own.
    static ResolvedUpdateConfiguration resolve(const QString& checkIntervalText,
                                               const std::optional<QString>& enabledText, const QString& feedText,
                                               UpdateHostPlatform platform, const QString& channelText,
                                               bool useWebsiteFeed = false);

    bool operator==(const ResolvedUpdateConfiguration&) const = default;
};

} // namespace quillory
