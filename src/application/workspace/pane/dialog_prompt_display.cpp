/*
 * Cuts a prompt's text for its card and decides whether search matches call for the whole text,
 * testing each match against the same collapsed projection that projection() builds.
 */
#include "application/workspace/pane/dialog_prompt_display.h"

namespace quillory {

DialogPromptTextProjection DialogPromptDisplay::projection(const QString& bodyText, bool expanded)
{
    return DialogPromptTextProjection::fromSource(bodyText, kMaxLength, expanded);
}

bool DialogPromptDisplay::isEffectivelyExpanded(bool expanded, const QString& bodyText,
                                                const std::vector<TextMatchHighlight>& highlights)
{
    if (expanded) {
        return true;
    }
    // Leaves before any projection is built, since without matches only the expansion flag counts.
    if (highlights.empty()) {
        return false;
    }
    const DialogPromptTextProjection collapsed = projection(bodyText, false);
    for (const TextMatchHighlight& highlight : highlights) {
        if (!collapsed.canDisplaySourceRange({highlight.start, highlight.end})) {
            return true;
        }
    }
    return false;
}

} // namespace quillory
