/*
 * Fetches the release feed over HTTP and turns the answer into one update outcome.
 * checkForUpdates() sends the request, bounds it in time and size, and hands a complete answer to
 * evaluateFeedAnswer(), which decodes the body, reads the JSON and compares versions without
 * touching the network. No result is kept between calls. A check reads the service's members again
 * after it resumes, so the service and the network manager must outlive it.
 */
#include "application/services/update/website_update_service.h"

#include "application/services/update/release_version.h"
#include "core/utils/app_logger.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <qcoro/qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace quillory {

namespace {

UpdateCheckResult failed()
{
    return UpdateCheckResult{UpdateCheckOutcome::checkFailed, std::nullopt};
}

// The body as text by the charset its content type names; JSON defaults to UTF-8, anything else
// to Latin-1. None when the charset is unknown or the bytes do not decode.
std::optional<QString> decodeBody(const QByteArray& contentType, const QByteArray& body)
{
    // For text/html; charset="UTF-8" the media type is text/html and the charset is UTF-8 once its
    // quotes are removed. The parameter name matches in any letter case.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            charset = parameter.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    // A missing charset and an empty one, quoted or not, both take the default of the media type.
    if (charset.isEmpty()) {
        const bool json = mediaType == "application/json" || mediaType.endsWith("+json");
        charset = json ? QByteArray("utf-8") : QByteArray("iso-8859-1");
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    // The conversion happens as the result is assigned to the string, so hasError() has to be
    // asked after this line.
    QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// One usable entry is enough. Malformed entries are skipped, so a bad one does not hide a good one
// after it.
bool listsDownloadFor(const nlohmann::json& files, const QString& suffix)
{
    if (!files.is_array()) {
        return false;
    }
    for (const nlohmann::json& file : files) {
        if (!file.is_object()) {
            continue;
        }
        const auto name = file.find("name");
        const auto size = file.find("sizeBytes");
        if (name == file.end() || !name->is_string() || size == file.end() || !size->is_number()) {
            continue;
        }
        const QString fileName = QString::fromStdString(name->get<std::string>());
        // Every name ends with an empty suffix, so without the first test a platform that has none
        // would accept any file. A size of zero or less does not count as a download.
        if (!suffix.isEmpty() && fileName.endsWith(suffix, Qt::CaseSensitive) && size->get<double>() > 0) {
            return true;
        }
    }
    return false;
}

} // namespace

WebsiteUpdateService::WebsiteUpdateService(WebsiteUpdateConfiguration configuration, QNetworkAccessManager& http,
                                           std::chrono::milliseconds timeout)
    : configuration_(std::move(configuration))
    , http_(http)
    , timeout_(timeout)
{
}

QCoro::Task<UpdateCheckResult> WebsiteUpdateService::checkForUpdates(bool)
{
    if (status() != UpdateServiceStatus::ready || !configuration_.feedUri()) {
        co_return UpdateCheckResult{outcomeForStatus(status()), std::nullopt};
    }
    QNetworkRequest request(*configuration_.feedUri());
    request.setRawHeader("Accept", "application/json");
    // The reply is aborted when the check ends first, time-out included, or the coroutine goes.
    const auto abortAndDelete = [](QNetworkReply* reply) {
        if (reply->isRunning()) {
            reply->abort();
        }
        // Deleted later, not at once, because the coroutine can resume from a signal of this very
        // reply, to which Qt still has to return.
        reply->deleteLater();
    };
    const std::unique_ptr<QNetworkReply, decltype(abortAndDelete)> reply(http_.get(request), abortAndDelete);
    // The answer is held in memory, so one larger than any feed stops the check: announced by its
    // length, or once that much has arrived (the read buffer keeps Qt from taking more meanwhile).
    QNetworkReply* raw = reply.get();
    // The extra byte matters: with a buffer of exactly maxFeedBytes (524288), bytesAvailable()
    // could not rise above the limit, and an oversized answer that announces no length would go
    // unnoticed.
    raw->setReadBufferSize(maxFeedBytes + 1);
    // Both connections hold a copy of the lambda, so the flag is shared and does not depend on the
    // coroutine's frame.
    const auto tooLarge = std::make_shared<bool>(false);
    const auto stopWhenTooLarge = [raw, tooLarge] {
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        if (raw->bytesAvailable() > maxFeedBytes || (announced.isValid() && announced.toLongLong() > maxFeedBytes)) {
            *tooLarge = true;
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, stopWhenTooLarge);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, stopWhenTooLarge);
    const bool finished = co_await qCoro(raw).waitForFinished(timeout_);
    // Asked before the other failures: abort() also leaves an error on the reply, and the test
    // below would return without the log entry.
    if (*tooLarge) {
        AppLogger::instance().warning(
            QStringLiteral("The update feed's answer is larger than a feed can be"), QStringLiteral("updates"),
            LogDetails{{"feed", configuration_.feedUri()->toString().toStdString()}, {"maxBytes", maxFeedBytes}});
        co_return failed();
    }
    // The explicit 200 also turns away answers that Qt does not report as errors, such as 204.
    if (!finished || reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        co_return failed();
    }
    co_return evaluateFeedAnswer(configuration_, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                                 reply->readAll());
}

// Sends a request of its own instead of reusing an earlier answer. The flag has no effect in
// either method.
QCoro::Task<UpdateCheckResult> WebsiteUpdateService::startUpdate(bool)
{
    QCoro::Task<UpdateCheckResult> check = checkForUpdates(true);
    co_return co_await std::move(check);
}

UpdateCheckResult WebsiteUpdateService::evaluateFeedAnswer(const WebsiteUpdateConfiguration& configuration,
                                                           const QByteArray& contentType, const QByteArray& body)
{
    const std::optional<QString> text = decodeBody(contentType, body);
    if (!text) {
        return failed();
    }
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so fails the next test.
    const nlohmann::json answer = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!answer.is_object()) {
        return failed();
    }
    const auto status = answer.find("status");
    const auto latest = answer.find("latestVersion");
    const auto files = answer.find("files");
    // A status of another type simply compares unequal, while latestVersion needs its type check
    // because get() would throw.
    if (status == answer.end() || *status != "success" || latest == answer.end() || !latest->is_string() ||
        files == answer.end()) {
        return failed();
    }
    const std::optional<ReleaseVersion> latestVersion =
        ReleaseVersion::tryParse(QString::fromStdString(latest->get<std::string>()));
    // This comes before the comparison, so a feed that names the running version but lists no file
    // for this platform gives checkFailed, not upToDate.
    if (!latestVersion || !listsDownloadFor(*files, updatePlatformFileSuffix(configuration.platform()))) {
        return failed();
    }
    const std::optional<ReleaseVersion> current = ReleaseVersion::tryParse(configuration.currentVersion());
    if (!current) {
        return failed();
    }
    // A feed version equal to or below the running one is up to date, so a build ahead of the feed
    // is not offered a downgrade.
    if (!(*latestVersion > *current)) {
        return UpdateCheckResult{UpdateCheckOutcome::upToDate, std::nullopt};
    }
    return UpdateCheckResult{UpdateCheckOutcome::updateAvailable,
                             UpdateOffer{latestVersion->toString(), configuration.downloadUri().value_or(QUrl())}};
}

} // namespace quillory
