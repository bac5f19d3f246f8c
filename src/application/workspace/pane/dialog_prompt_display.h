#pragma once

#include "core/utils/dialog_prompt_text_projection.h"
#include "core/utils/text_match_highlight.h"
#include "domain/models/dialog_list_item.h"

#include <vector>

namespace quillory {

// Which text of a prompt its card shows: the collapsed paragraph of at most 320 characters, or the
// whole trimmed prompt. A search match the collapsed paragraph cannot show whole (one past the
// cut, say) shows the whole prompt for as long as the match lasts, without touching the
// prompt's expansion state.
class DialogPromptDisplay {
public:
    DialogPromptDisplay() = delete;

    static constexpr int kMaxLength = 320;

    static DialogPromptTextProjection projection(const QString& bodyText, bool expanded);
    static bool isEffectivelyExpanded(bool expanded, const QString& bodyText,
                                      const std::vector<TextMatchHighlight>& highlights);
};

} // namespace quillory
