/*
 * Keeps one preview widget in its layout and paints the pill and the arrow itself.
 */
#include "presentation/appearance/drawer_value_chip.h"

#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quillory {
namespace {

constexpr int kArrowSize = 18;

} // namespace

DrawerValueChip::DrawerValueChip(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    // The arrow is painted, so the layout knows nothing of it. The right margin of 4 + 18 = 22 px
    // keeps the preview clear of the arrow, which starts 21 px from the edge.
    layout->setContentsMargins(6, 4, 4 + kArrowSize, 4);
    layout->setSpacing(0);
}

void DrawerValueChip::setPreview(QWidget* preview)
{
    // Deleting the old preview also takes it out of the layout, and deleting null on the first
    // call does nothing. The new preview must be non-null and not the one already held.
    delete preview_;
    preview_ = preview;
    preview_->setParent(this);
    // Clicks on the preview fall through to the chip, which leaves them to the tile.
    preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(preview_);
    // Qt keeps a child added to an already visible parent hidden until it is shown.
    preview_->show();
}

void DrawerValueChip::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    AppSurfacePainter::paintSurface(painter, rect(), height() / 2.0, theme.scheme.surface, theme.scheme.outlineVariant,
                                    1);
    AppGlyphPainter::paint(painter, AppGlyph::dropDown,
                           QRectF(width() - kArrowSize - 3, (height() - kArrowSize) / 2.0, kArrowSize, kArrowSize),
                           theme.scheme.hint());
}

} // namespace quillory
