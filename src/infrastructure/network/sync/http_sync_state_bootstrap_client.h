#pragma once

#include "core/utils/timer_factory.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/sync_authorized_call.h"
#include "infrastructure/network/sync/sync_state_bootstrap_client.h"

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

class SyncAccessTokenProvider;

// The sync state over HTTP: GET, refreshed once after 401 only; failures name the address without its query.
class HttpSyncStateBootstrapClient final : public SyncStateBootstrapClient {
public:
    // Throws ArgumentError unless `stateUri` is https, or http to a loopback host.
    HttpSyncStateBootstrapClient(QNetworkAccessManager& http, QUrl stateUri, SyncAccessTokenProvider& tokens,
                                 std::chrono::milliseconds timeout, TimerFactory& timers = QtTimerFactory::shared());
    // The call keeps a reference to this object's exchange.
    HttpSyncStateBootstrapClient(const HttpSyncStateBootstrapClient&) = delete;
    HttpSyncStateBootstrapClient& operator=(const HttpSyncStateBootstrapClient&) = delete;

    QCoro::Task<SyncStateBootstrapResponse> fetchState(std::optional<QString> clientGenerationId) override;

private:
    QUrl stateUri_;
    HttpExchange exchange_;
    SyncAuthorizedCall call_;
};

} // namespace quillory
