#pragma once

#include "core/prompt_target.h"

#include <QRect>

#include <functional>

class QWidget;

namespace quillory {

// The copy-target menu, anchored at a rectangle in the window's coordinates: "to Codex CLI", "to Claude CLI" and
// "others" (Codex Web), the current target's entry checked. `onChosen` runs with the picked target; a dismissed menu
// calls nothing.
class PromptTargetMenu {
public:
    PromptTargetMenu() = delete;

    static void show(QWidget* context, const QRect& windowAnchor, PromptTarget current,
                     std::function<void(PromptTarget)> onChosen);
    // The entry's text: the copy label itself for "others", else "to " and the copy label.
    static QString entryText(PromptTarget target);
};

} // namespace quillory
