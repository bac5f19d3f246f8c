#pragma once

#include "core/utils/timer_factory.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/sync_authorized_call.h"
#include "infrastructure/network/sync/sync_push_transport.h"

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

class SyncAccessTokenProvider;

// The push over HTTP: POST of the outbox batch, refreshed once after 401 or 403, 200 alone is success.
class HttpSyncPushTransport final : public SyncPushTransport {
public:
    // Throws ArgumentError unless `pushUri` is https, or http to a loopback host.
    HttpSyncPushTransport(QNetworkAccessManager& http, QUrl pushUri, SyncAccessTokenProvider& tokens,
                          std::chrono::milliseconds timeout, TimerFactory& timers = QtTimerFactory::shared());
    // The call keeps a reference to this object's exchange.
    HttpSyncPushTransport(const HttpSyncPushTransport&) = delete;
    HttpSyncPushTransport& operator=(const HttpSyncPushTransport&) = delete;

    QCoro::Task<std::vector<SyncPushMutationResult>>
    pushMutationsForGeneration(std::vector<SyncPushMutationRequest> mutations, QString syncGenerationId) override;

private:
    QUrl pushUri_;
    HttpExchange exchange_;
    SyncAuthorizedCall call_;
};

} // namespace quillory
