#pragma once

#include "application/services/update/update_build_mode.h"
#include "application/services/update/update_build_settings.h"
#include "application/services/update/update_host_platform.h"
#include "application/services/update/update_service_status.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillory {

// Where the website publishes its release feed and download pages for one platform, derived once
// from the build settings. Without a site base the configuration is `notConfigured`; the base must
// be a bare https address (plain http only on a loopback host, for tests), and anything else leaves
// the configuration `invalidConfiguration` without a download page.
class WebsiteUpdateConfiguration {
public:
    WebsiteUpdateConfiguration(UpdateHostPlatform platform, const UpdateBuildSettings& settings);

    static WebsiteUpdateConfiguration fromEnvironment(UpdateHostPlatform platform);

    // The same configuration reading its feed from `feedUri` (a mirror, or a test's loopback server);
    // the download page and the status stay those of the site base.
    WebsiteUpdateConfiguration withFeedUri(const QUrl& feedUri) const;

    static bool isValidSiteBase(const QUrl& base);

    UpdateHostPlatform platform() const { return platform_; }
    UpdateBuildMode buildMode() const { return buildMode_; }
    const QString& siteBaseUrl() const { return siteBaseUrl_; }
    const QString& currentVersion() const { return currentVersion_; }
    UpdateServiceStatus status() const { return status_; }
    const std::optional<QUrl>& feedUri() const { return feedUri_; }
    std::chrono::seconds checkInterval() const { return checkInterval_; }
    const std::optional<QUrl>& downloadUri() const { return downloadUri_; }

private:
    UpdateHostPlatform platform_;
    UpdateBuildMode buildMode_;
    QString siteBaseUrl_;
    QString currentVersion_;
    UpdateServiceStatus status_ = UpdateServiceStatus::invalidConfiguration;
    std::optional<QUrl> feedUri_;
    std::chrono::seconds checkInterval_{0};
    std::optional<QUrl> downloadUri_;
};

} // namespace quillory
