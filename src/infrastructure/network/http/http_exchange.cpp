#include "infrastructure/network/http/http_exchange.h"

#include "infrastructure/network/http/http_connection_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>

namespace quillory {

namespace {

// How much of an answer Qt holds before it is taken.
constexpr qint64 kReadPieceBytes = 1024 * 1024;

} // namespace

HttpExchange::HttpExchange(QNetworkAccessManager& http, std::chrono::milliseconds timeout, TimerFactory& timers,
                           qint64 maxAnswerBytes)
    : http_(http)
    , timeout_(timeout)
    , timers_(timers)
    , maxAnswerBytes_(maxAnswerBytes)
{
}

QString HttpExchange::maxAnswerSizeText() const
{
    constexpr qint64 mebibyte = 1024 * 1024;
    return maxAnswerBytes_ % mebibyte == 0 ? QStringLiteral("%1 MiB").arg(maxAnswerBytes_ / mebibyte)
                                           : QStringLiteral("%1 bytes").arg(maxAnswerBytes_);
}

QCoro::Task<HttpExchange::Outcome> HttpExchange::send(Request request) const
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    // The reply is aborted when the call ends first, time-out included, or the coroutine goes.
    const auto abortAndDelete = [](QNetworkReply* reply) {
        if (reply->isRunning()) {
            reply->abort();
        }
        reply->deleteLater();
    };
    const std::unique_ptr<QNetworkReply, decltype(abortAndDelete)> reply(
        request.body.isNull() && request.method == "GET"
            ? http_.get(networkRequest)
            : http_.sendCustomRequest(networkRequest, request.method, request.body),
        abortAndDelete);
    bool timedOut = false;
    QNetworkReply* const pending = reply.get();
    // The answer is taken as it arrives, Qt holding at most a piece of it unread; one larger than
    // the bound stops the exchange, announced by its length or once that much has arrived. What
    // is shared with the reply's handlers outlives this coroutine, since they may still run while
    // the reply is aborted; the abort is queued, as the time limit's is, since it resumes this
    // coroutine.
    struct Arriving {
        QByteArray body;
        bool tooLarge = false;
    };
    const auto arriving = std::make_shared<Arriving>();
    pending->setReadBufferSize(std::min<qint64>(kReadPieceBytes, maxAnswerBytes_ + 1));
    const auto take = [pending, arriving, limit = maxAnswerBytes_] {
        if (arriving->tooLarge) {
            return;
        }
        const QVariant announced = pending->header(QNetworkRequest::ContentLengthHeader);
        const qint64 length = announced.isValid() ? announced.toLongLong() : -1;
        // Checked before the bytes are taken, so the body never grows past the bound.
        if (length <= limit && arriving->body.size() + pending->bytesAvailable() <= limit) {
            if (length > arriving->body.capacity()) {
                arriving->body.reserve(length);
            }
            arriving->body.append(pending->readAll());
            return;
        }
        arriving->tooLarge = true;
        arriving->body = QByteArray();
        QMetaObject::invokeMethod(pending, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, take);
    QObject::connect(pending, &QNetworkReply::readyRead, pending, take);
    // The abort is queued: finishing the reply resumes this coroutine, which destroys the timer,
    // and that must not happen inside the timer's own callback.
    const std::unique_ptr<SingleShotTimer> limit = timers_.createSingleShot([&timedOut, pending] {
        timedOut = true;
        QMetaObject::invokeMethod(pending, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    limit->start(static_cast<int>(timeout_.count()));
    if (!reply->isFinished()) {
        co_await qCoro(pending, &QNetworkReply::finished);
    }
    limit->stop();
    if (timedOut) {
        co_return Outcome{.timedOut = true};
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw HttpConnectionError(reply->errorString(), static_cast<int>(reply->error()));
    }
    take();
    if (arriving->tooLarge) {
        co_return Outcome{.timedOut = false, .tooLarge = true, .status = status.toInt(), .body = {}};
    }
    co_return Outcome{
        .timedOut = false, .tooLarge = false, .status = status.toInt(), .body = std::move(arriving->body)};
}

} // namespace quillory
