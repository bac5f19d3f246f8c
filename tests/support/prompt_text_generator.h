#pragma once

#include <QString>
#include <QStringList>

#include <random>

namespace quillory::testing {

// Plausible library text from a seed: prompts of several paragraphs (with the odd list, code
// block, CR LF line end and non-Latin word), task titles, project names, tag names and snippets.
// The same seed gives the same text in the same order.
class PromptTextGenerator {
public:
    explicit PromptTextGenerator(quint64 seed)
        : random_(seed)
    {
    }

    // A number in [0, bound); 0 when bound is not positive.
    int below(int bound);
    bool chance(int percent) { return below(100) < percent; }

    QString promptText();
    // The prompt rewritten a little, as a later saved version of it.
    QString revisedText(const QString& text);
    QString taskTitle();
    QString projectName();
    QString tagName();
    QString snippetTitle();
    QString snippetContent();

private:
    QString word();
    QString sentence(int minWords, int maxWords);
    QString paragraph();

    std::mt19937_64 random_;
};

} // namespace quillory::testing
