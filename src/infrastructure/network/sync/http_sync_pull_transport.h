#pragma once

#include "core/utils/timer_factory.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/sync_authorized_call.h"
#include "infrastructure/network/sync/sync_pull_transport.h"

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

class SyncAccessTokenProvider;

// The change feed over HTTP: POST of the pull request, refreshed once after 401 or 403, 200 alone is success.
// The answer is decoded on the thread pool; the awaiting coroutine resumes on its own thread.
class HttpSyncPullTransport final : public SyncPullTransport {
public:
    // Throws ArgumentError unless `pullUri` is https, or http to a loopback host.
    HttpSyncPullTransport(QNetworkAccessManager& http, QUrl pullUri, SyncAccessTokenProvider& tokens,
                          std::chrono::milliseconds timeout, TimerFactory& timers = QtTimerFactory::shared());
    // The call keeps a reference to this object's exchange.
    HttpSyncPullTransport(const HttpSyncPullTransport&) = delete;
    HttpSyncPullTransport& operator=(const HttpSyncPullTransport&) = delete;

    QCoro::Task<SyncPullResponse> pullChanges(SyncPullRequest request) override;

private:
    QUrl pullUri_;
    HttpExchange exchange_;
    SyncAuthorizedCall call_;
};

} // namespace quillory
