/*
 * Routes each HTTP request to the account directory or to the signed-in account's cloud library
 * and turns the outcome into a JSON response. handle() first checks the request against the
 * protocol table, then lets answer() parse the body and choose between handleAccount() and
 * handleSync(), and last pads the response if an oversized one was asked for. Sync requests pass
 * the account checks before a library is touched, and pushes and pulls also pass the version,
 * restore and generation checks. Libraries are created on first use, and their generation and
 * restore ids come from one counter.
 */
#include "support/loopback_sync_server.h"

#include "support/loopback_json_fields.h"
#include "support/loopback_protocol_requests.h"

#include <QUrlQuery>

#include <algorithm>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;
using Response = LoopbackHttpServer::Response;

// A count that is not given reads as 0, so a restore isn't held back by a kind it named no number
// for.
qint64 visibleCount(const Json& counts, const char* key)
{
    return integerField(counts, key).value_or(0);
}

} // namespace

// The clock is held by reference and must outlive the server. The handler is set in the body, not
// passed to `http_`, because it uses the accounts and libraries, which are constructed after
// `http_`.
LoopbackSyncServer::LoopbackSyncServer(quint16 port, const Clock& clock)
    : clock_(clock)
    , http_({}, port)
    , accounts_([this] { return clock_.nowMs(); })
{
    http_.setHandler([this](const LoopbackHttpServer::Request& request) { return handle(request); });
}

LoopbackSyncServer::~LoopbackSyncServer() = default;

// One counter serves every prefix and account, so a number is not used twice: after "gen-1" the
// next restore may be "restore-2".
QString LoopbackSyncServer::nextId(const char* prefix)
{
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(++sequence_);
}

// Unlike libraryFor(), this doesn't create a library, so a test can tell an account that has not
// synchronised (null) from one whose library is empty.
const LoopbackSyncLibrary* LoopbackSyncServer::library(const QString& accountId) const
{
    const auto found = libraries_.constFind(accountId);
    return found == libraries_.cend() ? nullptr : found->get();
}

// The hash holds pointers, so the returned reference stays valid when another account's library is
// added and the hash grows.
LoopbackSyncLibrary& LoopbackSyncServer::libraryFor(const QString& accountId)
{
    auto found = libraries_.find(accountId);
    if (found == libraries_.end()) {
        found = libraries_.insert(accountId, std::make_shared<LoopbackSyncLibrary>(nextId("gen")));
    }
    return **found;
}

QString LoopbackSyncServer::verificationCodeFor(const QString& email) const
{
    const LoopbackAccountDirectory::Account* account = accounts_.accountByEmail(email);
    return account ? account->verificationCode : QString();
}

// Empty both for an unknown address and for an account with no reset code; handleAccount() relies
// on this to decide whether there is a message to send.
QString LoopbackSyncServer::passwordResetCodeFor(const QString& email) const
{
    const LoopbackAccountDirectory::Account* account = accounts_.accountByEmail(email);
    return account && account->passwordResetCode ? *account->passwordResetCode : QString();
}

Response LoopbackSyncServer::respond(int status, const Json& body)
{
    return LoopbackHttpServer::json(QByteArray::fromStdString(body.dump()), status);
}

// The extra keys are written after the code, so an "errorCode" among them would replace it.
Response LoopbackSyncServer::syncError(int status, const char* code, const Json& extra)
{
    Json body = Json::object();
    body["errorCode"] = code;
    for (auto item = extra.begin(); item != extra.end(); ++item) {
        body[item.key()] = item.value();
    }
    return respond(status, body);
}

// Kept until a request to exactly this path is answered. A second call for the same path before
// then replaces the first instead of queueing behind it.
void LoopbackSyncServer::answerOversized(const QByteArray& path, qint64 bytes, bool announcesLength)
{
    oversized_.insert(path, Oversized{bytes, announcesLength});
}

void LoopbackSyncServer::deleteEverything(const QString& accountId)
{
    libraryFor(accountId).deleteEverything(clock_.nowMs(), QStringLiteral("device-that-deleted-everything"));
}

Response LoopbackSyncServer::handle(const LoopbackHttpServer::Request& request)
{
    // Comes ahead of routing, so a request that differs from the protocol changes no state. It
    // also returns before the padding step, which leaves an oversized answer waiting for the next
    // well-formed request.
    if (const std::optional<QString> problem = LoopbackProtocolRequests::problemWith(request)) {
        // Read by both protocols' error bodies, so the sentence reaches the failing test.
        Json extra = Json::object();
        extra["errorMessage"] = problem->toStdString();
        extra["message"] = problem->toStdString();
        return syncError(400, "request_does_not_match_protocol", extra);
    }
    Response response = answer(request);
    if (const auto oversized = oversized_.constFind(request.path()); oversized != oversized_.cend()) {
        // Blanks before the body's last character (its closing brace) keep it the same JSON.
        response.paddingAt = std::max<qsizetype>(0, response.body.size() - 1);
        // A 20-byte body that should reach 1000 bytes gets 980 blanks at offset 19. A body already
        // longer than that gets none, since the result is held at 0.
        response.paddingBytes = std::max<qint64>(0, oversized->bytes - response.body.size());
        response.announcesLength = oversized->announcesLength;
        // One answer only: the entry goes once it has been used.
        oversized_.erase(oversized);
    }
    return response;
}

Response LoopbackSyncServer::answer(const LoopbackHttpServer::Request& request)
{
    const QByteArray path = request.path();
    Json body = Json::object();
    // No body counts as an empty object, so the handlers can look up keys without a special case
    // for GET.
    if (!request.body.isEmpty()) {
        // Exceptions are turned off in the parser; malformed text comes back as a discarded value
        // and is answered with 400 below.
        body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            return syncError(400, "invalid_request");
        }
    }
    // Must be tested before "/api/", which matches these paths too. The handlers get the path
    // without its prefix: "/api/sync/push" becomes "push".
    if (path.startsWith("/api/sync/")) {
        return handleSync(path.mid(10), body, request);
    }
    if (path.startsWith("/api/")) {
        return handleAccount(path.mid(5), body, request);
    }
    return respond(404, Json::object());
}

// The routes up to the password reset work without an access token, as their callers may have
// none; the token is looked up only after them.
Response LoopbackSyncServer::handleAccount(const QByteArray& path, const Json& body,
                                           const LoopbackHttpServer::Request& request)
{
    using Answer = LoopbackAccountDirectory::Answer;
    const auto toResponse = [](const Answer& answer) { return respond(answer.status, answer.body); };
    const bool post = request.method == "POST";
    if (post && path == "auth/register") {
        const Answer answer = accounts_.registerAccount(body);
        // Mail goes out only for a successful answer, and the handler gets the address trimmed and
        // in lower case, whatever way it was typed.
        if (answer.status < 300 && mail_) {
            mail_(textField(body, "email").trimmed().toLower(),
                  QStringLiteral("verification code %1").arg(verificationCodeFor(textField(body, "email"))));
        }
        return toResponse(answer);
    }
    if (post && path == "auth/login") {
        return toResponse(accounts_.login(body));
    }
    if (post && path == "auth/refresh") {
        return toResponse(accounts_.refresh(body));
    }
    if (post && path == "auth/logout") {
        return toResponse(accounts_.logout(body));
    }
    if (post && path == "auth/email-verification/confirm") {
        return toResponse(accounts_.confirmEmailVerification(body));
    }
    if (post && path == "auth/email-verification/resend") {
        const Answer answer = accounts_.resendEmailVerification(body);
        if (answer.status < 300 && mail_) {
            mail_(textField(body, "email").trimmed().toLower(),
                  QStringLiteral("verification code %1").arg(verificationCodeFor(textField(body, "email"))));
        }
        return toResponse(answer);
    }
    if (post && path == "auth/password-reset/request") {
        const Answer answer = accounts_.requestPasswordReset(body);
        // Here the existence of a code decides, not the answer's status, so a request for an
        // unknown address is answered without any message being sent.
        if (const QString code = passwordResetCodeFor(textField(body, "email")); !code.isEmpty() && mail_) {
            mail_(textField(body, "email").trimmed().toLower(), QStringLiteral("password reset code %1").arg(code));
        }
        return toResponse(answer);
    }
    if (post && path == "auth/password-reset/confirm") {
        return toResponse(accounts_.confirmPasswordReset(body));
    }
    const std::optional<QString> account = accounts_.accountForAccessToken(request.header("authorization"));
    const bool signedInRoute =
        path == "legal/status" || path == "legal/acceptance" || path == "account/deletion-requests";
    // The routes below dereference `account` and depend on this check. It looks at the path alone,
    // so a wrong method on one of these routes gets 401 without a valid token and 404 with one.
    if (signedInRoute && !account) {
        return toResponse(LoopbackAccountDirectory::error(401, QStringLiteral("invalid_token")));
    }
    if (request.method == "GET" && path == "legal/status") {
        return toResponse(accounts_.legalStatus(*account));
    }
    if (post && path == "legal/acceptance") {
        return toResponse(accounts_.acceptLegalDocuments(*account, body));
    }
    if (post && path == "account/deletion-requests") {
        return toResponse(accounts_.requestAccountDeletion(*account, body));
    }
    return respond(404, Json::object());
}

// The order of the checks decides which error a client sees when several apply: token (401),
// deletion request (423), legal acceptance (428), and for push and pull then protocol version
// (426), running restore (409) and generation (409).
Response LoopbackSyncServer::handleSync(const QByteArray& path, const Json& body,
                                        const LoopbackHttpServer::Request& request)
{
    const std::optional<QString> accountId = accounts_.accountForAccessToken(request.header("authorization"));
    if (!accountId) {
        Json unauthorized = Json::object();
        unauthorized["error"] = "invalid_token";
        return respond(401, unauthorized);
    }
    const LoopbackAccountDirectory::Account* account = accounts_.accountById(*accountId);
    if (account && account->deletionRequestId) {
        return syncError(423, "account_deletion_requested");
    }
    if (!accounts_.hasAcceptedLegalDocuments(*accountId)) {
        return syncError(428, "legal_acceptance_required");
    }
    // First point at which a library can come into being through a request; an account turned away
    // above still has none.
    LoopbackSyncLibrary& library = libraryFor(*accountId);
    const qint64 now = clock_.nowMs();

    if (request.method == "GET" && path == "state") {
        const QUrlQuery query(QString::fromUtf8(request.query()));
        const QString client = query.queryItemValue(QStringLiteral("clientGenerationId"), QUrl::FullyDecoded);
        // A missing and an empty generation id are treated alike, as a client that has no
        // generation yet.
        return respond(200, library.state(client.isEmpty() ? std::nullopt : std::optional<QString>(client)));
    }
    const bool post = request.method == "POST";
    if (post && (path == "push" || path == "pull")) {
        // A missing version compares unequal to 2 as well, so a client that names none is also
        // told to update.
        if (integerField(body, "syncProtocolVersion") != 2) {
            Json extra = Json::object();
            extra["requiredAction"] = "client_update_required";
            return syncError(426, "client_update_required", extra);
        }
        // Completing the restore replaces the active generation, so a push accepted now would be
        // lost with it.
        if (library.restoreInProgress()) {
            Json extra = Json::object();
            extra["requiredAction"] = "wait_or_reset";
            extra["restoreId"] = library.restore()->restoreId.toStdString();
            return syncError(409, "restore_in_progress", extra);
        }
        // A client on an old generation must not mix its row versions and commit position with
        // those of the current one. The answer names the current generation, and the code tells a
        // client that sent none from one that sent another.
        const QString generation = textField(body, "syncGenerationId");
        if (generation != library.active().id) {
            Json extra = Json::object();
            extra["currentGenerationId"] = library.active().id.toStdString();
            extra["requiredAction"] = "reset_local_library";
            return syncError(409, generation.isEmpty() ? "sync_generation_required" : "sync_generation_mismatch",
                             extra);
        }
        if (path == "push") {
            const auto mutations = body.find("mutations");
            if (mutations == body.end() || !mutations->is_array()) {
                return syncError(400, "invalid_request");
            }
            Json answer = Json::object();
            answer["results"] = library.push(*mutations, now);
            return respond(200, answer);
        }
        // Without a limit a page holds 200 changes; 0 becomes 1 and 5000 becomes 1000. The lower
        // bound matters to pull(), which could not advance with a limit of 0.
        const qint64 limit = std::clamp<qint64>(integerField(body, "limit").value_or(200), 1, 1000);
        // Commit ids start at 1, so the default of 0 brings the feed from its beginning.
        return respond(200, library.pull(integerField(body, "afterCommitId").value_or(0), limit));
    }
    if (post && path == "restore-reset/start") {
        const QString clientRestoreId = textField(body, "clientRestoreId");
        if (clientRestoreId.trimmed().isEmpty()) {
            return syncError(400, "invalid_request");
        }
        // Both new ids are drawn before the call, so starting the same restore over uses up two
        // numbers although the restore keeps its first ids. The answer therefore reads them from
        // the returned restore.
        const LoopbackSyncLibrary::Restore& restore =
            library.startRestore(clientRestoreId, textField(body, "deviceId"), nextId("restore"), nextId("gen"));
        Json answer = Json::object();
        answer["restoreId"] = restore.restoreId.toStdString();
        answer["syncGenerationId"] = restore.next.id.toStdString();
        answer["status"] = "IN_PROGRESS";
        answer["baselineUploadRequired"] = true;
        // Stored under the restore's own id, so starting it over replaces the counts of the
        // earlier attempt.
        restoreExpectations_[restore.restoreId] = body.contains("expectedCounts") ? body["expectedCounts"] : Json();
        return respond(200, answer);
    }
    // Has to stay below the start route, whose path has the same prefix.
    // "restore-reset/restore-2/baseline" splits into three segments: the prefix, the restore id
    // and the action.
    if (post && path.startsWith("restore-reset/")) {
        const QList<QByteArray> segments = path.split('/');
        if (segments.size() != 3) {
            return respond(404, Json::object());
        }
        const QString restoreId = QUrl::fromPercentEncoding(segments[1]);
        LoopbackSyncLibrary::Restore* restore = library.restoreWithId(restoreId);
        // A completed restore is closed: another chunk, or a second "complete", gets 404 and can't
        // alter what has become the active library.
        if (!restore || restore->completed) {
            return syncError(404, "restore_not_found");
        }
        if (textField(body, "syncGenerationId") != restore->next.id) {
            Json extra = Json::object();
            extra["currentGenerationId"] = restore->next.id.toStdString();
            return syncError(409, "sync_generation_mismatch", extra);
        }
        if (segments[2] == "baseline") {
            const auto mutations = body.find("mutations");
            Json answer = Json::object();
            // The baseline goes into the restore's generation by the same code as a push, so a
            // chunk sent again is recognised by its mutation ids and not stored twice. The active
            // library stays untouched meanwhile.
            answer["results"] =
                library.applyMutations(restore->next, mutations == body.end() ? Json::array() : *mutations, now);
            return respond(200, answer);
        }
        if (segments[2] == "complete") {
            const Json expected = restoreExpectations_.value(restoreId);
            const Json uploaded = LoopbackSyncLibrary::visibleCounts(restore->next);
            for (const char* key : {"projects", "conversations", "dialogs", "snippets"}) {
                // Only a shortfall is refused: with 12 dialogs expected, 11 uploaded fail and 13
                // pass. The restore stays in progress after the refusal, so the client can send
                // the rest and complete it again.
                if (visibleCount(uploaded, key) < visibleCount(expected, key)) {
                    return syncError(409, "restore_baseline_incomplete");
                }
            }
            const QString generation = restore->next.id;
            library.completeRestore();
            Json answer = Json::object();
            answer["status"] = "COMPLETED";
            answer["syncGenerationId"] = generation.toStdString();
            return respond(200, answer);
        }
    }
    // Also reached by an unknown restore action and by a known path sent with the wrong method.
    return respond(404, Json::object());
}

} // namespace quillory::testing
