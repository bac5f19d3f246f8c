/*
 * Asks the server for its sync state with a GET, optionally telling it which generation this
 * client holds. The generation id is added to a copy of the configured address, so stateUri_ stays
 * unchanged between calls. The authorized call supplies the token and checks the status, and the
 * body is decoded only after a 200.
 */
#include "infrastructure/network/sync/http_sync_state_bootstrap_client.h"

#include "infrastructure/network/sync/sync_client_address.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

#include <QUrlQuery>

namespace quillory {

HttpSyncStateBootstrapClient::HttpSyncStateBootstrapClient(QNetworkAccessManager& http, QUrl stateUri,
                                                           SyncAccessTokenProvider& tokens,
                                                           std::chrono::milliseconds timeout, TimerFactory& timers)
    : stateUri_(requireSyncClientAddress(stateUri, "stateUri", "sync state URI must be an absolute http(s) URL."))
    , exchange_(http, timeout, timers)
    , call_(exchange_, tokens)
{
}

QCoro::Task<SyncStateBootstrapResponse>
HttpSyncStateBootstrapClient::fetchState(std::optional<QString> clientGenerationId)
{
    QUrl address = stateUri_;
    // A missing, empty or whitespace-only id all end as an empty string, and the address is then
    // sent as configured.
    const QString generation = clientGenerationId.value_or(QString()).trimmed();
    if (!generation.isEmpty()) {
        QUrlQuery query(address);
        // Any value already in the configured query is dropped first, so the key appears once;
        // other query items stay.
        query.removeAllQueryItems(QStringLiteral("clientGenerationId"));
        // Encoding beforehand keeps a plus sign literal: "a+b" is sent as a%2Bb, where a bare plus
        // is often read as a space.
        query.addQueryItem(QStringLiteral("clientGenerationId"),
                           QString::fromLatin1(QUrl::toPercentEncoding(generation)));
        address.setQuery(query);
    }
    // The null body matters: with GET it makes HttpExchange use the plain get instead of a custom
    // request.
    QCoro::Task<QByteArray> calling = call_.run({.method = "GET",
                                                 .url = address,
                                                 .body = QByteArray(),
                                                 .refreshStatuses = {401},
                                                 .firstSuccessStatus = 200,
                                                 .lastSuccessStatus = 200,
                                                 .failurePrefix = QStringLiteral("sync state failed with HTTP "),
                                                 .errorAddress = stateUri_.adjusted(QUrl::RemoveQuery),
                                                 .timeoutPrefix = QStringLiteral("sync state request timed out after "),
                                                 .answerName = QStringLiteral("sync state")});
    const QByteArray body = co_await std::move(calling);
    co_return SyncStateBootstrapResponse::fromJson(sync_wire::parseBody(body));
}

} // namespace quillory
