#pragma once

#include "presentation/workspace/composer/composer_text_piece.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

namespace quillory {

// How the composer draws its text: the given style, split into pieces at highlight, composing
// and tab boundaries. An empty text has no pieces.
struct ComposerTextSpan {
    QTextCharFormat style;
    QString text;
    QList<ComposerTextPiece> pieces;

    // The pieces as QTextLayout formats, for a view that draws the text with QTextLayout.
    QList<QTextLayout::FormatRange> formatRanges() const;
};

} // namespace quillory
