/*
 * Drives a restore in three POSTs: start, baseline upload and completion. The start answer carries
 * a restore id and a generation id, which the caller passes back to the later two calls; nothing
 * about a running restore is kept here. The restore id selects the address of those calls, while
 * the generation and device ids travel in the body. The three share one call specification and
 * differ in address, body and the type their answer is decoded into.
 */
#include "infrastructure/network/sync/http_sync_restore_reset_client.h"

#include "infrastructure/network/sync/sync_client_address.h"
#include "infrastructure/network/sync/sync_request_bodies.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

namespace quillory {

HttpSyncRestoreResetClient::HttpSyncRestoreResetClient(QNetworkAccessManager& http, QUrl startUri,
                                                       SyncAccessTokenProvider& tokens,
                                                       std::chrono::milliseconds timeout, TimerFactory& timers)
    : startUri_(requireSyncClientAddress(startUri, "startUri", "restore reset URI must be an absolute http(s) URL."))
    , exchange_(http, timeout, timers)
    , call_(exchange_, tokens)
{
}

// With a start address path of /api/restore/start, id "a/b" and child "baseline", the result is
// /api/restore/a%2Fb/baseline.
QUrl HttpSyncRestoreResetClient::restoreChildUri(const QUrl& startUri, const QString& restoreId, const QString& child)
{
    QString path = startUri.path(QUrl::FullyEncoded);
    // Skipping empty parts drops leading, doubled and trailing slashes, so /restore/start/ still
    // ends in the "start" segment tested below.
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty() && segments.last() == QStringLiteral("start")) {
        segments.removeLast();
    }
    // The id is the server's text: it stays one segment whatever it holds.
    segments.append(QString::fromLatin1(QUrl::toPercentEncoding(restoreId)));
    segments.append(QString::fromLatin1(QUrl::toPercentEncoding(child)));
    QUrl address = startUri;
    // The path is already percent-encoded and must be set as such; QUrl::DecodedMode would escape
    // the percent signs again and turn %2F into %252F.
    address.setPath(QLatin1Char('/') + segments.join(QLatin1Char('/')), QUrl::StrictMode);
    return address;
}

namespace {

// Any status from 200 to 299 passes, and a 403 goes straight to the error path without a refresh.
// The empty timeoutPrefix selects the general "Timed out after" message, which names no address.
SyncAuthorizedCall::Spec restoreCall(const QUrl& address, QByteArray body)
{
    return {.method = "POST",
            .url = address,
            .body = std::move(body),
            .refreshStatuses = {401},
            .firstSuccessStatus = 200,
            .lastSuccessStatus = 299,
            .failurePrefix = QStringLiteral("restore reset request failed with HTTP "),
            .errorAddress = address,
            .timeoutPrefix = QString(),
            .answerName = QStringLiteral("restore reset")};
}

} // namespace

QCoro::Task<RestoreResetStartResponse>
HttpSyncRestoreResetClient::startRestore(std::optional<QString> backupCreatedAt,
                                         std::optional<QString> backupFingerprint, QString clientRestoreId,
                                         QString deviceId, nlohmann::ordered_json expectedCounts)
{
    // The body builder takes the fingerprint before the creation time, the reverse of this
    // method's parameters. Both are optional strings, so the compiler would not notice a swap.
    QCoro::Task<QByteArray> calling =
        call_.run(restoreCall(startUri_, SyncRequestBodies::restoreStart(clientRestoreId, deviceId, expectedCounts,
                                                                         backupFingerprint, backupCreatedAt)));
    const QByteArray body = co_await std::move(calling);
    co_return RestoreResetStartResponse::fromJson(sync_wire::parseBody(body));
}

QCoro::Task<std::vector<SyncPushMutationResult>>
HttpSyncRestoreResetClient::uploadBaseline(QString deviceId, std::vector<SyncPushMutationRequest> mutations,
                                           QString restoreId, QString syncGenerationId)
{
    // The builder wants the generation id before the device id, both plain strings, again unlike
    // the parameter order here.
    QCoro::Task<QByteArray> calling =
        call_.run(restoreCall(restoreChildUri(startUri_, restoreId, QStringLiteral("baseline")),
                              SyncRequestBodies::baseline(syncGenerationId, deviceId, mutations)));
    const QByteArray body = co_await std::move(calling);
    co_return SyncPushMutationResult::listFromResponse(sync_wire::parseBody(body),
                                                       "restore baseline response must be a JSON object.",
                                                       "restore baseline response must contain a \"results\" list.");
}

QCoro::Task<RestoreResetCompleteResponse>
HttpSyncRestoreResetClient::completeRestore(QString deviceId, QString restoreId, QString syncGenerationId)
{
    QCoro::Task<QByteArray> calling =
        call_.run(restoreCall(restoreChildUri(startUri_, restoreId, QStringLiteral("complete")),
                              SyncRequestBodies::restoreComplete(syncGenerationId, deviceId)));
    const QByteArray body = co_await std::move(calling);
    co_return RestoreResetCompleteResponse::fromJson(sync_wire::parseBody(body));
}

} // namespace quillory
