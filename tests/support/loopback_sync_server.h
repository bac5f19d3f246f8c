#pragma once

#include "core/utils/clock.h"
#include "support/loopback_account_directory.h"
#include "support/loopback_http_server.h"
#include "support/loopback_sync_library.h"

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace quillory::testing {

// A sync and account service on 127.0.0.1 that speaks the program's protocols, kept in memory:
// accounts with e-mail verification and rotating tokens, legal acceptance, account deletion
// requests, and per account one cloud library (generation, row versions, change feed, push
// results, restore/reset). Every request is recorded by the HTTP server underneath, which can also
// be told to fail a request (status, body, delay or no answer) through http().addFault(). A request
// that differs from the protocols' own description (LoopbackProtocolRequests) is answered 400
// "request_does_not_match_protocol" with a sentence that names the difference.
//
// Addresses: "/api/sync/push", "/api/sync/pull", "/api/sync/state", "/api/sync/restore-reset/…",
// "/api/auth/…", "/api/legal/…" and "/api/account/deletion-requests".
class LoopbackSyncServer final : public QObject {
    Q_OBJECT

public:
    explicit LoopbackSyncServer(quint16 port = 0, const Clock& clock = SystemClock::shared());
    ~LoopbackSyncServer() override;

    bool listening() const { return http_.listening(); }
    QUrl pushUrl() const { return http_.url(QStringLiteral("/api/sync/push")); }
    QUrl pullUrl() const { return http_.url(QStringLiteral("/api/sync/pull")); }
    QUrl stateUrl() const { return http_.url(QStringLiteral("/api/sync/state")); }
    QUrl restoreResetStartUrl() const { return http_.url(QStringLiteral("/api/sync/restore-reset/start")); }
    // "/api/" followed by `path`, e.g. "auth/login".
    QUrl apiUrl(const QString& path) const { return http_.url(QStringLiteral("/api/") + path); }

    LoopbackHttpServer& http() { return http_; }
    const LoopbackHttpServer& http() const { return http_; }
    const LoopbackAccountDirectory& accounts() const { return accounts_; }
    // The account's cloud library, once it has synchronised.
    const LoopbackSyncLibrary* library(const QString& accountId) const;
    // The code sent by "e-mail" to a registered address.
    QString verificationCodeFor(const QString& email) const;
    QString passwordResetCodeFor(const QString& email) const;
    // Fault modes of the service.
    // A revoked token: every access token handed out so far is refused with 401 although its
    // holder thinks it unexpired; a refresh gets a working one.
    void revokeAccessTokens() { accounts_.revokeAccessTokens(); }
    // While set, every access token is refused, freshly refreshed ones too (a session the service
    // revoked while its refresh token still works).
    void setRefusingAccessTokens(bool refusing) { accounts_.setRefusingAccessTokens(refusing); }
    // An oversized answer: the next answer to `path` (the service's own) is padded with blanks to
    // `bytes`, streamed so the server holds none of it; with `announcesLength` false its head
    // names no length.
    void answerOversized(const QByteArray& path, qint64 bytes, bool announcesLength = true);
    // A page deleting everything: every entity of the account's cloud library is deleted at once,
    // as by another device, so that the next pull brings a tombstone for each.
    void deleteEverything(const QString& accountId);

    // Called with each message a real service would send by e-mail (the local tool prints them).
    void setMailHandler(std::function<void(const QString& email, const QString& message)> handler)
    {
        mail_ = std::move(handler);
    }

private:
    using Json = nlohmann::ordered_json;

    struct Oversized {
        qint64 bytes = 0;
        bool announcesLength = true;
    };

    LoopbackHttpServer::Response handle(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Response handleAccount(const QByteArray& path, const Json& body,
                                               const LoopbackHttpServer::Request& request);
    LoopbackHttpServer::Response handleSync(const QByteArray& path, const Json& body,
                                            const LoopbackHttpServer::Request& request);
    LoopbackSyncLibrary& libraryFor(const QString& accountId);
    QString nextId(const char* prefix);

    static LoopbackHttpServer::Response respond(int status, const Json& body);
    static LoopbackHttpServer::Response syncError(int status, const char* code, const Json& extra = Json::object());

    const Clock& clock_;
    LoopbackHttpServer http_;
    LoopbackAccountDirectory accounts_;
    QHash<QString, std::shared_ptr<LoopbackSyncLibrary>> libraries_;
    // The counts each restore's baseline must reach before it may complete.
    QHash<QString, Json> restoreExpectations_;
    std::function<void(const QString&, const QString&)> mail_;
    QHash<QByteArray, Oversized> oversized_;
    qint64 sequence_ = 0;
};

} // namespace quillory::testing
