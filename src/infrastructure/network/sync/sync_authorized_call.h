#pragma once

#include "infrastructure/network/http/http_exchange.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace quillory {

class SyncAccessTokenProvider;

// One call of the sync protocol: token, request, at most one resend with a refreshed token,
// success statuses, and the mapping of a failure to a typed sync exception or a plain
// "failed with HTTP" StateError. Shared by the four sync clients, which differ only in the
// parameters of `Spec`.
class SyncAuthorizedCall {
public:
    struct Spec {
        QByteArray method;
        QUrl url;
        // Null for a request without a body (GET).
        QByteArray body;
        // Statuses after which a fresh token is asked for and the request sent once more.
        QList<int> refreshStatuses;
        int firstSuccessStatus = 200;
        int lastSuccessStatus = 200;
        // "sync push failed with HTTP " and the like.
        QString failurePrefix;
        // The address named in failures and time-outs (the state client leaves out its query).
        QUrl errorAddress;
        // "sync push request timed out after " and the like; empty for a plain time-out error.
        QString timeoutPrefix;
        // "sync push" and the like: what an answer larger than the bound is named as.
        QString answerName;
    };

    SyncAuthorizedCall(const HttpExchange& exchange, SyncAccessTokenProvider& tokens);

    // The body of a successful answer. Throws the typed sync exception the error body names, a
    // StateError "<prefix><status> at <address>", a TimeoutError, a FormatError for an answer
    // larger than the exchange's bound, or HttpConnectionError.
    QCoro::Task<QByteArray> run(Spec spec) const;

    // Hours, minutes and seconds with six decimals: 10 s is "0:00:10.000000".
    static QString formatDuration(std::chrono::milliseconds duration);

private:
    QCoro::Task<HttpExchange::Outcome> send(const Spec& spec, const std::optional<QString>& token) const;

    const HttpExchange& exchange_;
    SyncAccessTokenProvider& tokens_;
};

} // namespace quillory
