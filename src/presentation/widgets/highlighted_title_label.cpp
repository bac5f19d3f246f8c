/*
 * Paints the label's text through HighlightedTextPainter instead of QLabel, with the current
 * highlights.
 */
#include "presentation/widgets/highlighted_title_label.h"

#include "presentation/widgets/highlighted_text_painter.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillory {

HighlightedTitleLabel::HighlightedTitleLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void HighlightedTitleLabel::setHighlights(std::vector<TextMatchHighlight> highlights)
{
    if (highlights == highlights_) {
        return;
    }
    highlights_ = std::move(highlights);
    // Matches change only colours, not the size, so a repaint is enough.
    update();
}

void HighlightedTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = contentsRect();
    const qreal lineHeight = QFontMetricsF(font()).height();
    // A band one line high, centred in the contents: a height of 30 and a line of 16 put it 7 px
    // down.
    const QRectF line(box.left(), box.top() + (box.height() - lineHeight) / 2, box.width(), lineHeight);
    HighlightedTextPainter::draw(painter, line, font(), palette().color(foregroundRole()), text(), highlights_, 1);
}

} // namespace quillory
