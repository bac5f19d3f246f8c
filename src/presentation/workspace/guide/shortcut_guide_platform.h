#pragma once

#include <QString>

#include <Qt>

namespace quillory {

// The guide names keys the way the platform's keyboards print them.
enum class ShortcutGuidePlatform { apple, other };

ShortcutGuidePlatform currentShortcutGuidePlatform();

// "Command" on Apple platforms, "Control" elsewhere: the key the texts tell the user to hold.
QString primaryShortcutModifierLabel(ShortcutGuidePlatform platform);

// The keys whose double-tap and hold reveals the guide: the Meta keys. Qt on macOS reports the
// Command keys as Control; on Linux it reports the Super keys as Super_L and Super_R (and some
// keymaps as Meta), so all three count there.
bool isPrimaryShortcutModifierKey(Qt::Key key);

} // namespace quillory
