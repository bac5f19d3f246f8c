#pragma once

#include <QString>

#include <Qt>

namespace quillory {

// The guide names keys the way the platform's keyboards print them.
enum class ShortcutGuidePlatform { apple, other };

ShortcutGuidePlatform currentShortcutGuidePlatform();

// "Command" on Apple platforms, "Control" elsewhere: the key the texts tell the user to hold.
QString primaryShortcutModifierLabel(ShortcutGuidePlatform platform);
// That key as its keycap reads: "⌘" on Apple platforms, "Ctrl" elsewhere.
QString primaryShortcutModifierKeycap(ShortcutGuidePlatform platform);

// The keys whose double-tap and hold reveals the guide: the Control keys, which Qt on macOS
// reports for the Command keys, so the key is the one the texts name on every platform.
bool isPrimaryShortcutModifierKey(Qt::Key key);

} // namespace quillory
