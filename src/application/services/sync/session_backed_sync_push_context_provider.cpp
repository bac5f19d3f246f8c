/*
 * Assembles the push context, or gives none when the binding does not match or the account or
 * device is missing. getCurrentContext() restores the session and the binding and binds if needed
 * before it asks for compatibility, because the answer depends on the state those steps leave.
 * deviceId() prefers the session's identifier and falls back to the local provider last.
 */
#include "application/services/sync/session_backed_sync_push_context_provider.h"

#include "application/services/account/auth_session_manager.h"
#include "application/services/library_access/library_sync_binding_controller.h"
#include "application/services/sync/sync_device_id_provider.h"
#include "core/utils/trimmed_or_none.h"

namespace quillory {
namespace {

std::optional<QString> deviceName(const nlohmann::ordered_json& device)
{
    if (!device.is_object()) {
        return std::nullopt;
    }
    // The order of the keys is the order of preference, and a value that is blank or not a string
    // is passed over. A blank "displayName" beside a "name" of "Laptop" gives "Laptop".
    for (const char* key : {"displayName", "name", "deviceName", "clientDeviceId", "deviceId"}) {
        const auto found = device.find(key);
        if (found != device.end() && found->is_string()) {
            if (auto text = trimmedOrNone(QString::fromStdString(found->get<std::string>()))) {
                return text;
            }
        }
    }
    return std::nullopt;
}

} // namespace

SessionBackedSyncPushContextProvider::SessionBackedSyncPushContextProvider(AuthSessionManager& sessions,
                                                                           LibrarySyncBindingController& binding,
                                                                           SyncDeviceIdProvider& deviceIds)
    : sessions_(sessions)
    , binding_(binding)
    , deviceIds_(deviceIds)
{
}

QCoro::Task<std::optional<QString>> SessionBackedSyncPushContextProvider::deviceId()
{
    if (auto fromSession = trimmedOrNone(sessions_.clientDeviceId())) {
        co_return fromSession;
    }
    // The token itself is dropped; the call is made for what it may change in the session. Without
    // a session there is nothing to refresh, and the local identifier is used at once.
    if (sessions_.session()) {
        // A refreshed session may carry the device the server knows this client by.
        co_await sessions_.getAccessToken();
        if (auto refreshed = trimmedOrNone(sessions_.clientDeviceId())) {
            co_return refreshed;
        }
    }
    co_return trimmedOrNone(deviceIds_.getDeviceId());
}

QCoro::Task<std::optional<SyncPushContext>> SessionBackedSyncPushContextProvider::getCurrentContext()
{
    co_await sessions_.restore();
    co_await binding_.restore();
    co_await binding_.ensureBoundToCurrentSessionIfNeeded();
    if (binding_.compatibilityForCurrentSession() != LibrarySyncCompatibility::matching) {
        co_return std::nullopt;
    }
    const auto& row = binding_.binding();
    // When a binding row exists, its account decides: a blank one there leads to no context, not
    // to the session's account.
    const std::optional<QString> accountId = row ? trimmedOrNone(row->accountId) : trimmedOrNone(sessions_.accountId());
    const std::optional<QString> device = co_await deviceId();
    if (!accountId || !device) {
        co_return std::nullopt;
    }
    // Read only now because deviceId() may have refreshed the session.
    const auto session = sessions_.session();
    const std::optional<QString> name = session ? deviceName(session->device) : std::nullopt;
    co_return SyncPushContext{
        .accountId = *accountId,
        .deviceId = *device,
        .deviceDisplayName = name.value_or(*device),
    };
}

} // namespace quillory
