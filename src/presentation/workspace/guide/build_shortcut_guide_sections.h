#pragma once

#include "presentation/workspace/guide/shortcut_guide_platform.h"
#include "presentation/workspace/guide/workspace_shortcut_guide_section.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_binding.h"

#include <QStringList>

#include <vector>

namespace quillory {

// The guide of a binding list: bindings without guide metadata, or hidden from the guide now, are
// left out; the others join the section and item their metadata names, both kept in the order
// they first occur. Each binding shows one chord, the one the platform's keyboards print (Meta on
// Apple platforms, Control elsewhere), and the same chord is listed once per item.
std::vector<WorkspaceShortcutGuideSection>
buildShortcutGuideSections(const std::vector<WorkspaceShortcutBinding>& bindings, ShortcutGuidePlatform platform);

// The keycap texts of a chord: Control, Meta, Alt and Shift as far as they are held, then the key.
QStringList shortcutGuideTokens(const ShortcutActivator& activator, ShortcutGuidePlatform platform);

} // namespace quillory
