/*
 * Joins the held texts on demand: "a" and "b" give "a\nb" to copy and "\n\na\nb" to seed a new
 * task.
 */
#include "application/services/editor/initial_snippet_composition.h"

namespace quillory {

InitialSnippetComposition::InitialSnippetComposition(QStringList snippetTexts)
    : snippetTexts_(std::move(snippetTexts))
{
}

QString InitialSnippetComposition::copyText() const
{
    return snippetTexts_.join(QLatin1Char('\n'));
}

QString InitialSnippetComposition::newTaskSeedText() const
{
    return snippetTexts_.isEmpty() ? QString() : QStringLiteral("\n\n") + copyText();
}

} // namespace quillory
