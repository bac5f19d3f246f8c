/*
 * Gathers three build-time macros into one settings value; a macro the build leaves undefined
 * becomes an empty literal first, because QStringLiteral needs a string literal in order to
 * compile.
 */
#include "application/services/sync_config/sync_build_settings.h"

#ifndef QUILLORY_SYNC_PUSH_URL
#define QUILLORY_SYNC_PUSH_URL ""
#endif
#ifndef QUILLORY_SYNC_PULL_URL
#define QUILLORY_SYNC_PULL_URL ""
#endif
#ifndef QUILLORY_AUTH_SESSION_KEY_NAMESPACE
#define QUILLORY_AUTH_SESSION_KEY_NAMESPACE ""
#endif

namespace quillory {

SyncBuildSettings SyncBuildSettings::current()
{
    return SyncBuildSettings{
        .pushUrl = QStringLiteral(QUILLORY_SYNC_PUSH_URL),
        .pullUrl = QStringLiteral(QUILLORY_SYNC_PULL_URL),
        .authSessionKeyNamespace = QStringLiteral(QUILLORY_AUTH_SESSION_KEY_NAMESPACE),
    };
}

} // namespace quillory
