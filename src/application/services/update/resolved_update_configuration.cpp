/*
 * Turns the raw setting texts into one checked configuration through a chain of early returns, in
 * which the first failing test decides the status. The order therefore matters: platform, enabled
 * flag, the Linux shortcut, interval, then feed. The channel is settled first because every result
 * carries it.
 */
#include "application/services/update/resolved_update_configuration.h"

namespace quillory {

namespace {

// The lower bound applies to positive intervals only; 0 is accepted too, and
// UpdateNotificationController then makes no automatic checks.
constexpr qint64 shortestCheckIntervalSeconds = 3600;

ResolvedUpdateConfiguration notReady(UpdateHostPlatform platform, const QString& channel, UpdateServiceStatus status)
{
    return ResolvedUpdateConfiguration{platform, status, channel, std::nullopt, 0};
}

} // namespace

ResolvedUpdateConfiguration ResolvedUpdateConfiguration::resolve(const QString& checkIntervalText,
                                                                 const std::optional<QString>& enabledText,
                                                                 const QString& feedText, UpdateHostPlatform platform,
                                                                 const QString& channelText, bool useWebsiteFeed)
{
    const QString trimmedChannel = channelText.trimmed();
    const QString channel = trimmedChannel.isEmpty() ? QStringLiteral("stable") : trimmedChannel;
    if (platform == UpdateHostPlatform::other) {
        return notReady(platform, channel, UpdateServiceStatus::unsupportedPlatform);
    }
    // Case and surrounding blanks do not matter, so " TRUE " counts as enabled. A supplied but
    // empty text is neither word and gives invalidConfiguration.
    if (enabledText) {
        const QString enabled = enabledText->trimmed().toLower();
        if (enabled == QLatin1String("false")) {
            return notReady(platform, channel, UpdateServiceStatus::disabledForBuild);
        }
        if (enabled != QLatin1String("true")) {
            return notReady(platform, channel, UpdateServiceStatus::invalidConfiguration);
        }
    }
    // Returns before the interval and feed are looked at, so unusable texts there cannot make this
    // case invalid.
    if (!useWebsiteFeed && platform == UpdateHostPlatform::linux) {
        return ResolvedUpdateConfiguration{platform, UpdateServiceStatus::ready, channel, std::nullopt, 0};
    }
    bool intervalOk = false;
    const qint64 interval = checkIntervalText.trimmed().toLongLong(&intervalOk);
    // 0 and 3600 pass; -1, 3599 and "1h" do not.
    if (!intervalOk || interval < 0 || (interval > 0 && interval < shortestCheckIntervalSeconds)) {
        return notReady(platform, channel, UpdateServiceStatus::invalidConfiguration);
    }
    const QString feed = feedText.trimmed();
    if (feed.isEmpty()) {
        return notReady(platform, channel, UpdateServiceStatus::notConfigured);
    }
    const QUrl feedUri(feed, QUrl::StrictMode);
    const QString scheme = feedUri.scheme().toLower();
    if (!feedUri.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        feedUri.host().isEmpty()) {
        return notReady(platform, channel, UpdateServiceStatus::invalidConfiguration);
    }
    return ResolvedUpdateConfiguration{platform, UpdateServiceStatus::ready, channel, feedUri, interval};
}

} // namespace quillory
