#include "application/services/update/website_update_configuration.h"

#include "application/services/update/release_version.h"
#include "application/services/update/resolved_update_configuration.h"
#include "infrastructure/update/update_address_policy.h"

namespace quillory {

namespace {

QString formEncoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

WebsiteUpdateConfiguration::WebsiteUpdateConfiguration(UpdateHostPlatform platform, const UpdateBuildSettings& settings)
    : platform_(platform)
    , buildMode_(settings.buildMode)
    , siteBaseUrl_(settings.siteBaseUrl)
    , currentVersion_(settings.currentVersion)
{
    const QString baseText = siteBaseUrl_.trimmed();
    const QUrl base(baseText, QUrl::StrictMode);
    const bool validBase = isValidSiteBase(base);
    const QString platformName = updatePlatformName(platform_);
    // A build without a site base has no feed ("not configured"); a base that is not a bare
    // https address (http on loopback for tests) is a broken configuration.
    const QString feedText =
        baseText.isEmpty()
            ? QString()
            : (validBase ? base.resolved(QUrl(QStringLiteral("/php/%1_downloads.php").arg(platformName))).toString()
                         : QStringLiteral("invalid"));
    const ResolvedUpdateConfiguration resolved = ResolvedUpdateConfiguration::resolve(
        settings.checkIntervalSecondsText, settings.enabledText, feedText, platform_, settings.channel, true);
    status_ = resolved.status;
    if (status_ == UpdateServiceStatus::ready && !ReleaseVersion::tryParse(currentVersion_)) {
        status_ = UpdateServiceStatus::invalidConfiguration;
    }
    feedUri_ = resolved.feedUri;
    checkInterval_ = std::chrono::seconds(resolved.checkIntervalSeconds);
    if (validBase) {
        QUrl download = base.resolved(QUrl(QStringLiteral("/download-%1.html").arg(platformName)));
        // Built by hand: QUrlQuery would leave the "+" of the version as it is, which a form
        // decoder on the website reads as a blank.
        download.setQuery(QStringLiteral("from=app&platform=%1&current=%2")
                              .arg(formEncoded(platformName), formEncoded(currentVersion_)),
                          QUrl::StrictMode);
        downloadUri_ = download;
    }
}

WebsiteUpdateConfiguration WebsiteUpdateConfiguration::fromEnvironment(UpdateHostPlatform platform)
{
    return WebsiteUpdateConfiguration(platform, UpdateBuildSettings::current());
}

WebsiteUpdateConfiguration WebsiteUpdateConfiguration::withFeedUri(const QUrl& feedUri) const
{
    WebsiteUpdateConfiguration copy = *this;
    if (copy.status_ == UpdateServiceStatus::ready) {
        copy.feedUri_ = feedUri;
    }
    return copy;
}

bool WebsiteUpdateConfiguration::isValidSiteBase(const QUrl& base)
{
    const QString path = base.path();
    return UpdateAddressPolicy::isAllowed(base) && base.userInfo().isEmpty() && !base.hasQuery() &&
           !base.hasFragment() && (path.isEmpty() || path == QLatin1String("/"));
}

} // namespace quillory
