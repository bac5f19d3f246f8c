#include "core/utils/text_normalizer.h"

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
    const QString searchable = normalizeSearchText(text);
    QString collapsed;
    collapsed.reserve(searchable.size());
    bool inRun = false;
    for (const QChar character : searchable) {
        if (isCollapsedWhiteSpace(character.unicode())) {
            if (!inRun) {
                collapsed.append(QLatin1Char(' '));
                inRun = true;
            }
            continue;
        }
        inRun = false;
        collapsed.append(character);
    }
    return trim(collapsed);
}

bool TextNormalizer::hasMeaningfulText(const QString& text)
{
    return !normalizeComparableText(text).isEmpty();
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
    const QString comparable = normalizeComparableText(text);
    if (comparable.size() <= maxLength) {
        return comparable;
    }
    const int keep = safeCutPosition(comparable, std::max(0, maxLength - 3));
    return comparable.left(keep) + QStringLiteral("...");
}

} // namespace quillory
