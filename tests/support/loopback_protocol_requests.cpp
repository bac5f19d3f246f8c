/*
 * Compares a request under "/api/" with a table of the protocol's routes and words the first
 * deviation as a sentence. The route is found by path and method, then its headers, query and body
 * are checked in that order. Bodies are described by shapes, lists of keys in written order, which
 * two mutually recursive functions walk alongside the parsed JSON. The shapes and the table are
 * function statics that point at one another, so they are built on first use and stay in place. A
 * request that fits, or whose path is not in the table, yields no problem.
 */
#include "support/loopback_protocol_requests.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace quillory::testing {
namespace {

using Json = nlohmann::ordered_json;

enum class Kind { string, integer, boolean, object, array };

// Declared ahead because a Shape is made of keys and a Key may point to a Shape.
struct Key;
// An object's keys in the order in which they are written.
using Shape = std::vector<Key>;

// `nullable` and `onlyWhenPresent` are independent: {"baseRowVersion", Kind::integer, true} must
// be there but may be null, while {"locale", Kind::string, false, true} may be left out but not be
// null. The shapes below fill these fields by position, so their order matters.
struct Key {
    const char* name;
    Kind kind;
    bool nullable = false;
    // Left out when the client has no value for it; otherwise every key is always written.
    bool onlyWhenPresent = false;
    // The keys of an object value, or of each object in an array value; none: any object.
    const Shape* shape = nullptr;
    // The texts a string may hold; empty: any text.
    std::vector<const char*> oneOf = {};
};

// The sync protocol sends "accept" on every request and "content-type" on a POST; the account
// protocol sends both on every request, GET included.
enum class Protocol { sync, account };
// `required` means that the header is allowed and its form is checked; a request without it still
// passes here. `never` makes its presence a problem.
enum class Bearer { never, required };

// The shape is pointed to, not owned, so it must live as long as the table.
struct Route {
    Protocol protocol;
    const char* method;
    // Under "/api/"; a "*" segment stands for one segment of any text (a restore's id).
    const char* path;
    Bearer bearer;
    // None: the request has no body.
    const Shape* body;
    // The query parameters it may carry.
    std::vector<const char*> query = {};
};

// Describes one element of the "mutations" lists of both push and baseline, so a change here
// alters what both accept. The order of the entries is itself checked. "changedFields" has no
// shape of its own, so its contents go unchecked.
const Shape& mutationShape()
{
    static const Shape shape = {
        {"clientMutationId", Kind::string},
        {"accountId", Kind::string},
        {"deviceId", Kind::string},
        {"entityType",
         Kind::string,
         false,
         false,
         nullptr,
         {"project", "conversation", "dialog", "dialogVersion", "tag", "dialogTagLink", "snippet", "attachment"}},
        {"entityId", Kind::string},
        {"operation",
         Kind::string,
         false,
         false,
         nullptr,
         {"create", "update", "deleteEntity", "upsert", "addLink", "removeLink", "createDialogVersion",
          "setDirectConversationStatus"}},
        {"changedFields", Kind::object},
        {"baseRowVersion", Kind::integer, true},
        {"dependencyMutationId", Kind::string, true},
        {"localEnqueueSeq", Kind::integer},
    };
    return shape;
}

// Serves twice: as the whole body of "legal/acceptance" and as the nested "legalAcceptance" object
// of a registration. The five version and hash keys must be there, the last three may be left out.
const Shape& legalAcceptanceShape()
{
    static const Shape shape = {
        {"termsVersion", Kind::string},          {"privacyVersion", Kind::string},
        {"termsDocumentHash", Kind::string},     {"privacyDocumentHash", Kind::string},
        {"acceptanceTextHash", Kind::string},    {"appVersion", Kind::string, false, true},
        {"platform", Kind::string, false, true}, {"locale", Kind::string, false, true},
    };
    return shape;
}

const std::vector<Route>& routes()
{
    // The shapes are set up before the table, which stores their addresses; a shape local to the
    // function but not static would leave the table pointing at nothing.
    static const Shape push = {{"syncProtocolVersion", Kind::integer},
                               {"syncGenerationId", Kind::string},
                               {"mutations", Kind::array, false, false, &mutationShape()}};
    static const Shape pull = {{"afterCommitId", Kind::integer},
                               {"limit", Kind::integer},
                               {"syncProtocolVersion", Kind::integer},
                               {"syncGenerationId", Kind::string, false, true}};
    static const Shape restoreStart = {{"clientRestoreId", Kind::string},
                                       {"deviceId", Kind::string},
                                       {"expectedCounts", Kind::object},
                                       {"backupFingerprint", Kind::string, true},
                                       {"backupCreatedAt", Kind::string, true}};
    static const Shape baseline = {{"syncGenerationId", Kind::string},
                                   {"deviceId", Kind::string},
                                   {"mutations", Kind::array, false, false, &mutationShape()}};
    static const Shape restoreComplete = {{"syncGenerationId", Kind::string}, {"deviceId", Kind::string}};

    static const Shape signIn = {{"email", Kind::string},
                                 {"password", Kind::string},
                                 {"clientDeviceId", Kind::string},
                                 {"platform", Kind::string, false, false, nullptr, {"MACOS"}}};
    // Starts from a copy of the sign-in keys, so it must come after `signIn`, and a key added
    // there is demanded here too. The two added keys may be left out but, when sent, follow
    // "platform" in this order.
    static const Shape registration = [] {
        Shape shape = signIn;
        shape.push_back({"displayName", Kind::string, false, true});
        shape.push_back({"legalAcceptance", Kind::object, false, true, &legalAcceptanceShape()});
        return shape;
    }();
    static const Shape refreshToken = {{"refreshToken", Kind::string}};
    static const Shape email = {{"email", Kind::string}};
    static const Shape emailCode = {{"email", Kind::string}, {"code", Kind::string}};
    static const Shape passwordReset = {{"email", Kind::string}, {"code", Kind::string}, {"newPassword", Kind::string}};
    static const Shape deletion = {{"platform", Kind::string, false, true}, {"locale", Kind::string, false, true}};

    // Only "sync/state" names a query parameter; on the other routes a parameter of any name is a
    // problem. A null body means that the request must come without one.
    static const std::vector<Route> table = {
        {Protocol::sync, "POST", "sync/push", Bearer::required, &push},
        {Protocol::sync, "POST", "sync/pull", Bearer::required, &pull},
        {Protocol::sync, "GET", "sync/state", Bearer::required, nullptr, {"clientGenerationId"}},
        {Protocol::sync, "POST", "sync/restore-reset/start", Bearer::required, &restoreStart},
        {Protocol::sync, "POST", "sync/restore-reset/*/baseline", Bearer::required, &baseline},
        {Protocol::sync, "POST", "sync/restore-reset/*/complete", Bearer::required, &restoreComplete},
        {Protocol::account, "POST", "auth/register", Bearer::never, &registration},
        {Protocol::account, "POST", "auth/login", Bearer::never, &signIn},
        {Protocol::account, "POST", "auth/refresh", Bearer::never, &refreshToken},
        {Protocol::account, "POST", "auth/logout", Bearer::never, &refreshToken},
        {Protocol::account, "POST", "auth/email-verification/confirm", Bearer::never, &emailCode},
        {Protocol::account, "POST", "auth/email-verification/resend", Bearer::never, &email},
        {Protocol::account, "POST", "auth/password-reset/request", Bearer::never, &email},
        {Protocol::account, "POST", "auth/password-reset/confirm", Bearer::never, &passwordReset},
        {Protocol::account, "GET", "legal/status", Bearer::required, nullptr},
        {Protocol::account, "POST", "legal/acceptance", Bearer::required, &legalAcceptanceShape()},
        {Protocol::account, "POST", "account/deletion-requests", Bearer::required, &deletion},
    };
    return table;
}

bool pathMatches(const char* pattern, const QByteArray& path)
{
    const QList<QByteArray> wanted = QByteArray(pattern).split('/');
    const QList<QByteArray> given = path.split('/');
    if (wanted.size() != given.size()) {
        return false;
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // A fixed segment must be equal byte for byte, still percent-encoded; a "*" only asks for
        // some text.
        if (wanted[i] != "*" ? wanted[i] != given[i] : given[i].isEmpty()) {
            return false;
        }
    }
    return true;
}

QString quoted(const std::string& key)
{
    return QLatin1Char('"') + QString::fromStdString(key) + QLatin1Char('"');
}

// Worded with the article, to follow " must be " in the messages of checkValue().
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::string:
        return "a string";
    case Kind::integer:
        return "an integer";
    case Kind::boolean:
        return "a boolean";
    case Kind::object:
        return "an object";
    case Kind::array:
        return "a list";
    }
    return "";
}

// An integer may be signed or unsigned, but a number written with a fraction, such as 1.0, is
// parsed as floating point and does not count.
bool hasKind(const Json& value, Kind kind)
{
    switch (kind) {
    case Kind::string:
        return value.is_string();
    case Kind::integer:
        return value.is_number_integer();
    case Kind::boolean:
        return value.is_boolean();
    case Kind::object:
        return value.is_object();
    case Kind::array:
        return value.is_array();
    }
    return false;
}

// Declared ahead because checkValue() descends into objects through it, and it calls checkValue()
// for each key.
std::optional<QString> checkObject(const Json& object, const Shape& shape, const QString& where);

// Goes from the coarse to the fine: null, then kind, then the permitted texts, then the nested
// keys. Each step relies on the one before, as reading a text from a value of another kind would
// throw. `where` is the label that opens the message.
std::optional<QString> checkValue(const Json& value, const Key& key, const QString& where)
{
    // Null is settled first because it has no kind of its own. A null "baseRowVersion" passes,
    // while a null "limit" gives: "limit" must be an integer, not null.
    if (value.is_null()) {
        return key.nullable ? std::nullopt
                            : std::optional(where + QStringLiteral(" must be ") + kindName(key.kind) +
                                            QStringLiteral(", not null"));
    }
    if (!hasKind(value, key.kind)) {
        return where + QStringLiteral(" must be ") + kindName(key.kind) +
               (key.nullable ? QStringLiteral(" or null") : QString());
    }
    // Permitted texts are given only for string keys, and the kind check has passed by now, so the
    // value can be read as text.
    if (!key.oneOf.empty() && std::none_of(key.oneOf.begin(), key.oneOf.end(), [&value](const char* allowed) {
            return value.get<std::string>() == allowed;
        })) {
        return where + QStringLiteral(" holds ") + QString::fromStdString(value.dump()) +
               QStringLiteral(", which the protocol does not name");
    }
    // Without a shape the kind is enough: an object such as "expectedCounts" may hold any keys.
    if (key.shape == nullptr) {
        return std::nullopt;
    }
    if (key.kind == Kind::object) {
        return checkObject(value, *key.shape, where);
    }
    // What is left is a list whose elements share one shape. An empty list passes, and the first
    // bad element ends the check. Its index goes into the label, so a gap in the first mutation
    // reads: "mutations"[0].entityId is missing.
    for (std::size_t index = 0; index < value.size(); ++index) {
        const QString element = where + QStringLiteral("[%1]").arg(index);
        if (!value[index].is_object()) {
            return element + QStringLiteral(" must be an object");
        }
        if (std::optional<QString> problem = checkObject(value[index], *key.shape, element)) {
            return problem;
        }
    }
    return std::nullopt;
}

// Keys in the shape's order: one that is always written may not be missing, one written only when
// present may be, and no other key may appear.
std::optional<QString> checkObject(const Json& object, const Shape& shape, const QString& where)
{
    // An empty `where` is the body itself, whose keys are put in quotes; deeper keys follow their
    // parent's label and a dot.
    const QString prefix = where.isEmpty() ? QString() : where + QLatin1Char('.');
    const auto label = [&](const std::string& key) {
        return prefix.isEmpty() ? quoted(key) : prefix + QString::fromStdString(key);
    };
    // `next` is the first key of the shape not yet passed. It only moves forward, which is how the
    // order is enforced in one walk. This needs the object to keep its keys as they were sent, as
    // ordered_json does; a sorting JSON type would make the check meaningless.
    auto next = shape.begin();
    for (auto item = object.begin(); item != object.end(); ++item) {
        const auto found = std::find_if(next, shape.end(), [&](const Key& key) { return item.key() == key.name; });
        if (found == shape.end()) {
            // The key is not among those still to come. If it lies behind `next` it is known but
            // late: "platform" followed by "appVersion" in a legal acceptance ends here, since
            // "appVersion" was skipped as optional.
            const bool earlier =
                std::any_of(shape.begin(), next, [&](const Key& key) { return item.key() == key.name; });
            return earlier ? label(item.key()) + QStringLiteral(" comes out of the protocol's order")
                           : label(item.key()) + QStringLiteral(" is not a key of this request");
        }
        // Keys jumped over must be optional ones. A pull that starts with "limit" is told that
        // "afterCommitId" is missing before "limit", even if it comes later in the body.
        for (auto skipped = next; skipped != found; ++skipped) {
            if (!skipped->onlyWhenPresent) {
                return label(skipped->name) + QStringLiteral(" is missing before ") + label(item.key());
            }
        }
        if (std::optional<QString> problem = checkValue(item.value(), *found, label(item.key()))) {
            return problem;
        }
        // Stepping past the match uses the key up.
        next = found + 1;
    }
    // The body has ended, so what remains of the shape must be optional. A pull without its last
    // key, "syncGenerationId", passes; one without "syncProtocolVersion" as well does not.
    for (; next != shape.end(); ++next) {
        if (!next->onlyWhenPresent) {
            return label(next->name) + QStringLiteral(" is missing");
        }
    }
    return std::nullopt;
}

std::optional<QString> checkHeaders(const Route& route, const LoopbackHttpServer::Request& request)
{
    // The comparison is exact, so a value with a parameter after it, such as a charset, is a
    // problem too. The same holds for "content-type" below.
    if (request.header("accept") != "application/json") {
        return QStringLiteral("the \"accept\" header must be application/json");
    }
    const bool contentType = route.protocol == Protocol::account || request.method == "POST";
    if (contentType && request.header("content-type") != "application/json") {
        return QStringLiteral("the \"content-type\" header must be application/json");
    }
    // Reached with a header only for a sync request that is not a POST.
    if (!contentType && !request.header("content-type").isEmpty()) {
        return QStringLiteral("a request without a body carries no \"content-type\" header");
    }
    // Without a token a request goes without the header, and the service refuses it as such; the
    // sync protocol sends even a blank token, the account protocol only one that is not blank.
    const QByteArray authorization = request.header("authorization");
    if (authorization.isEmpty()) {
        return std::nullopt;
    }
    if (route.bearer == Bearer::never) {
        return QStringLiteral("this request carries no \"authorization\" header");
    }
    // 7 is the length of "Bearer " with its space. The prefix itself is tested on the next line,
    // so the cut does not depend on it being right.
    const bool blankToken = authorization.mid(7).trimmed().isEmpty();
    if (!authorization.startsWith("Bearer ") || (route.protocol == Protocol::account && blankToken)) {
        return QStringLiteral("the \"authorization\" header must be \"Bearer \" and the access token");
    }
    return std::nullopt;
}

// Judges only what was sent: a parameter that the route names but the request leaves out is no
// problem. A named one must carry more than blanks.
std::optional<QString> checkQuery(const Route& route, const LoopbackHttpServer::Request& request)
{
    const QUrlQuery query(QString::fromUtf8(request.query()));
    for (const auto& [name, value] : query.queryItems()) {
        const std::string key = name.toStdString();
        if (std::none_of(route.query.begin(), route.query.end(), [&](const char* allowed) { return key == allowed; })) {
            return QStringLiteral("the query parameter ") + quoted(key) + QStringLiteral(" is not the protocol's");
        }
        if (value.trimmed().isEmpty()) {
            return QStringLiteral("the query parameter ") + quoted(key) + QStringLiteral(" is sent empty");
        }
    }
    return std::nullopt;
}

std::optional<QString> checkBody(const Route& route, const LoopbackHttpServer::Request& request)
{
    // For a route without a body even a lone blank or "{}" is a problem, since the raw bytes are
    // looked at and not parsed.
    if (route.body == nullptr) {
        return request.body.isEmpty() ? std::nullopt : std::optional(QStringLiteral("this request has no body"));
    }
    // The last argument turns exceptions off, so text that is not JSON, an empty body included,
    // comes back as a discarded value and is reported like a list or a bare number.
    const Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return QStringLiteral("the body must be one JSON object");
    }
    return checkObject(body, *route.body, QString());
}

} // namespace

// Gives one sentence for the first problem, or none. Paths outside "/api/" are not judged at all.
std::optional<QString> LoopbackProtocolRequests::problemWith(const LoopbackHttpServer::Request& request)
{
    const QByteArray path = request.path();
    if (!path.startsWith("/api/")) {
        return std::nullopt;
    }
    // Drops "/api/", five characters, as the table's paths are written without it.
    const QByteArray relative = path.mid(5);
    // Remembers a route that fits the path but not the method. The search goes on, because another
    // route might take the same path with the request's method; only if none does is this one used
    // for the message.
    const Route* sameAddress = nullptr;
    for (const Route& route : routes()) {
        if (!pathMatches(route.path, relative)) {
            continue;
        }
        if (request.method != route.method) {
            sameAddress = &route;
            continue;
        }
        // The three checks share one signature, so they can run from a list. Its order decides
        // which problem is named when there are several: headers, then query, then body.
        for (const auto check : {&checkHeaders, &checkQuery, &checkBody}) {
            if (std::optional<QString> problem = check(route, request)) {
                // Puts the route before the problem and a full stop after it, as in: POST
                // /api/sync/pull: "limit" is missing before "syncProtocolVersion".
                return QString::fromLatin1(route.method) + QLatin1Char(' ') + QString::fromLatin1(path) +
                       QStringLiteral(": ") + *problem + QLatin1Char('.');
            }
        }
        return std::nullopt;
    }
    if (sameAddress != nullptr) {
        // For a GET to the push route this reads: /api/sync/push is sent with POST, not GET.
        return QString::fromLatin1(path) + QStringLiteral(" is sent with ") + QString::fromLatin1(sameAddress->method) +
               QStringLiteral(", not ") + QString::fromLatin1(request.method) + QLatin1Char('.');
    }
    // A path under "/api/" that the table does not list is no problem here, so a new route goes
    // unchecked until it is added to routes().
    return std::nullopt;
}

} // namespace quillory::testing
