/*
 * Sends a batch of local mutations to the server under one sync generation and returns the
 * per-mutation results. The batch and the generation id go into a single JSON body, which the
 * authorized call posts, with a fresh token if needed. The constructor checks the address before
 * the exchange and the call are set up, and each push reuses them.
 */
#include "infrastructure/network/sync/http_sync_push_transport.h"

#include "infrastructure/network/sync/sync_client_address.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

HttpSyncPushTransport::HttpSyncPushTransport(QNetworkAccessManager& http, QUrl pushUri, SyncAccessTokenProvider& tokens,
                                             std::chrono::milliseconds timeout, TimerFactory& timers)
    : pushUri_(requireSyncClientAddress(pushUri, "pushUri", "sync push URI must be an absolute http(s) URL."))
    , exchange_(http, timeout, timers)
    , call_(exchange_, tokens)
{
}

QCoro::Task<std::vector<SyncPushMutationResult>>
HttpSyncPushTransport::pushMutationsForGeneration(std::vector<SyncPushMutationRequest> mutations,
                                                  QString syncGenerationId)
{
    // The body is built once and held in the spec, so a resend after 401 or 403 carries the same
    // mutations and generation id as the first attempt.
    QCoro::Task<QByteArray> calling = call_.run({.method = "POST",
                                                 .url = pushUri_,
                                                 .body = SyncRequestBodies::push(mutations, syncGenerationId),
                                                 .refreshStatuses = {401, 403},
                                                 .firstSuccessStatus = 200,
                                                 .lastSuccessStatus = 200,
                                                 .failurePrefix = QStringLiteral("sync push failed with HTTP "),
                                                 .errorAddress = pushUri_,
                                                 .timeoutPrefix = QStringLiteral("sync push request timed out after "),
                                                 .answerName = QStringLiteral("sync push")});
    const QByteArray body = co_await std::move(calling);
    // Decoding runs in this coroutine, not on the thread pool as for a pulled page. The two texts
    // are the messages for an answer that is no object and for one without the list.
    co_return SyncPushMutationResult::listFromResponse(sync_wire::parseBody(body),
                                                       "sync push response must be a JSON object.",
                                                       "sync push response must contain a \"results\" list.");
}

} // namespace quillory
