/*
 * Shows a label in a layout and paints the marks at the right end by hand. The constructor
 * reserves the marks' width as the layout's right margin, and paintEvent() fills that strip, so
 * both must use the same sizes and gap.
 */
#include "presentation/menus/menu_row_view.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quillory {
namespace {

constexpr int kCheckSize = 16;
constexpr int kDotSize = 10;
constexpr int kChevronSize = 18;
constexpr int kCheckGap = 8;

// The gap counts only between a check and a dot: both give 16 + 8 + 10 = 34, a chevron alone 18.
int trailingWidth(const MenuRowView::Trailing& trailing)
{
    int width = 0;
    if (trailing.check) {
        width += kCheckSize + (trailing.dot ? kCheckGap : 0);
    }
    if (trailing.dot) {
        width += kDotSize;
    }
    if (trailing.chevron) {
        width += kChevronSize;
    }
    return width;
}

} // namespace

MenuRowView::MenuRowView(const QString& label, const std::optional<QColor>& labelColor, Trailing trailing,
                         QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(label))
    , trailing_(trailing)
{
    label_->setTextFormat(Qt::PlainText);
    if (trailing.check) {
        AccessibleTraits::setChecked(*this, true);
    }
    if (labelColor) {
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, *labelColor);
        label_->setPalette(palette);
    }
    auto* row = new QHBoxLayout(this);
    // Without this margin a long label would run beneath the marks.
    row->setContentsMargins(0, 0, trailingWidth(trailing_), 0);
    row->addWidget(label_, 1);
}

// Works from the right edge inwards, moving `right` past each mark drawn. In a row 200 px wide
// with a check and a dot, the dot starts at 190, `right` becomes 182 and the check starts at 166,
// which is the 34 px reserved.
void MenuRowView::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal right = width();
    const qreal middle = height() / 2.0;
    if (trailing_.chevron) {
        const QRectF box(right - kChevronSize, middle - kChevronSize / 2.0, kChevronSize, kChevronSize);
        QPainterPath chevron;
        // The points lie within the 18 px box at (7, 5), (12, 9) and (7, 13), so changing
        // kChevronSize moves the tip but not the horizontal offsets.
        chevron.moveTo(box.left() + 7, box.top() + 5);
        chevron.lineTo(box.left() + 12, box.center().y());
        chevron.lineTo(box.left() + 7, box.bottom() - 5);
        painter.setPen(QPen(theme.scheme.onSurfaceVariant, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
        right -= kChevronSize;
    }
    if (trailing_.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*trailing_.dot);
        painter.drawEllipse(QRectF(right - kDotSize, middle - kDotSize / 2.0, kDotSize, kDotSize));
        right -= kDotSize + (trailing_.check ? kCheckGap : 0);
    }
    if (trailing_.check) {
        AppGlyphPainter::paint(painter, AppGlyph::check,
                               QRectF(right - kCheckSize, middle - kCheckSize / 2.0, kCheckSize, kCheckSize),
                               theme.scheme.primary);
    }
}

} // namespace quillory
