/*
 * Builds a card with a badge, a title and one sentence that names the modifier key of the current
 * platform, and paints a faint tinted surface behind them. The sentence is put together once, in
 * the constructor; the surface's colours are read from the theme at each paint.
 */
#include "presentation/workspace/drawer/drawer_shortcut_hint_card.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/drawer/drawer_tile_badge.h"
#include "presentation/workspace/guide/shortcut_guide_platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {

DrawerShortcutHintCard::DrawerShortcutHintCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("drawerShortcutsHintCard"));
    const AppThemeData& theme = AppAppearance::themeOf(this);
    auto* title = new QLabel(QStringLiteral("Shortcuts list"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    auto* text = new QLabel(QStringLiteral("Double-tap and hold ") +
                                primaryShortcutModifierLabel(currentShortcutGuidePlatform()) +
                                QStringLiteral(" to reveal the shortcuts for the current view"),
                            this);
    // text() finds the label by this name, so the two strings must match.
    text->setObjectName(QStringLiteral("drawerShortcutsHintText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    // The theme's hint colour, which follows a change of theme.
    text->setForegroundRole(QPalette::PlaceholderText);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(text);
    auto* row = new QHBoxLayout(this);
    // The surface starts 1 px below the top edge and ends 3 px above the bottom one, so the
    // margins of 10 and 12 both leave 9 px inside it.
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    // The badge keeps the colours it is given here; it does not read the theme itself.
    row->addWidget(
        new DrawerTileBadge(QStringLiteral("⌨"), theme.scheme.primary, theme.scheme.primary.lighter(135), this), 0,
        Qt::AlignTop);
    row->addLayout(texts, 1);
}

QString DrawerShortcutHintCard::text() const
{
    return findChild<QLabel*>(QStringLiteral("drawerShortcutsHintText"))->text();
}

void DrawerShortcutHintCard::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.scheme.primary;
    fill.setAlphaF(0.08);
    AppSurfacePainter::paintSurface(painter, QRectF(rect()).adjusted(1, 1, -1, -3), 14, fill,
                                    theme.scheme.outlineVariant);
}

} // namespace quillory
