#pragma once

#include "core/utils/dialog_prompt_text_projection.h"
#include "core/utils/search_text_range.h"
#include "core/utils/text_match_highlight.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace quillory {

// A prompt's text as its card shows it, read-only: collapsed to one paragraph of at most 320
// characters or whole, with the prompt's search highlights. The highlights, the quick search's
// matches and the composer's caret are in offsets of the stored text, the paragraph in offsets
// of what it shows; the prompt text projection maps between them both ways. It answers where a
// stored range is drawn and which stored offset lies under a point; both are none before the
// first layout.
class DialogPromptPreview {
public:
    DialogPromptPreview(const QString& source, bool expanded, const QFont& font, qreal lineHeight,
                        const std::vector<TextMatchHighlight>& sourceHighlights = {});
    ~DialogPromptPreview();

    const DialogPromptTextProjection& projection() const { return projection_; }
    const QString& displayText() const { return projection_.text(); }
    // The highlights in display offsets: each one over every display run its stored range covers,
    // as active as it was and never modified. One that falls only in what is not shown is dropped.
    const std::vector<TextMatchHighlight>& displayHighlights() const { return displayHighlights_; }

    void layout(qreal width);
    // Takes a layout layOut made of this preview's display text, display highlights, font and line
    // height at the width it is drawn at (a card's measurement keeps one so that painting need not
    // lay the text out again).
    void setLayout(std::shared_ptr<const QTextLayout> layout) { layout_ = std::move(layout); }
    // The one way a card's text is laid out, for measuring it and for drawing it: the lines at the
    // line height, breaking at the paragraph's line breaks, with the highlights' formats.
    static std::shared_ptr<const QTextLayout> layOut(const QString& displayText, const QFont& font, qreal lineHeight,
                                                     qreal width,
                                                     const std::vector<TextMatchHighlight>& displayHighlights);
    bool isLaidOut() const { return layout_ != nullptr; }
    qreal height() const;
    void draw(QPainter& painter, const QPointF& topLeft, const QColor& color) const;
    // The same with a range of the display text selected, in the selection's colours.
    void draw(QPainter& painter, const QPointF& topLeft, const QColor& color, const SearchTextRange& selection,
              const QColor& selectionBackground, const QColor& selectionText) const;

    // The smallest rectangle around the boxes of the stored range, in the text's coordinates.
    std::optional<QRectF> localRectForSourceRange(const SearchTextRange& sourceRange) const;
    // The stored offset at a point in the text's coordinates.
    std::optional<int> sourceTextOffsetAt(const QPointF& localPoint) const;
    // The display offset at a point: the character under it, or with `between` the nearest gap
    // between two characters (where a selection starts or ends).
    std::optional<int> displayOffsetAt(const QPointF& localPoint, bool between = false) const;

private:
    DialogPromptTextProjection projection_;
    QFont font_;
    qreal lineHeight_;
    std::vector<TextMatchHighlight> displayHighlights_;
    std::shared_ptr<const QTextLayout> layout_;
};

} // namespace quillory
