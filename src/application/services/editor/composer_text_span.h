#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>

namespace quillory {

// An inline box that stands in for one tab character: as wide as the columns to the next tab
// stop, one line high, sitting on the text baseline.
struct ComposerTabPlaceholder {
    double width = 0;
    double height = 0;
    // Distance from the top of the box to the alphabetic baseline it is aligned to.
    double baseline = 0;

    bool operator==(const ComposerTabPlaceholder&) const = default;
};

// One stretch of the composer text drawn in one format: plain text, or a single tab drawn as a
// placeholder.
struct ComposerTextPiece {
    int start = 0;
    int length = 0;
    QTextCharFormat format;
    std::optional<ComposerTabPlaceholder> tabPlaceholder;

    bool operator==(const ComposerTextPiece&) const = default;
};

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
