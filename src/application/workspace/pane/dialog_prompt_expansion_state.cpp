/*
 * Stores just the exceptions to the default expansion, so a change of the default flips the shown
 * state of every prompt.
 */
#include "application/workspace/pane/dialog_prompt_expansion_state.h"

namespace quillory {

bool DialogPromptExpansionState::isExpanded(const QString& dialogId, bool expandedByDefault) const
{
    return overrides_.contains(dialogId) ? !expandedByDefault : expandedByDefault;
}

void DialogPromptExpansionState::toggle(const QString& dialogId)
{
    if (!overrides_.removeOne(dialogId)) {
        overrides_.append(dialogId);
    }
}

void DialogPromptExpansionState::replaceAll(const QStringList& dialogIds)
{
    overrides_.clear();
    for (const QString& id : dialogIds) {
        // A duplicate id would outlast a toggle, because removeOne() takes out a single
        // occurrence.
        if (!overrides_.contains(id)) {
            overrides_.append(id);
        }
    }
}

} // namespace quillory
