/*
 * Measures and paints a single key. The constructor settles the font, from which sizeHint()
 * derives a fixed size, and paintEvent() fills that size with shadow, cap and text in this order,
 * each over the last.
 */
#include "presentation/workspace/guide/workspace_shortcut_keycap.h"

#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillory {
namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 5;
constexpr int kMinHeight = 24;
constexpr qreal kKeycapRadius = 6;
// Room below the cap for its shadow.
constexpr int kShadowRoom = 3;

} // namespace

WorkspaceShortcutKeycap::WorkspaceShortcutKeycap(const QString& token, const WorkspaceShortcutGuideStyle& style,
                                                 QWidget* parent)
    : QWidget(parent)
    , token_(token)
    , style_(style)
{
    QFont keyFont = AppTypography::font(AppTextStyle::labelLarge, font(), 700);
    if (token.size() > 1) {
        keyFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    }
    // Set on the widget because sizeHint() measures with font() and the painter starts out with
    // it; a font given to one alone would make text and cap disagree.
    setFont(keyFont);
    setAccessibleName(token);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WorkspaceShortcutKeycap::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int minWidth = token_.size() > 1 ? 28 : 24;
    // A word 30 px wide gives max(28, 30 + 16) = 46, while a single character 7 px wide gives
    // max(24, 23) = 24.
    const int width = std::max(minWidth, metrics.horizontalAdvance(token_) + 2 * kPaddingX);
    const int height = std::max(kMinHeight, metrics.height() + 2 * kPaddingY);
    return {width, height + kShadowRoom};
}

void WorkspaceShortcutKeycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel keeps the 1 px border inside the widget and on whole pixels. The bottom also
    // gives up the shadow room, so a widget 29 px high draws a cap of 25.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowRoom);
    AppSurfacePainter::paintShadow(painter, cap, kKeycapRadius,
                                   AppShadow{style_.keycapShadowColor, QPointF(0, 2), 8, 0});
    QLinearGradient fill(cap.topLeft(), cap.bottomLeft());
    fill.setColorAt(0, style_.keycapTopColor);
    fill.setColorAt(1, style_.keycapBottomColor);
    painter.setPen(QPen(style_.keycapBorderColor, 1));
    painter.setBrush(fill);
    painter.drawPath(AppSurfacePainter::roundedPath(cap, kKeycapRadius));
    painter.setPen(style_.textColor);
    painter.drawText(cap, Qt::AlignCenter, token_);
}

} // namespace quillory
