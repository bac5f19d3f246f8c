/*
 * Fetches one page of sync changes by POSTing the serialized request through the authorized call,
 * then decoding the returned bytes. Token handling, the single resend and the status check all
 * happen inside the call, so a body reaches the decoder only after a 200. The page travels as raw
 * bytes until a pool thread parses it.
 */
#include "infrastructure/network/sync/http_sync_pull_transport.h"

#include "infrastructure/network/sync/sync_client_address.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/network/sync/sync_wire_reader.h"
#include "infrastructure/storage/blocking_file_work.h"

namespace quillory {

// Members initialize in declaration order, so a refused address throws before the exchange and the
// call are set up.
HttpSyncPullTransport::HttpSyncPullTransport(QNetworkAccessManager& http, QUrl pullUri, SyncAccessTokenProvider& tokens,
                                             std::chrono::milliseconds timeout, TimerFactory& timers)
    : pullUri_(requireSyncClientAddress(pullUri, "pullUri", "sync pull URI must be an absolute http(s) URL."))
    , exchange_(http, timeout, timers)
    , call_(exchange_, tokens)
{
}

QCoro::Task<SyncPullResponse> HttpSyncPullTransport::pullChanges(SyncPullRequest request)
{
    // A 403 also earns one token refresh here, unlike in the state and restore clients. The
    // success range is 200 to 200, so even a 204 ends as an error.
    QCoro::Task<QByteArray> calling = call_.run({.method = "POST",
                                                 .url = pullUri_,
                                                 .body = SyncRequestBodies::pull(request),
                                                 .refreshStatuses = {401, 403},
                                                 .firstSuccessStatus = 200,
                                                 .lastSuccessStatus = 200,
                                                 .failurePrefix = QStringLiteral("sync pull failed with HTTP "),
                                                 .errorAddress = pullUri_,
                                                 .timeoutPrefix = QStringLiteral("sync pull request timed out after "),
                                                 .answerName = QStringLiteral("sync pull")});
    const QByteArray body = co_await std::move(calling);
    // A page holds up to 200 whole snapshots, and a prompt may be long: decoded on the GUI thread
    // it would freeze the window for as long as parsing takes, so the thread pool decodes it.
    auto decode = [body] { return SyncPullResponse::fromJson(sync_wire::parseBody(body)); };
    QCoro::Task<SyncPullResponse> decoding = runBlockingFileWork(decode);
    SyncPullResponse page = co_await std::move(decoding);
    co_return page;
}

} // namespace quillory
