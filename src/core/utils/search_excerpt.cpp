#include "core/utils/search_excerpt.h"

#include "core/utils/text_normalizer.h"

#include <algorithm>

namespace quillory {

QString SearchExcerpt::excerpt(const QString& text, int matchStart, int matchEnd, int leadingContext,
                               int trailingContext)
{
    const int length = static_cast<int>(text.size());
    // A window edge between the halves of a pair moves outwards at the start (the pair stays
    // whole) and inwards at the end (the half is dropped).
    const int start = TextNormalizer::safeCutPosition(text, std::clamp(matchStart - leadingContext, 0, length));
    const int end = TextNormalizer::safeCutPosition(text, std::clamp(matchEnd + trailingContext, start, length));
    const QString window = TextNormalizer::normalizeComparableText(text.mid(start, end - start));
    if (window.isEmpty()) {
        return TextNormalizer::previewText(text);
    }
    QString preview;
    if (start > 0) {
        preview += QStringLiteral("\u2026 ");
    }
    preview += window;
    if (end < length) {
        preview += QStringLiteral(" \u2026");
    }
    return preview;
}

QString SearchExcerpt::labeled(const QString& label, const QString& text, int matchStart, int matchEnd)
{
    return label + QStringLiteral(": ") +
           excerpt(text, matchStart, matchEnd, kLabeledLeadingContext, kLabeledTrailingContext);
}

} // namespace quillory
