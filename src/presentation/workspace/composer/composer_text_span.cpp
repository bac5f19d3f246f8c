/*
 * Copies start, length and format of the pieces, in their order; tab placeholders have no place in
 * the result.
 */
#include "presentation/workspace/composer/composer_text_span.h"

namespace quillory {

QList<QTextLayout::FormatRange> ComposerTextSpan::formatRanges() const
{
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(pieces.size());
    for (const ComposerTextPiece& piece : pieces) {
        ranges.append({piece.start, piece.length, piece.format});
    }
    return ranges;
}

} // namespace quillory
