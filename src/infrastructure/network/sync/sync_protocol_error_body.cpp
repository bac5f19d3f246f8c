/*
 * Turns a failed answer's body into a typed sync exception. The body is parsed and reduced to its
 * trimmed strings; the code and action are then compared in lower case, in two cases together with
 * the HTTP status, and the first match is returned as an exception pointer. Codes and actions can
 * match more than one test, so the order of the tests decides the type.
 */
#include "infrastructure/network/sync/sync_protocol_error_body.h"

#include "infrastructure/network/sync/sync_auth_context_mismatch_exception.h"
#include "infrastructure/network/sync/sync_client_update_required_exception.h"
#include "infrastructure/network/sync/sync_generation_mismatch_exception.h"
#include "infrastructure/network/sync/sync_legal_acceptance_required_exception.h"
#include "infrastructure/network/sync/sync_restore_baseline_incomplete_exception.h"
#include "infrastructure/network/sync/sync_restore_in_progress_exception.h"
#include "infrastructure/network/sync/sync_wire_reader.h"

#include <initializer_list>

namespace quillory {

using namespace sync_wire;

namespace {

// Skips a key whose value is missing, not a string or blank, and goes on to the next:
// {"errorCode":" ","error":"x"} gives "x".
std::optional<QString> firstCountingString(const Json& object, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        const Json* value = member(object, key);
        if (value && value->is_string()) {
            const QString trimmed = toQString(*value).trimmed();
            if (!trimmed.isEmpty()) {
                return trimmed;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SyncProtocolErrorBody> SyncProtocolErrorBody::read(const QByteArray& body)
{
    Json json;
    try {
        json = Json::parse(body.begin(), body.end());
    } catch (const Json::parse_error&) {
        // An empty body ends here too, since it is a parse error.
        return std::nullopt;
    }
    if (!json.is_object()) {
        return std::nullopt;
    }
    return SyncProtocolErrorBody{
        .code = firstCountingString(json, {"errorCode", "error", "code", "error_code"}),
        .requiredAction = firstCountingString(json, {"requiredAction"}),
        .message = firstCountingString(json, {"errorMessage", "message"}),
        .currentGenerationId = firstCountingString(json, {"currentGenerationId"}),
        .restoreId = firstCountingString(json, {"restoreId"}),
    };
}

std::exception_ptr syncProtocolExceptionFromResponseBody(const QByteArray& body, const QUrl& address, int statusCode)
{
    const std::optional<SyncProtocolErrorBody> parts = SyncProtocolErrorBody::read(body);
    if (!parts) {
        return nullptr;
    }
    // Lower case serves the comparisons only; the exception carries the code as the server spelled
    // it.
    const QString code = parts->code.value_or(QString()).toLower();
    const QString action = parts->requiredAction.value_or(QString()).toLower();
    // The status stays unset unless a case passes it, which only the legal acceptance and
    // generation mismatch cases do.
    const auto details = [&](std::optional<int> status = std::nullopt) {
        return SyncProtocolError::Details{
            .code = parts->code, .serverMessage = parts->message, .statusCode = status, .uri = address};
    };

    // Code and status must both fit. With another status this code falls through to the tests
    // below, where the action can still pick a type.
    if (statusCode == 403 && code == QStringLiteral("auth_context_mismatch")) {
        return std::make_exception_ptr(SyncAuthContextMismatchException(details()));
    }
    if (statusCode == 428 && code == QStringLiteral("legal_acceptance_required")) {
        return std::make_exception_ptr(SyncLegalAcceptanceRequiredException(details(428)));
    }
    if (code == QStringLiteral("restore_baseline_incomplete")) {
        return std::make_exception_ptr(SyncRestoreBaselineIncompleteException(details()));
    }
    // The code sync_generation_required is split by its action: with client_update_required it
    // passes on to the last test, with any other action or none it counts as a mismatch.
    if (code == QStringLiteral("sync_generation_mismatch") || action == QStringLiteral("reset_local_library") ||
        (code == QStringLiteral("sync_generation_required") && action != QStringLiteral("client_update_required"))) {
        return std::make_exception_ptr(SyncGenerationMismatchException(parts->currentGenerationId.value_or(QString()),
                                                                       parts->requiredAction, parts->restoreId,
                                                                       details(statusCode)));
    }
    if (code == QStringLiteral("restore_in_progress") || action == QStringLiteral("wait_or_reset") ||
        action == QStringLiteral("restore_in_progress")) {
        return std::make_exception_ptr(SyncRestoreInProgressException(details()));
    }
    // A sync_generation_required code gets this far only with the action client_update_required.
    if (code == QStringLiteral("client_update_required") || code == QStringLiteral("sync_generation_required") ||
        action == QStringLiteral("client_update_required")) {
        return std::make_exception_ptr(SyncClientUpdateRequiredException(details()));
    }
    return nullptr;
}

} // namespace quillory
