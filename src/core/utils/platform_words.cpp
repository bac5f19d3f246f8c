/*
 * Picks the word at compile time, so each build carries just one.
 */
#include "core/utils/platform_words.h"

#include <QtGlobal>

namespace quillory::PlatformWords {

QString computer()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Mac");
#else
    return QStringLiteral("computer");
#endif
}

} // namespace quillory::PlatformWords
