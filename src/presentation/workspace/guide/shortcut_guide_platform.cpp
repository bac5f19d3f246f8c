/*
 * Settles at compile time whose key names the guide uses and maps that choice to texts. The key
 * test takes no platform, as Qt on macOS by default reports Command as Key_Control.
 */
#include "presentation/workspace/guide/shortcut_guide_platform.h"

#include <QtGlobal>

namespace quillory {

ShortcutGuidePlatform currentShortcutGuidePlatform()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_IOS)
    return ShortcutGuidePlatform::apple;
#else
    return ShortcutGuidePlatform::other;
#endif
}

QString primaryShortcutModifierLabel(ShortcutGuidePlatform platform)
{
    return platform == ShortcutGuidePlatform::apple ? QStringLiteral("Command") : QStringLiteral("Control");
}

QString primaryShortcutModifierKeycap(ShortcutGuidePlatform platform)
{
    return platform == ShortcutGuidePlatform::apple ? QStringLiteral("⌘") : QStringLiteral("Ctrl");
}

bool isPrimaryShortcutModifierKey(Qt::Key key)
{
    return key == Qt::Key_Control;
}

} // namespace quillory
