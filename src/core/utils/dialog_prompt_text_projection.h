#pragma once

#include "core/utils/search_text_range.h"

#include <QList>
#include <QString>

namespace quillory {

// A prompt's text as a collapsed prompt shows it (CR LF unified, edges trimmed, white-space runs
// collapsed to one space, cut with "..."), with the source offset every display unit came from,
// so that matches and highlights move between the two.
class DialogPromptTextProjection {
public:
    static constexpr int kSearchProjectionLength = 323;

    static DialogPromptTextProjection fromSource(const QString& source, int maxLength, bool expanded);
    // The collapsed projection that is never cut, for matching collapsed prompts.
    static DialogPromptTextProjection collapsedSearchProjection(const QString& source);

    const QString& text() const { return text_; }
    // One entry per display unit (its source start) and a last one (where the displayed part ends).
    const QList<int>& sourceOffsets() const { return sourceOffsets_; }

    int sourceTextOffsetForDisplayOffset(int displayOffset) const;
    SearchTextRange sourceRangeForDisplayRange(const SearchTextRange& displayRange) const;
    QList<SearchTextRange> displayRangesForSourceRange(const SearchTextRange& sourceRange) const;
    bool canDisplaySourceRange(const SearchTextRange& sourceRange) const;

private:
    DialogPromptTextProjection(QString text, QList<int> sourceOffsets);
    static DialogPromptTextProjection collapsedFromSource(const QString& source, int maxLength);

    QString text_;
    QList<int> sourceOffsets_;
};

} // namespace quillory
