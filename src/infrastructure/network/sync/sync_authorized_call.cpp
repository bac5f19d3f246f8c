/*
 * Performs one authorized request for the sync clients and returns the body of a successful
 * answer. A token is fetched, the request is sent, and a refused token may be refreshed for one
 * resend; the last outcome is then judged against the spec's success range. Time-outs and
 * oversized answers throw from the sending step, so they never lead to a refresh. The caller's
 * spec supplies the statuses and the wording of errors.
 */
#include "infrastructure/network/sync/sync_authorized_call.h"

#include "core/quillory_error.h"
#include "core/timeout_error.h"
#include "infrastructure/network/sync/sync_access_token_provider.h"
#include "infrastructure/network/sync/sync_protocol_error_body.h"

namespace quillory {
namespace {

bool isBlank(const std::optional<QString>& token)
{
    return !token || token->trimmed().isEmpty();
}

} // namespace

SyncAuthorizedCall::SyncAuthorizedCall(const HttpExchange& exchange, SyncAccessTokenProvider& tokens)
    : exchange_(exchange)
    , tokens_(tokens)
{
}

// Gives h:mm:ss.ffffff with the hours unpadded: 90500 ms is 90500000 microseconds, hence
// 0:01:30.500000.
QString SyncAuthorizedCall::formatDuration(std::chrono::milliseconds duration)
{
    const qint64 totalMicros = duration.count() * 1000;
    const qint64 hours = totalMicros / 3'600'000'000;
    const qint64 minutes = (totalMicros / 60'000'000) % 60;
    const qint64 seconds = (totalMicros / 1'000'000) % 60;
    const qint64 micros = totalMicros % 1'000'000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

QCoro::Task<HttpExchange::Outcome> SyncAuthorizedCall::send(const Spec& spec, const std::optional<QString>& token) const
{
    HttpExchange::Request request{.method = spec.method, .url = spec.url, .headers = {}, .body = spec.body};
    request.headers.emplaceBack(QByteArray("accept"), "application/json");
    if (spec.method != "GET") {
        request.headers.emplaceBack(QByteArray("content-type"), "application/json");
    }
    // Without a token the request still goes out, only lacking this header, and the server's
    // status decides what follows.
    if (token) {
        request.headers.emplaceBack(QByteArray("authorization"), "Bearer " + token->toUtf8());
    }
    QCoro::Task<HttpExchange::Outcome> sending = exchange_.send(std::move(request));
    HttpExchange::Outcome outcome = co_await std::move(sending);
    if (outcome.timedOut) {
        const QString limit = formatDuration(exchange_.timeout());
        if (spec.timeoutPrefix.isEmpty()) {
            throw TimeoutError(QStringLiteral("Timed out after %1.").arg(limit), exchange_.timeout());
        }
        throw TimeoutError(spec.timeoutPrefix + limit + QStringLiteral(" at ") +
                               spec.errorAddress.toString(QUrl::FullyEncoded),
                           exchange_.timeout());
    }
    // This comes before any look at the status, so an oversized 401 throws here too.
    if (outcome.tooLarge) {
        throw FormatError(spec.answerName + QStringLiteral(" answer is larger than ") + exchange_.maxAnswerSizeText() +
                          QStringLiteral(" at ") + spec.errorAddress.toString(QUrl::FullyEncoded) +
                          QStringLiteral("; it was not read."));
    }
    co_return std::move(outcome);
}

QCoro::Task<QByteArray> SyncAuthorizedCall::run(Spec spec) const
{
    QCoro::Task<std::optional<QString>> firstToken = tokens_.getAccessToken();
    const std::optional<QString> token = co_await std::move(firstToken);
    // send takes the spec and the token by reference; both live in this coroutine's frame until
    // the await is over.
    QCoro::Task<HttpExchange::Outcome> firstSend = send(spec, token);
    HttpExchange::Outcome outcome = co_await std::move(firstSend);

    // A blank token is not refreshed. If the refresh yields none, the first outcome stands and is
    // reported below. The second outcome is not tested again, so there are at most two sends, each
    // with its own full time limit.
    if (spec.refreshStatuses.contains(outcome.status) && !isBlank(token)) {
        QCoro::Task<std::optional<QString>> refreshing = tokens_.refreshAccessToken();
        const std::optional<QString> fresh = co_await std::move(refreshing);
        if (!isBlank(fresh)) {
            QCoro::Task<HttpExchange::Outcome> resend = send(spec, fresh);
            outcome = co_await std::move(resend);
        }
    }

    if (outcome.status >= spec.firstSuccessStatus && outcome.status <= spec.lastSuccessStatus) {
        co_return std::move(outcome.body);
    }
    // An error body the protocol recognizes becomes its own exception type; a null pointer means
    // it was not recognized, and the general error with the status number follows.
    if (const std::exception_ptr typed =
            syncProtocolExceptionFromResponseBody(outcome.body, spec.errorAddress, outcome.status)) {
        std::rethrow_exception(typed);
    }
    throw StateError(spec.failurePrefix + QString::number(outcome.status) + QStringLiteral(" at ") +
                     spec.errorAddress.toString(QUrl::FullyEncoded));
}

} // namespace quillory
