/*
 * Fetches zsync metadata, finds the file it names and asks the server whether that file can be
 * had. validateZsyncTarget() drives the probe: it calls send() for the metadata,
 * targetFromMetadata() for the address, then send() again for the target, filling the result as it
 * goes. An unwelcome status ends the probe with a reason and keeps what was found so far, whereas
 * a ProbeFailure thrown by send() clears the target and both status codes.
 */
#include "infrastructure/update/io_linux_app_image_update_remote_probe.h"

#include "infrastructure/update/update_address_policy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <stdexcept>

namespace quillory {

namespace {

struct Answer {
    int status = 0;
    QByteArray body;
};

// A failure on the way (connection, time-out, refused redirect, too many redirects).
class ProbeFailure : public std::runtime_error {
public:
    explicit ProbeFailure(const QString& reason)
        : std::runtime_error(reason.toStdString())
        , reason(reason)
    {
    }
    QString reason;
};

// Sends one request and keeps at most `bodyLimit` bytes of its body; the rest is dropped unread
// by aborting, which is not a failure once the status is known.
QCoro::Task<Answer> send(QNetworkAccessManager& http, const QUrl& address, const QByteArray& verb,
                         const QList<QPair<QByteArray, QByteArray>>& headers, qsizetype bodyLimit,
                         std::chrono::milliseconds timeout)
{
    QNetworkRequest request(address);
    // Under this policy a redirect waits for redirectAllowed(), so the handler below can check the
    // address before it is fetched.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(IoLinuxAppImageUpdateRemoteProbe::redirectLimit);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    // A QCoro task runs at once up to its first suspension, so the verb and headers may be
    // temporaries of the caller; address is read again after the wait and must outlive the
    // request.
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(http.sendCustomRequest(request, verb),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    // The handlers stay connected until the deferred deletion, which can come after this coroutine
    // has ended, so what they touch is shared rather than local.
    auto refused = std::make_shared<std::optional<QString>>();
    auto current = std::make_shared<QUrl>(address);
    auto body = std::make_shared<QByteArray>();
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, refused, current](const QUrl& next) {
        if (!UpdateAddressPolicy::isAllowedRedirect(*current, next)) {
            *refused = QStringLiteral("refused redirect from %1 to %2").arg(current->toString(), next.toString());
            raw->abort();
            return;
        }
        *current = next;
        emit raw->redirectAllowed();
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, bodyLimit] {
        // With a limit of 0 nothing is stored and the first data aborts the reply.
        body->append(raw->read(bodyLimit - body->size()));
        if (body->size() >= bodyLimit) {
            raw->abort();
        }
    });
    // Connection, head and body each have `timeout` of inactivity; the whole exchange three.
    const bool finished = co_await qCoro(raw).waitForFinished(timeout * 3);
    // Checked first, since abort() also finishes the reply and the reason would otherwise be lost.
    if (*refused) {
        throw ProbeFailure(**refused);
    }
    if (!finished) {
        raw->abort();
        throw ProbeFailure(QStringLiteral("request to %1 timed out").arg(address.toString()));
    }
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With a status the server answered; an error after that is the abort of a body not needed.
    if (!status.isValid()) {
        throw ProbeFailure(raw->errorString());
    }
    // Takes what is still buffered, within the limit: with 60000 of 65536 bytes held, at most 5536
    // more.
    body->append(raw->read(bodyLimit - body->size()));
    co_return Answer{status.toInt(), *body};
}

// Redirect codes pass as well: 302 is a success, 404 is not.
bool isSuccess(int status)
{
    return status >= 200 && status <= 399;
}

} // namespace

std::optional<QUrl> IoLinuxAppImageUpdateRemoteProbe::targetFromMetadata(const QString& metadata, const QUrl& zsyncUri)
{
    const QStringList lines = metadata.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Only the first colon splits the line, so the value may contain others; an index of 0 or
        // -1 means there is no name before it.
        if (colon < 1 || line.left(colon).trimmed().toLower() != QLatin1String("url")) {
            continue;
        }
        const QString value = line.mid(colon + 1).trimmed();
        if (value.isEmpty()) {
            return std::nullopt;
        }
        // A relative value such as app.AppImage is resolved to the folder of the zsync file; an
        // absolute one stands by itself.
        return zsyncUri.resolved(QUrl(value));
    }
    return std::nullopt;
}

QCoro::Task<LinuxAppImageUpdateRemoteProbeResult>
IoLinuxAppImageUpdateRemoteProbe::validateZsyncTarget(const QUrl& zsyncUri, std::chrono::milliseconds timeout)
{
    LinuxAppImageUpdateRemoteProbeResult result;
    result.zsyncUri = zsyncUri;
    if (!UpdateAddressPolicy::isAllowed(zsyncUri)) {
        result.reason = QStringLiteral("zsync address must be https");
        co_return result;
    }
    QNetworkAccessManager http;
    try {
        QCoro::Task<Answer> metadataRequest = send(http, zsyncUri, "GET", {}, zsyncMetadataLimit, timeout);
        const Answer metadata = co_await std::move(metadataRequest);
        result.zsyncStatusCode = metadata.status;
        if (!isSuccess(metadata.status)) {
            result.reason = QStringLiteral("zsync metadata request failed");
            co_return result;
        }
        const std::optional<QUrl> target = targetFromMetadata(QString::fromUtf8(metadata.body), zsyncUri);
        if (!target) {
            result.reason = QStringLiteral("zsync metadata did not contain a valid URL header");
            co_return result;
        }
        result.targetUri = target;
        // The metadata may name any host, so its address is held to the redirect rule before a
        // request is sent there.
        if (!UpdateAddressPolicy::isAllowedRedirect(zsyncUri, *target)) {
            result.reason = QStringLiteral("zsync target address must be https");
            co_return result;
        }
        QCoro::Task<Answer> headRequest = send(http, *target, "HEAD", {}, 0, timeout);
        Answer probe = co_await std::move(headRequest);
        // Some servers reject HEAD, so a GET for the first byte decides then; its status, such as
        // 206, replaces the first one.
        if (!isSuccess(probe.status)) {
            QCoro::Task<Answer> rangedRequest = send(http, *target, "GET", {{"range", "bytes=0-0"}}, 0, timeout);
            probe = co_await std::move(rangedRequest);
        }
        result.targetStatusCode = probe.status;
        if (!isSuccess(probe.status)) {
            result.reason = QStringLiteral("zsync target request failed");
            co_return result;
        }
        result.reachable = true;
        co_return result;
    } catch (const ProbeFailure& failure) {
        result.targetUri.reset();
        result.zsyncStatusCode.reset();
        result.targetStatusCode.reset();
        result.reason = failure.reason;
        co_return result;
    }
}

} // namespace quillory
