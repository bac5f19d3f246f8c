/*
 * Returns the message only when the caller asks for errors and the text has no meaningful content.
 */
#include "application/workspace/task_actions/required_text_rule.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

std::optional<QString> RequiredTextRule::validate(const QString& text, bool showError) const
{
    if (showError && !TextNormalizer::hasMeaningfulText(text)) {
        return message_;
    }
    return std::nullopt;
}

} // namespace quillory
