/*
 * Stands behind one child widget and paints the theme's background in layers. followTheme() copies
 * the theme's background and, when the wallpaper's path has changed, reads the picture; it runs at
 * construction, on palette and parent changes and on the appearance's own signal. paintEvent()
 * works from those copies and scales the picture again only when its target rectangle differs from
 * the last one.
 */
#include "presentation/shared/app_themed_background.h"

#include "application/services/wallpaper/app_asset_locator.h"
#include "core/utils/app_logger.h"
#include "presentation/appearance/app_appearance.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

namespace quillory {

AppThemedBackground::AppThemedBackground(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , child_(child)
{
    setObjectName(QStringLiteral("appThemedBackground"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    // Run here as well, so that the getters already answer for the current theme before any change
    // event arrives.
    followTheme();
}

void AppThemedBackground::changeEvent(QEvent* event)
{
    // A new theme arrives as a new palette (AppAppearance); so does a move under another window.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        followTheme();
    }
    QWidget::changeEvent(event);
}

void AppThemedBackground::followTheme()
{
    // A change of wallpaper alone leaves the palette as it is, so the appearance is also followed
    // directly.
    AppAppearance* appearance = AppAppearance::find(this);
    if (appearance != appearance_) {
        // The old connection goes first, or an appearance this widget has left would still call
        // followTheme(). Without a new appearance the widget stays unconnected until a later
        // change event finds one.
        disconnect(themeConnection_);
        appearance_ = appearance;
        if (appearance != nullptr) {
            themeConnection_ =
                connect(appearance, &AppAppearance::themeChanged, this, &AppThemedBackground::followTheme);
        }
    }
    background_ = AppAppearance::themeOf(this).background;
    const QString path = background_.hasWallpaper() ? background_.imageAssetPath->trimmed() : QString();
    if (path != loadedPath_) {
        // Noted before the picture is read, so a file that cannot be read is tried and logged
        // once, not again at every theme change with the same path.
        loadedPath_ = path;
        wallpaper_ = QImage();
        scaled_ = QPixmap();
        // Must be cleared along with the picture: a new wallpaper of the same size gives the same
        // target, and paintEvent() would go on drawing the old pixels.
        scaledFor_ = QRect();
        if (!path.isEmpty()) {
            const QString file = AppAssetLocator::resolve(path);
            QImageReader reader(file);
            wallpaper_ = reader.read();
            if (wallpaper_.isNull()) {
                // The window falls back to its plain colour; the log says why the picture is missing.
                AppLogger::instance().warning(QStringLiteral("The wallpaper could not be read"), QStringLiteral("app"),
                                              LogDetails{{"asset", path.toStdString()},
                                                         {"file", file.toStdString()},
                                                         {"error", reader.errorString().toStdString()}});
            }
        }
    }
    // Needed even when the path is the same, since the overlay or the window colour may have
    // changed.
    update();
}

void AppThemedBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (background_.hasWallpaper() && !wallpaper_.isNull()) {
        // Rounded outwards to whole pixels, so no edge of the covered area is lost; the scaling
        // below may ignore the aspect ratio because the target already has its final shape.
        const QRect target = background_.coverRect(wallpaper_.size(), rect()).toAlignedRect();
        if (target != scaledFor_) {
            scaled_ =
                QPixmap::fromImage(wallpaper_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            scaledFor_ = target;
        }
        painter.drawPixmap(target.topLeft(), scaled_);
    }
    // Laid on after the picture, so that translucent overlay colours tint it.
    if (background_.hasOverlayGradient()) {
        QLinearGradient overlay(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
        overlay.setColorAt(0, background_.overlayTop);
        overlay.setColorAt(1, background_.overlayBottom);
        painter.fillRect(rect(), overlay);
    }
}

} // namespace quillory
