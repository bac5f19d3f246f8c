/*
 * Lays out and paints a drawer tile, and turns clicks and activation keys into the activated
 * signal, whose connection opens the subclass's menu. Showing the tile attaches it to its handle;
 * hiding or destroying it detaches it. Palette and parent changes recolour the subtitle and then
 * call the subclass's refresh for the rest.
 */
#include "presentation/appearance/drawer_selector_tile.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_surface_painter.h"
#include "presentation/appearance/app_typography.h"
#include "presentation/appearance/drawer_selector_handle.h"
#include "presentation/appearance/drawer_value_chip.h"
#include "presentation/appearance/gradient_icon_badge.h"
#include "presentation/shared/accessibility/accessible_traits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {
namespace {

constexpr qreal kRadius = 14;

} // namespace

// refresh is pure virtual at this level and cannot be called from here, so a subclass calls it at
// the end of its own constructor.
DrawerSelectorTile::DrawerSelectorTile(const QString& key, AppGlyph glyph, const QString& title,
                                       DrawerSelectorHandle* handle, QWidget* parent)
    : QWidget(parent)
    , handle_(handle)
    , badge_(new GradientIconBadge(glyph, this))
    , title_(new QLabel(title, this))
    , subtitle_(new QLabel(this))
    , chip_(new DrawerValueChip(this))
{
    setObjectName(key);
    AccessibleTraits::setRole(*this, QAccessible::Button);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    title_->setTextFormat(Qt::PlainText);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setObjectName(key + QStringLiteral("Subtitle"));
    title_->setFont(AppTypography::font(AppTextStyle::labelLarge, font(), 700));
    subtitle_->setFont(AppTypography::font(AppTextStyle::bodySmall, font()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 10, 11);
    row->setSpacing(10);
    row->addWidget(badge_);
    row->addLayout(texts, 1);
    row->addWidget(chip_);
    // The lambda runs when the signal is emitted, after the subclass is built, so the virtual call
    // reaches its override. The handle does not come this way: it calls openMenu(true) directly.
    connect(this, &DrawerSelectorTile::activated, this, [this] { openMenu(false); });
}

DrawerSelectorTile::~DrawerSelectorTile()
{
    // A tile destroyed while shown must detach here, because the hide event sent from QWidget's
    // destructor no longer reaches this class's override. A handle destroyed first reads as null
    // through the QPointer.
    if (handle_ != nullptr) {
        handle_->detach(this);
    }
}

QString DrawerSelectorTile::subtitle() const
{
    return subtitle_->text();
}

QRect DrawerSelectorTile::anchorRect() const
{
    // Worked out on each call, as the tile may have moved or scrolled. A 260 by 60 tile with its
    // corner at (16, 200) in the window gives (16, 200, 260 x 60).
    return {mapTo(window(), QPoint(0, 0)), size()};
}

void DrawerSelectorTile::setSubtitle(const QString& text)
{
    subtitle_->setText(text);
}

void DrawerSelectorTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        const AppThemeData& theme = AppAppearance::themeOf(this);
        QPalette hint = subtitle_->palette();
        hint.setColor(QPalette::WindowText, theme.scheme.hint());
        // This sends a PaletteChange to the label, not to the tile, so the handler does not call
        // itself again.
        subtitle_->setPalette(hint);
        refresh();
    }
    QWidget::changeEvent(event);
}

void DrawerSelectorTile::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (handle_ != nullptr) {
        // Attaching can open the menu right away when a request is waiting. That works from here
        // because Qt marks a widget visible before it sends the show event, and openMenu checks
        // isVisible.
        handle_->attach(this);
    }
}

void DrawerSelectorTile::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (handle_ != nullptr) {
        handle_->detach(this);
    }
}

void DrawerSelectorTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit activated();
        // Returning without the base class leaves the event accepted, so the key does not travel
        // on to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawerSelectorTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it; the
    // position check lets the user cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
    }
}

void DrawerSelectorTile::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget cannot paint outside its own rectangle, so the surface is drawn smaller to leave
    // room for the shadow: a 260 by 60 tile gets a 258 by 56 surface, with the 4 px below it free.
    const QRectF tile = QRectF(rect()).adjusted(1, 0, -1, -4);
    AppSurfacePainter::paintShadow(painter, tile, kRadius, theme.neutralSurfaceShadow());
    AppSurfacePainter::paintSurface(painter, tile, kRadius, theme.baseSurfaceColor(), theme.scheme.outline);
}

} // namespace quillory
