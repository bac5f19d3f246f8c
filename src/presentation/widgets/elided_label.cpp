/*
 * Replaces QLabel's painting with a single line shortened to the current width at each paint,
 * leaving the stored text whole.
 */
#include "presentation/widgets/elided_label.h"

#include <QPainter>

namespace quillory {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMinimumWidth(0);
    // Ignored makes a layout disregard the width hint, while minimumSizeHint() removes the text's
    // minimum width and keeps QLabel's height.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    const QRect box = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace quillory
