#pragma once

#include "core/utils/timer_factory.h"
#include "infrastructure/network/http/http_exchange.h"
#include "infrastructure/network/sync/sync_authorized_call.h"
#include "infrastructure/network/sync/sync_restore_reset_client.h"

#include <chrono>

class QNetworkAccessManager;

namespace quillory {

class SyncAccessTokenProvider;

// Restore/reset over HTTP: POSTs to the start address and to the restore's own "baseline" and "complete"
// addresses, refreshed once after 401, any 2xx is success.
class HttpSyncRestoreResetClient final : public SyncRestoreResetClient {
public:
    // Throws ArgumentError unless `startUri` is https, or http to a loopback host.
    HttpSyncRestoreResetClient(QNetworkAccessManager& http, QUrl startUri, SyncAccessTokenProvider& tokens,
                               std::chrono::milliseconds timeout, TimerFactory& timers = QtTimerFactory::shared());
    // The call keeps a reference to this object's exchange.
    HttpSyncRestoreResetClient(const HttpSyncRestoreResetClient&) = delete;
    HttpSyncRestoreResetClient& operator=(const HttpSyncRestoreResetClient&) = delete;

    QCoro::Task<RestoreResetStartResponse> startRestore(std::optional<QString> backupCreatedAt,
                                                        std::optional<QString> backupFingerprint,
                                                        QString clientRestoreId, QString deviceId,
                                                        nlohmann::ordered_json expectedCounts) override;
    QCoro::Task<std::vector<SyncPushMutationResult>> uploadBaseline(QString deviceId,
                                                                    std::vector<SyncPushMutationRequest> mutations,
                                                                    QString restoreId,
                                                                    QString syncGenerationId) override;
    QCoro::Task<RestoreResetCompleteResponse> completeRestore(QString deviceId, QString restoreId,
                                                              QString syncGenerationId) override;

    // The start address without a final "start" segment, then the restore id as one encoded path
    // segment (every "/", "?", "#" and "%" escaped) and `child`; scheme, host, port and query kept.
    static QUrl restoreChildUri(const QUrl& startUri, const QString& restoreId, const QString& child);

private:
    QUrl startUri_;
    HttpExchange exchange_;
    SyncAuthorizedCall call_;
};

} // namespace quillory
