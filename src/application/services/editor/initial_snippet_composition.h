#pragma once

#include <QString>
#include <QStringList>

namespace quillory {

// The snippets seeded into new prompts: the normalised contents of the snippets marked for new
// prompts, in their include order.
class InitialSnippetComposition {
public:
    InitialSnippetComposition() = default;
    explicit InitialSnippetComposition(QStringList snippetTexts);

    const QStringList& snippetTexts() const { return snippetTexts_; }
    bool isEmpty() const { return snippetTexts_.isEmpty(); }
    // The texts joined by line breaks.
    QString copyText() const;
    // What a new task's first draft starts with: two line breaks (the caret goes in front of
    // them) and the texts; empty without texts.
    QString newTaskSeedText() const;

    bool operator==(const InitialSnippetComposition&) const = default;

private:
    QStringList snippetTexts_;
};

} // namespace quillory
