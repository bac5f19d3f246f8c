#pragma once

#include "application/services/update/update_service.h"
#include "application/services/update/website_update_configuration.h"

#include <QByteArray>

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

// Asks the website's JSON feed whether a newer release exists for this platform and, if so,
// offers the website's download page. It installs nothing: opening the page is the banner's.
// Every failure (network, time-out, status, body) is the outcome checkFailed; only an answer too
// large to be a feed is also logged, as nothing else would say why the check failed.
class WebsiteUpdateService final : public UpdateService {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10'000};
    // A feed lists a handful of files; an answer past this is not read any further.
    static constexpr qint64 maxFeedBytes = 512 * 1024;

    WebsiteUpdateService(WebsiteUpdateConfiguration configuration, QNetworkAccessManager& http,
                         std::chrono::milliseconds timeout = defaultTimeout);

    const WebsiteUpdateConfiguration& configuration() const { return configuration_; }
    UpdateServiceStatus status() const override { return configuration_.status(); }
    bool isConfigured() const { return status() == UpdateServiceStatus::ready; }

    QCoro::Task<UpdateCheckResult> checkForUpdates(bool userInitiated) override;
    // The same as a user-initiated check.
    QCoro::Task<UpdateCheckResult> startUpdate(bool userInitiated) override;

    // The outcome of a feed answer (status 200) with `contentType` and `body`, for the current
    // version and platform of `configuration`.
    static UpdateCheckResult evaluateFeedAnswer(const WebsiteUpdateConfiguration& configuration,
                                                const QByteArray& contentType, const QByteArray& body);

private:
    WebsiteUpdateConfiguration configuration_;
    QNetworkAccessManager& http_;
    std::chrono::milliseconds timeout_;
};

} // namespace quillory
