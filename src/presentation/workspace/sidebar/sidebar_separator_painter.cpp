/*
 * Draws the separators and two small glyphs with plain QPainter calls and keeps nothing between
 * calls. The status and finished-day separators hand their fold arrow to the chevron painter; the
 * priority separator has none. The glyph painters save and restore the painter, but the separator
 * painters leave their own pen, brush or font set on it, so a caller must set what it needs before
 * it draws more. Only the pin turns antialiasing on; the rest is drawn with the render hints the
 * caller has chosen.
 */
#include "presentation/workspace/sidebar/sidebar_separator_painter.h"

#include "application/services/theme/app_contrast.h"
#include "core/dialog_status.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

// Keeps the family and other traits of the base font but replaces size and weight, so the size of
// the font passed in does not affect the result.
QFont separatorFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

void SidebarSeparatorPainter::paintChevron(QPainter& painter, const QRectF& box, bool collapsed, const QColor& color)
{
    const QPointF c = box.center();
    // Half the long side of the arrow: a 16 px wide box gives about 3.6, so the arrow is about 7.1
    // px along its long side and 3.6 px along the other. The height of the box only moves the
    // centre.
    const qreal s = box.width() / 4.5;
    QPainterPath path;
    if (collapsed) {
        path.moveTo(c + QPointF(-s / 2, -s));
        path.lineTo(c + QPointF(s / 2, 0));
        path.lineTo(c + QPointF(-s / 2, s));
    } else {
        path.moveTo(c + QPointF(-s, -s / 2));
        path.lineTo(c + QPointF(0, s / 2));
        path.lineTo(c + QPointF(s, -s / 2));
    }
    painter.save();
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An open path is still filled when a brush is set; without this the accent brush left by the
    // status dot would turn the arrow into a solid triangle.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void SidebarSeparatorPainter::paintPin(QPainter& painter, const QRectF& box, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Nearly every measure is a share of the width, so the box should be square. For a width of 10
    // the head spans 0.8 to 5.2 from the top and the collar 4.8 to 5.8; the overlap leaves no gap
    // between them.
    const qreal w = box.width();
    const QRectF head(box.left() + w * 0.28, box.top() + w * 0.08, w * 0.44, w * 0.44);
    painter.drawRoundedRect(head, w * 0.1, w * 0.1);
    painter.drawRect(QRectF(box.left() + w * 0.18, box.top() + w * 0.48, w * 0.64, w * 0.1));
    // The head and collar are filled without an outline, so the pen is set only for the needle. It
    // stays at least 1.2 px thick in boxes narrower than 12 px.
    painter.setPen(QPen(color, std::max(1.2, w * 0.1), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(box.center().x(), box.top() + w * 0.58),
                     QPointF(box.center().x(), box.bottom() - w * 0.04));
    painter.restore();
}

void SidebarSeparatorPainter::paintStatus(QPainter& painter, const QRectF& rect, const SidebarColors& colors,
                                          const QFont& font, const QString& status, int count, bool collapsed)
{
    const QColor accent = SidebarColors::statusAccent(status);
    const QColor ink = SidebarColors::blend(colors.hintText, accent, 0.45);
    const QRectF box = rect.adjusted(2, 2, -2, -2);
    // The left edge of the next part, moved on after each one. With a rect starting at 0 the dot
    // covers 2 to 8 and the label starts at 14.
    qreal x = box.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(QRectF(x, box.center().y() - 3, 6, 6));
    x += 6 + 6;
    const QFont labelFont = separatorFont(font, 11, QFont::Bold);
    const QString label = DialogStatus::displayLabel(status);
    const qreal labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
    painter.setFont(labelFont);
    painter.setPen(ink);
    // The extra pixel keeps a rounded text width from clipping the last glyph; x moves on by the
    // measured width alone.
    painter.drawText(QRectF(x, box.top(), labelWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    x += labelWidth + 6;
    const QFont countFont = separatorFont(labelFont, 10, QFont::DemiBold);
    const QString countText = QStringLiteral("(") + QString::number(count) + QLatin1Char(')');
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(countText);
    painter.setFont(countFont);
    painter.drawText(QRectF(x, box.top(), countWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, countText);
    x += countWidth + 8;
    // Placed from the right edge, so the arrows of all status separators line up whatever the
    // length of their labels.
    const QRectF icon(box.right() - 16, box.center().y() - 8, 16, 16);
    const qreal lineEnd = icon.left() - 4;
    // A long label or count can use up the space before the arrow; the line is then left out
    // rather than given a negative width.
    if (lineEnd > x) {
        QLinearGradient fade(x, 0, lineEnd, 0);
        QColor line = SidebarColors::blend(colors.outline, accent, 0.35);
        fade.setColorAt(0, line);
        // The gradient has already copied the opaque colour, so the same variable can serve as the
        // transparent end.
        line.setAlpha(0);
        fade.setColorAt(1, line);
        painter.fillRect(QRectF(x, box.center().y() - 0.5, lineEnd - x, 1), fade);
    }
    paintChevron(painter, icon, collapsed, ink);
}

void SidebarSeparatorPainter::paintPriority(QPainter& painter, const QRectF& rect, const SidebarColors& colors,
                                            const QFont& font, qint64 priority)
{
    const QColor accent = SidebarColors::priorityAccent(priority);
    const QRectF box(rect);
    QLinearGradient fade(box.left(), 0, box.right(), 0);
    QColor clear = accent;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.5, accent);
    fade.setColorAt(1, clear);
    // Painted before the badge, which then lies over the middle, where the line is strongest.
    painter.fillRect(QRectF(box.left(), box.center().y() - 1, box.width(), 2), fade);
    QFont labelFont = separatorFont(font, 11, QFont::Bold);
    // Set before the text is measured, so that the badge width includes the spacing.
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    const QString label = QStringLiteral("Priority ") + QString::number(priority);
    const QFontMetricsF metrics(labelFont);
    const qreal width = metrics.horizontalAdvance(label) + 32;
    // The badge never outgrows its box: a text height of 13 asks for 23 px, but a box of 20 px
    // limits it to 20. Half of that height as corner radius gives round ends.
    const qreal height = std::min<qreal>(metrics.height() + 10, box.height());
    const QRectF badge(box.center().x() - width / 2, box.center().y() - height / 2, width, height);
    painter.setPen(Qt::NoPen);
    const QColor badgeFill = SidebarColors::blend(colors.surface, accent, 0.18);
    painter.setBrush(badgeFill);
    painter.drawRoundedRect(badge, height / 2, height / 2);
    painter.setFont(labelFont);
    // The contrast is checked against the badge fill, since that is what lies behind the text.
    painter.setPen(
        AppContrast::readable(SidebarColors::blend(colors.text, accent, 0.6), badgeFill, AppContrast::textMinimum));
    painter.drawText(badge, Qt::AlignCenter, label);
}

void SidebarSeparatorPainter::paintDoneDay(QPainter& painter, const QRectF& rect, const SidebarColors& colors,
                                           const QFont& font, const QString& label, bool collapsed)
{
    paintChevron(painter, QRectF(rect.left(), rect.center().y() - 7, 14, 14), collapsed, colors.hintText);
    painter.setFont(separatorFont(font, 11, QFont::Medium));
    painter.setPen(colors.hintText);
    // Taking 14 px off both sides clears the arrow and keeps the label centred on the whole
    // separator: a rect from 0 to 200 leaves 14 to 186, still centred at 100.
    painter.drawText(rect.adjusted(14, 0, -14, 0), Qt::AlignCenter | Qt::TextSingleLine, label);
}

} // namespace quillory
