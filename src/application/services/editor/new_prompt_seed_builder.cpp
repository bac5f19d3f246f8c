/*
 * Normalises each snippet text and keeps the meaningful ones in the order given, duplicates
 * included.
 */
#include "application/services/editor/new_prompt_seed_builder.h"

#include "core/utils/text_normalizer.h"

namespace quillory {

InitialSnippetComposition NewPromptSeedBuilder::compose(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts) {
        const QString normalized = TextNormalizer::normalizeSearchText(text);
        // Judged on the normalised text, which is the form that is kept.
        if (TextNormalizer::hasMeaningfulText(normalized)) {
            kept << normalized;
        }
    }
    return InitialSnippetComposition(std::move(kept));
}

} // namespace quillory
