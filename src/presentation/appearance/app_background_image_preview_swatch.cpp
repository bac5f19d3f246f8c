/*
 * Decoding is put off until the first paint, so a menu can build many swatches in collapsed
 * sections without reading their picture files. The constructor fixes the size, paintEvent calls
 * loadPicture at most once, and later paints reuse the stored pixmap. A swatch without an image
 * takes its own branch and never reaches the loader.
 */
#include "presentation/appearance/app_background_image_preview_swatch.h"

#include "application/services/theme/app_background_theme.h"
#include "application/services/wallpaper/app_asset_locator.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_glyph_painter.h"
#include "presentation/appearance/app_surface_painter.h"

#include <QImageReader>
#include <QPainter>

namespace quillory {

AppBackgroundImagePreviewSwatch::AppBackgroundImagePreviewSwatch(std::optional<AppBackgroundImageDefinition> image,
                                                                 QSize size, qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , image_(std::move(image))
    , cornerRadius_(cornerRadius)
{
    setFixedSize(size);
}

void AppBackgroundImagePreviewSwatch::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void AppBackgroundImagePreviewSwatch::loadPicture()
{
    // Set before the read, so a file that cannot be decoded is not tried again on every repaint;
    // the swatch then shows just its fill and outline.
    loadTried_ = true;
    QImageReader reader(AppAssetLocator::resolve(image_->assetPath));
    // In device pixels: a 38 by 24 swatch at a ratio of 2 asks for 76 by 48.
    const QSize target = size() * devicePixelRatioF();
    // JPEG decodes straight to a reduced size, far cheaper than reading the full picture.
    const QSize full = reader.size();
    // Expanding fills both sides: 1920 by 1080 for a 76 by 48 target decodes at 85 by 48. If the
    // reader cannot tell the size beforehand, the picture is read at full size.
    if (full.isValid()) {
        reader.setScaledSize(full.scaled(target, Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    if (!image.isNull()) {
        picture_ = QPixmap::fromImage(image);
    }
}

void AppBackgroundImagePreviewSwatch::paintEvent(QPaintEvent*)
{
    const AppThemeData& theme = AppAppearance::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!image_) {
        AppSurfacePainter::paintSurface(painter, box, cornerRadius_, theme.scheme.surface,
                                        selected_ ? theme.scheme.primary : theme.scheme.outlineVariant, 1);
        const qreal glyph = std::min(14.0, height() * 0.6);
        AppGlyphPainter::paint(painter, AppGlyph::blocked,
                               QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph),
                               selected_ ? theme.scheme.primary : theme.scheme.hint());
        return;
    }
    if (!loadTried_) {
        loadPicture();
    }
    const QPainterPath clip = AppSurfacePainter::roundedPath(box, cornerRadius_);
    painter.fillPath(clip, theme.scheme.surfaceContainerLow);
    if (!picture_.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        const QRectF cover = AppBackgroundTheme{}.coverRect(picture_.deviceIndependentSize(), box);
        painter.drawPixmap(cover, picture_, QRectF(picture_.rect()));
        painter.restore();
    }
    // Stroked last, so the picture does not cover the outline's inner half.
    painter.strokePath(clip, QPen(theme.scheme.outlineVariant, 1));
}

} // namespace quillory
