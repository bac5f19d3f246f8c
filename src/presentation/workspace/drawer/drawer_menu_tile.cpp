/*
 * Builds a clickable card out of labels, a badge and two optional slots, and turns a left click or
 * a confirming key into one signal, activated(). The constructor lays out a column whose first row
 * holds the badge, the texts and the trailing slot; setTrailing() and setBelow() add to the slot
 * and the column afterwards. The shadow, the surface and the chevron are no widgets: paintEvent()
 * draws them behind the children, in room the layout leaves free, and reads the theme at each
 * paint.
 */
#include "presentation/workspace/drawer/drawer_menu_tile.h"

#include "presentation/shared/accessibility/accessible_traits.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/workspace/drawer/drawer_tile_badge.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr qreal kRadius = 14;
// The constructor keeps this width free at the row's end, and paintEvent() centres the chevron by
// it, so the two stay in step.
constexpr int kChevronSize = 16;

} // namespace

DrawerMenuTile::DrawerMenuTile(const QString& key, const QString& title, const QString& subtitle, const Look& look,
                               QWidget* parent)
    : QWidget(parent)
    , look_(look)
    , title_(new QLabel(title, this))
    , subtitle_(new QLabel(this))
    , trailingSlot_(new QWidget(this))
    , column_(new QVBoxLayout(this))
{
    // Read as its title and subtitle, pressed as clicked.
    AccessibleTraits::setRole(*this, QAccessible::Button);
    setObjectName(key);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    subtitle_->setObjectName(key + QStringLiteral("Subtitle"));
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setWordWrap(true);
    subtitle_->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    // Palette roles, not colours taken now: the tile may be built before it joins the window, and
    // the theme may change while it is shown.
    title_->setForegroundRole(QPalette::WindowText);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    setSubtitle(subtitle);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    auto* trailing = new QHBoxLayout(trailingSlot_);
    trailing->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(look.glyph ? new DrawerTileBadge(*look.glyph, look.accentStart, look.accentEnd, this)
                              : new DrawerTileBadge(look.symbol, look.accentStart, look.accentEnd, this),
                   0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(trailingSlot_, 0, Qt::AlignVCenter);
    if (look.chevron) {
        row->addSpacing(kChevronSize);
    }
    // The painted card ends 4 px above the widget's bottom edge, which leaves room for its shadow,
    // so the bottom margin is 9 + 4 = 13.
    column_->setContentsMargins(10, 9, 10, 13);
    column_->setSpacing(9);
    column_->addLayout(row);
}

QString DrawerMenuTile::title() const
{
    return title_->text();
}

QString DrawerMenuTile::subtitle() const
{
    return subtitle_->text();
}

void DrawerMenuTile::setSubtitle(const QString& subtitle)
{
    subtitle_->setText(subtitle);
    // Text of blanks only, such as "  ", hides the label, and the layout then gives it no room;
    // subtitle() still returns the blanks.
    subtitle_->setVisible(!subtitle.trimmed().isEmpty());
}

void DrawerMenuTile::setTrailing(QWidget* trailing)
{
    trailingSlot_->layout()->addWidget(trailing);
}

void DrawerMenuTile::setBelow(QWidget* below)
{
    // `below` must not be null. A further call adds its widget under the earlier one.
    below->setParent(this);
    column_->addWidget(below);
}

void DrawerMenuTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        return;
    }
    // Keys the tile has no use for go on to its parents, which is how Escape pressed on a tile
    // reaches the drawer.
    QWidget::keyPressEvent(event);
}

void DrawerMenuTile::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is checked at release, so dragging off the tile before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
    }
}

void DrawerMenuTile::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(1, 0, -1, -4);
    AppSurfacePainter::paintShadow(painter, tile, kRadius, theme.neutralSurfaceShadow());
    AppSurfacePainter::paintSurface(painter, tile, kRadius,
                                    look_.surface.isValid() ? look_.surface : theme.baseSurfaceColor(),
                                    look_.border.isValid() ? look_.border : theme.scheme.outline);
    if (look_.chevron) {
        painter.setPen(QPen(theme.scheme.hint(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // In a tile 300 px wide the card ends at x = 299 and the centre is at 299 - 10 - 8 = 281,
        // inside the 274 to 290 that the layout keeps free.
        const QPointF centre(tile.right() - 10 - kChevronSize / 2.0, tile.center().y());
        painter.drawLine(centre + QPointF(-2, -4), centre + QPointF(2, 0));
        painter.drawLine(centre + QPointF(2, 0), centre + QPointF(-2, 4));
    }
}

} // namespace quillory
