/*
 * Builds text from the bottom up: words drawn from fixed tables become sentences, sentences become
 * paragraphs, and paragraphs become prompts or snippet bodies. Every choice takes numbers from the
 * one random engine, so the order of calls is part of the result. Adding a draw, or changing a
 * table's length, changes the text that a given seed yields from there on.
 */
#include "support/prompt_text_generator.h"

#include <cstddef>

namespace quillory::testing {
namespace {

const char* const kWords[] = {
    "the",       "a",       "and",       "to",      "of",        "for",      "with",      "in",       "on",
    "this",      "that",    "it",        "please",  "review",    "refactor", "summarise", "explain",  "draft",
    "write",     "update",  "check",     "compare", "list",      "rewrite",  "function",  "module",   "service",
    "database",  "query",   "index",     "schema",  "migration", "test",     "benchmark", "release",  "changelog",
    "customer",  "email",   "report",    "meeting", "notes",     "summary",  "outline",   "chapter",  "paragraph",
    "argument",  "example", "edge",      "case",    "error",     "message",  "timeout",   "retry",    "cache",
    "latency",   "budget",  "quarterly", "roadmap", "design",    "layout",   "colour",    "contrast", "keyboard",
    "shortcut",  "window",  "sidebar",   "search",  "filter",    "status",   "priority",  "deadline", "draft",
    "translate", "German",  "French",    "tone",    "formal",    "friendly", "concise",   "detailed", "bullet",
    "points",    "steps",   "numbered",  "table",   "markdown",  "JSON",     "CSV",       "naïve",    "café",
    "Zürich",    "déjà",    "日本語",    "résumé",  "façade",    "über"};

const char* const kTagNames[] = {"Review", "backend", "UX copy", "urgent",  "Research", "email", "Docs",    "later",
                                 "ideas",  "bugs",    "legal",   "finance", "Personal", "code",  "writing", "🚀 launch"};

const char* const kProjectNames[] = {"Website relaunch", "Thesis",   "Client work", "Home",
                                     "Open source",      "Travel",   "Hiring",      "Newsletter",
                                     "Mobile app",       "Research", "Finances",    "Side project"};

// N is deduced from the array itself, so a table can grow without a separate count to keep in
// step.
template <std::size_t N> QString pick(PromptTextGenerator& generator, const char* const (&choices)[N])
{
    return QString::fromUtf8(choices[generator.below(static_cast<int>(N))]);
}

QString capitalised(QString text)
{
    if (!text.isEmpty()) {
        // Only the first UTF-16 unit changes: "über" becomes "Über", while "日本語" has no upper case
        // and stays as it is.
        text[0] = text[0].toUpper();
    }
    return text;
}

} // namespace

int PromptTextGenerator::below(int bound)
{
    // Returns before touching the engine, so a bound of zero or less uses up no random number.
    if (bound <= 0) {
        return 0;
    }
    return static_cast<int>(random_() % static_cast<quint64>(bound));
}

QString PromptTextGenerator::word()
{
    return pick(*this, kWords);
}

QString PromptTextGenerator::sentence(int minWords, int maxWords)
{
    // Both ends are included: sentence(3, 8) adds 0 to 5 to 3. If maxWords is below minWords,
    // below() gives 0 and the sentence has minWords words.
    const int count = minWords + below(maxWords - minWords + 1);
    QStringList words;
    for (int index = 0; index < count; ++index) {
        words << word();
    }
    // The full stop is listed twice, so it ends about half of the sentences.
    static const char* const endings[] = {".", ".", "?", "!"};
    return capitalised(words.join(QLatin1Char(' '))) + pick(*this, endings);
}

QString PromptTextGenerator::paragraph()
{
    // About 12 in 100 paragraphs are lists, of two to five items.
    if (chance(12)) {
        QStringList items;
        const int count = 2 + below(4);
        for (int index = 0; index < count; ++index) {
            items << QStringLiteral("- ") + sentence(3, 8);
        }
        return items.join(QLatin1Char('\n'));
    }
    // Drawn only when the paragraph is not a list, so code blocks make up about 8% of the
    // remaining 88%, or 7 in 100 overall.
    if (chance(8)) {
        return QStringLiteral("```\nfor (int i = 0; i < %1; ++i) {\n    %2();\n}\n```").arg(below(100)).arg(word());
    }
    QStringList sentences;
    const int count = 2 + below(5);
    for (int index = 0; index < count; ++index) {
        sentences << sentence(5, 16);
    }
    return sentences.join(QLatin1Char(' '));
}

QString PromptTextGenerator::promptText()
{
    QStringList paragraphs;
    const int count = 1 + below(4);
    for (int index = 0; index < count; ++index) {
        paragraphs << paragraph();
    }
    // Text pasted from elsewhere keeps its CR LF line ends and stray white space.
    const QString separator = chance(10) ? QStringLiteral("\r\n\r\n") : QStringLiteral("\n\n");
    QString text = paragraphs.join(separator);
    // Applied after joining, so the stray white space surrounds the whole prompt and not each
    // paragraph.
    if (chance(10)) {
        text = QStringLiteral("  ") + text + QStringLiteral(" \n");
    }
    return text;
}

QString PromptTextGenerator::revisedText(const QString& text)
{
    // The old text survives whole, with a new sentence either after it as a paragraph of its own
    // or in front of it on the same line.
    return chance(50) ? text + QStringLiteral("\n\n") + sentence(4, 10) : sentence(4, 10) + QLatin1Char(' ') + text;
}

QString PromptTextGenerator::taskTitle()
{
    QStringList words;
    const int count = 2 + below(5);
    for (int index = 0; index < count; ++index) {
        words << word();
    }
    return capitalised(words.join(QLatin1Char(' ')));
}

QString PromptTextGenerator::projectName()
{
    // Twelve names with a number from 0 to 999 make repeats unlikely but possible, so callers
    // cannot rely on unique names.
    return pick(*this, kProjectNames) + QLatin1Char(' ') + QString::number(below(1000));
}

QString PromptTextGenerator::tagName()
{
    // There are just sixteen tags to draw from, so repeats are common in a long run of calls.
    return pick(*this, kTagNames);
}

QString PromptTextGenerator::snippetTitle()
{
    return capitalised(word() + QLatin1Char(' ') + word());
}

QString PromptTextGenerator::snippetContent()
{
    return paragraph();
}

} // namespace quillory::testing
