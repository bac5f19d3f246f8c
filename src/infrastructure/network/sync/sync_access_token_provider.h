#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillory {

// Where the sync clients get their bearer token: the current one, and a fresh one after the
// server refused the first. Either may be none (nobody signed in, or no refresh possible).
class SyncAccessTokenProvider {
public:
    virtual ~SyncAccessTokenProvider() = default;
    virtual QCoro::Task<std::optional<QString>> getAccessToken() = 0;
    virtual QCoro::Task<std::optional<QString>> refreshAccessToken() = 0;
};

} // namespace quillory
