#pragma once

#include "core/utils/timer_factory.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

// One HTTP request of the cloud protocols, sent as given and awaited to its whole answer or its
// time limit. Redirects are never followed: a 3xx is an answer like any other, so neither a bearer
// token nor a password body travels to an address the caller did not choose. An answer is read up
// to a bound: one announced or found to be larger is dropped unread, so that no server can make
// the program hold more than that. Nothing here logs.
class HttpExchange {
public:
    // A page of 200 long prompts fits; nothing the protocols answer needs more.
    static constexpr qint64 defaultMaxAnswerBytes = 16 * 1024 * 1024;

    struct Request {
        QByteArray method;
        QUrl url;
        // Sent as written (names in lower case by the callers' convention).
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    struct Outcome {
        // No answer within the limit; status and body are then empty.
        bool timedOut = false;
        // The answer is larger than the bound; its status is known, its body empty.
        bool tooLarge = false;
        int status = 0;
        QByteArray body;
    };

    // `timers` measures the limit (tests pass a manual factory).
    HttpExchange(QNetworkAccessManager& http, std::chrono::milliseconds timeout, TimerFactory& timers,
                 qint64 maxAnswerBytes = defaultMaxAnswerBytes);

    // Throws HttpConnectionError when no answer could be obtained at all.
    QCoro::Task<Outcome> send(Request request) const;

    std::chrono::milliseconds timeout() const { return timeout_; }
    qint64 maxAnswerBytes() const { return maxAnswerBytes_; }
    // "16 MiB" and the like, for messages.
    QString maxAnswerSizeText() const;

private:
    QNetworkAccessManager& http_;
    std::chrono::milliseconds timeout_;
    TimerFactory& timers_;
    qint64 maxAnswerBytes_;
};

} // namespace quillory
