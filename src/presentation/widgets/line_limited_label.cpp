/*
 * Wraps text with QTextLayout and hands out at most maxLines_ strings. linesFor does the work for
 * a given width, and both heightForWidth and visibleLines, which paintEvent draws, go through it,
 * so the height asked for and the lines drawn follow the same breaks. Nothing is cached: the
 * layout is computed again on each call from the current text, font and width.
 */
#include "presentation/widgets/line_limited_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillory {

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent)
    : QWidget(parent)
    , maxLines_(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    // The height depends on the text, so the parent layout has to ask again; a repaint alone would
    // keep the old height.
    updateGeometry();
    update();
}

QStringList LineLimitedLabel::linesFor(int width) const
{
    if (text_.isEmpty() || width <= 0) {
        return {};
    }
    // Line feeds in the text are hard breaks; QTextLayout only breaks at the Unicode line separator.
    QString laidOut = text_;
    // One character replaces one character, so the positions QTextLayout reports also index text_,
    // which the lines below are cut from.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line takes the rest of the text, elided to fit.
            QString rest = text_.mid(line.textStart());
            const qsizetype hardBreak = rest.indexOf(QLatin1Char('\n'));
            // Blank lines after the break do not count as cut text. With two lines allowed,
            // "a\nb\n" ends in "b", while "a\nb\nc" ends in "b…".
            const bool moreLinesFollow = hardBreak >= 0 && !rest.mid(hardBreak).trimmed().isEmpty();
            rest = (hardBreak >= 0 ? rest.left(hardBreak) : rest).trimmed();
            if (moreLinesFollow) {
                rest.append(QChar(0x2026));
            }
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize LineLimitedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_.simplified()) + 1, fontMetrics().lineSpacing()};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

int LineLimitedLabel::heightForWidth(int width) const
{
    // Empty text still takes the height of one line.
    return std::max(1, static_cast<int>(linesFor(width).size())) * fontMetrics().lineSpacing();
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int lineHeight = fontMetrics().lineSpacing();
    int y = fontMetrics().ascent();
    for (const auto& line : visibleLines()) {
        painter.drawText(0, y, line);
        y += lineHeight;
    }
}

} // namespace quillory
