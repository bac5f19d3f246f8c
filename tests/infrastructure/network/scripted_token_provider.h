#pragma once

#include "infrastructure/network/sync/sync_access_token_provider.h"

#include <QStringList>

#include <deque>
#include <optional>

namespace quillory::testing {

// Hands out the tokens a test lines up: `current` for every get, then the refreshed ones in turn
// (none once they run out). Counts the calls.
class ScriptedTokenProvider final : public SyncAccessTokenProvider {
public:
    explicit ScriptedTokenProvider(std::optional<QString> current = QStringLiteral("t1"),
                                   std::deque<std::optional<QString>> refreshed = {})
        : current_(std::move(current))
        , refreshed_(std::move(refreshed))
    {
    }

    QCoro::Task<std::optional<QString>> getAccessToken() override
    {
        ++gets;
        // An explicit copy: GCC 12 moves from a member named in co_return.
        co_return std::optional<QString>(current_);
    }

    QCoro::Task<std::optional<QString>> refreshAccessToken() override
    {
        ++refreshes;
        if (refreshed_.empty()) {
            co_return std::nullopt;
        }
        current_ = refreshed_.front();
        refreshed_.pop_front();
        co_return std::optional<QString>(current_);
    }

    int gets = 0;
    int refreshes = 0;

private:
    std::optional<QString> current_;
    std::deque<std::optional<QString>> refreshed_;
};

} // namespace quillory::testing
