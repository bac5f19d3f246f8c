#include "infrastructure/network/http/http_exchange.h"

#include "infrastructure/network/http/http_connection_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillory {

HttpExchange::HttpExchange(QNetworkAccessManager& http, std::chrono::milliseconds timeout, TimerFactory& timers)
    : http_(http)
    , timeout_(timeout)
    , timers_(timers)
{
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
    co_return Outcome{.timedOut = false, .status = status.toInt(), .body = reply->readAll()};
}

} // namespace quillory
