#pragma once

#include <QString>

namespace quillory {

// The cloud service's settings fixed when the program is built (CMake cache entries of the same
// names). Empty texts switch the matching feature off.
struct SyncBuildSettings {
    // QUILLORY_SYNC_PUSH_URL: where local changes are pushed.
    QString pushUrl;
    // QUILLORY_SYNC_PULL_URL: the change feed.
    QString pullUrl;
    // QUILLORY_AUTH_SESSION_KEY_NAMESPACE: suffix of the stored account session's keys.
    QString authSessionKeyNamespace;

    // The settings this program was built with.
    static SyncBuildSettings current();
};

} // namespace quillory
