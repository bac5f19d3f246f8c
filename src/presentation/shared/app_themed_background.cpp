#include "presentation/shared/app_themed_background.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
}

QPixmap AppThemedBackground::loadAsset(const QString& assetPath)
{
    const QStringList candidates{QStringLiteral(":/") + assetPath,
                                 QDir(QCoreApplication::applicationDirPath()).filePath(assetPath)};
    for (const auto& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            return QPixmap(candidate);
        }
    }
    return {};
}

void AppThemedBackground::setWallpaper(const std::optional<QString>& assetPath, Qt::Alignment alignment)
{
    alignment_ = alignment;
    if (assetPath != wallpaperPath_) {
        wallpaperPath_ = assetPath;
        wallpaper_ = hasWallpaper() ? loadAsset(wallpaperPath_->trimmed()) : QPixmap();
    }
    update();
}

void AppThemedBackground::setOverlay(const QColor& top, const QColor& bottom)
{
    overlayTop_ = top;
    overlayBottom_ = bottom;
    update();
}

bool AppThemedBackground::hasWallpaper() const
{
    return wallpaperPath_.has_value() && !wallpaperPath_->trimmed().isEmpty();
}

bool AppThemedBackground::hasOverlay() const
{
    return hasWallpaper() && (overlayTop_.alpha() != 0 || overlayBottom_.alpha() != 0);
}

void AppThemedBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (hasWallpaper() && !wallpaper_.isNull()) {
        // Cover: scale until both edges fill the widget, then crop by the alignment.
        const QSize scaled = wallpaper_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        int x = (width() - scaled.width()) / 2;
        int y = (height() - scaled.height()) / 2;
        if (alignment_ & Qt::AlignLeft) {
            x = 0;
        } else if (alignment_ & Qt::AlignRight) {
            x = width() - scaled.width();
        }
        if (alignment_ & Qt::AlignTop) {
            y = 0;
        } else if (alignment_ & Qt::AlignBottom) {
            y = height() - scaled.height();
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(x, y), scaled), wallpaper_);
    }
    if (hasOverlay()) {
        QLinearGradient overlay(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
        overlay.setColorAt(0, overlayTop_);
        overlay.setColorAt(1, overlayBottom_);
        painter.fillRect(rect(), overlay);
    }
}

} // namespace quillory
