#include "core/utils/search_regex.h"

namespace quillory {
namespace {

QRegularExpression::PatternOptions optionsFor(bool caseSensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption |
                                                 QRegularExpression::DotMatchesEverythingOption |
                                                 QRegularExpression::UseUnicodePropertiesOption;
    if (!caseSensitive) {
        options |= QRegularExpression::CaseInsensitiveOption;
    }
    return options;
}

} // namespace

std::optional<QRegularExpression> SearchRegex::compile(const QString& pattern, bool caseSensitive)
{
    QRegularExpression expression(pattern, optionsFor(caseSensitive));
    if (!expression.isValid()) {
        return std::nullopt;
    }
    // Compiled here, once, rather than at the first match on whichever thread scans with it.
    expression.optimize();
    return expression;
}

QRegularExpression SearchRegex::literal(const QString& text, bool caseSensitive)
{
    QRegularExpression expression(QRegularExpression::escape(text), optionsFor(caseSensitive));
    expression.optimize();
    return expression;
}

} // namespace quillory
