#include "core/utils/search_regex.h"

namespace quillory {
namespace {

// The white space of the browsers' \s beyond the ASCII one that PCRE2's \s holds without
// Unicode properties (which would also widen \d and \w, and those stay ASCII).
const QString kUnicodeSpaces = QStringLiteral("\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}"
                                              "\\x{202f}\\x{205f}\\x{3000}\\x{feff}");

QRegularExpression::PatternOptions optionsFor(bool caseSensitive)
{
    QRegularExpression::PatternOptions options =
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption;
    if (!caseSensitive) {
        options |= QRegularExpression::CaseInsensitiveOption;
    }
    return options;
}

} // namespace

QString SearchRegex::translated(const QString& pattern)
{
    // CR, LF and CR LF all end a line for ^ and $.
    QString out = QStringLiteral("(*ANYCRLF)");
    out.reserve(pattern.size() + 16);
    bool inClass = false;
    const qsizetype length = pattern.size();
    for (qsizetype index = 0; index < length; ++index) {
        const QChar character = pattern.at(index);
        if (character != QLatin1Char('\\')) {
            if (!inClass && character == QLatin1Char('[')) {
                inClass = true;
                out.append(character);
                // A "]" right after "[" or "[^" is a literal member, not the class's end.
                if (index + 1 < length && pattern.at(index + 1) == QLatin1Char('^')) {
                    out.append(pattern.at(++index));
                }
                if (index + 1 < length && pattern.at(index + 1) == QLatin1Char(']')) {
                    out.append(pattern.at(++index));
                }
                continue;
            }
            if (inClass && character == QLatin1Char(']')) {
                inClass = false;
            }
            out.append(character);
            continue;
        }
        if (index + 1 >= length) {
            out.append(character);
            break;
        }
        const QChar escaped = pattern.at(++index);
        if (escaped == QLatin1Char('Q')) {
            // A quoted run is copied whole: nothing in it is an escape.
            const qsizetype end = pattern.indexOf(QStringLiteral("\\E"), index + 1);
            const qsizetype stop = end < 0 ? length : end + 2;
            out.append(QStringView(pattern).mid(index - 1, stop - (index - 1)));
            index = stop - 1;
            continue;
        }
        if (escaped == QLatin1Char('s')) {
            out.append(inClass ? QStringLiteral("\\s") + kUnicodeSpaces
                               : QStringLiteral("[\\s") + kUnicodeSpaces + u']');
            continue;
        }
        if (escaped == QLatin1Char('S') && !inClass) {
            out.append(QStringLiteral("[^\\s") + kUnicodeSpaces + u']');
            continue;
        }
        out.append(character);
        out.append(escaped);
    }
    return out;
}

std::optional<QRegularExpression> SearchRegex::compile(const QString& pattern, bool caseSensitive)
{
    QRegularExpression expression(translated(pattern), optionsFor(caseSensitive));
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
