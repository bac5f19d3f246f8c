#include "core/utils/search_case_folding.h"

namespace quillory {

QString SearchCaseFolding::fold(const QString& text)
{
    QString folded = text;
    char16_t* units = reinterpret_cast<char16_t*>(folded.data());
    const qsizetype length = folded.size();
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t unit = units[index];
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z') {
                units[index] = static_cast<char16_t>(unit + (u'a' - u'A'));
            }
            continue;
        }
        if (QChar::isHighSurrogate(unit) && index + 1 < length && QChar::isLowSurrogate(units[index + 1])) {
            const char32_t lowered = QChar::toLower(QChar::surrogateToUcs4(unit, units[index + 1]));
            // A mapping that left the supplementary planes would change the length: keep the original.
            if (QChar::requiresSurrogates(lowered)) {
                units[index] = QChar::highSurrogate(lowered);
                units[index + 1] = QChar::lowSurrogate(lowered);
            }
            ++index;
            continue;
        }
        // Qt keeps U+0130 as it is in its one-to-one mapping, its lower case being two code points;
        // its first one, "i", is what a reader compares it with.
        const char32_t lowered = unit == 0x0130 ? U'i' : QChar::toLower(static_cast<char32_t>(unit));
        if (!QChar::requiresSurrogates(lowered)) {
            units[index] = static_cast<char16_t>(lowered);
        }
    }
    return folded;
}

} // namespace quillory
