#pragma once

#include "application/services/editor/initial_snippet_composition.h"

#include <QStringList>

namespace quillory {

// Builds the seed of new prompts from snippet contents.
class NewPromptSeedBuilder {
public:
    NewPromptSeedBuilder() = delete;

    // Each text in search form (CR LF as LF, trimmed); texts without meaningful content are left
    // out.
    static InitialSnippetComposition compose(const QStringList& texts);
};

} // namespace quillory
