#include "core/utils/text_normalizer.h"

#include <algorithm>
#include <limits>

namespace quillory {

bool TextNormalizer::isCollapsedWhiteSpace(char16_t unit)
{
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x00A0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F ||
           unit == 0x3000 || unit == 0xFEFF;
}

bool TextNormalizer::isTrimmedWhiteSpace(char16_t unit)
{
    return unit == 0x0085 || isCollapsedWhiteSpace(unit);
}

QString TextNormalizer::trim(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedWhiteSpace(text.at(begin).unicode())) {
        ++begin;
    }
    while (end > begin && isTrimmedWhiteSpace(text.at(end - 1).unicode())) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString TextNormalizer::normalizeSearchText(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return trim(unified);
}

QString TextNormalizer::normalizeComparableText(const QString& text)
{
    return trim(comparableStart(text, std::numeric_limits<qsizetype>::max()));
}

QString TextNormalizer::comparableStart(const QString& text, qsizetype limit)
{
    // Leading white space goes and every run of collapsing white space becomes one space, which
    // takes CR LF with it, so unifying line ends first would change nothing.
    QString comparable;
    comparable.reserve(std::min(text.size(), limit == std::numeric_limits<qsizetype>::max() ? limit : limit + 1));
    bool inRun = false;
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (comparable.isEmpty() && isTrimmedWhiteSpace(unit)) {
            continue;
        }
        if (isCollapsedWhiteSpace(unit)) {
            if (!inRun) {
                comparable.append(QLatin1Char(' '));
                inRun = true;
            }
            continue;
        }
        inRun = false;
        comparable.append(character);
        if (comparable.size() > limit && !isTrimmedWhiteSpace(unit)) {
            break;
        }
    }
    return comparable;
}

bool TextNormalizer::hasMeaningfulText(QStringView text)
{
    // The comparable text keeps every unit that is not trimmed white space: one is enough, and
    // it is usually the first, so a long prompt is not normalised to learn it.
    return std::any_of(text.begin(), text.end(),
                       [](QChar character) { return !isTrimmedWhiteSpace(character.unicode()); });
}

QString TextNormalizer::normalizeTagName(const QString& name)
{
    return normalizeComparableText(name).toLower();
}

int TextNormalizer::safeCutPosition(const QString& text, int position)
{
    if (position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate() &&
        text.at(position).isLowSurrogate()) {
        return position - 1;
    }
    return position;
}

QString TextNormalizer::previewText(const QString& text, int maxLength)
{
    // Only as much of the comparable text as the preview needs, so a long prompt costs its preview.
    const QString comparable = comparableStart(text, maxLength);
    if (comparable.size() <= maxLength || isTrimmedWhiteSpace(comparable.back().unicode())) {
        return trim(comparable);
    }
    const int keep = safeCutPosition(comparable, std::max(0, maxLength - 3));
    return comparable.left(keep) + QStringLiteral("...");
}

} // namespace quillory
