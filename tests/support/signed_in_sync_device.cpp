/*
 * Keeps one session as the source of both tokens; a refresh replaces it, and later calls hand out
 * the new access token.
 */
#include "support/signed_in_sync_device.h"

namespace quillory::testing {

SignedInSyncDevice::SignedInSyncDevice(AuthApiClient& accounts, AuthSessionPayload session)
    : accounts_(accounts)
    , session_(std::move(session))
{
}

QCoro::Task<std::optional<QString>> SignedInSyncDevice::getAccessToken()
{
    // An explicit copy: GCC 12 moves from a member named in co_return.
    co_return std::optional<QString>(session_.accessToken);
}

QCoro::Task<std::optional<QString>> SignedInSyncDevice::refreshAccessToken()
{
    QCoro::Task<AuthSessionPayload> refreshing = accounts_.refresh(session_.refreshToken);
    // The whole session is replaced, so the next refresh sends the refresh token from this reply.
    // If the call throws, session and count stay unchanged.
    session_ = co_await std::move(refreshing);
    ++refreshes;
    co_return std::optional<QString>(session_.accessToken);
}

} // namespace quillory::testing
