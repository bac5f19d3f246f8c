#pragma once

#include "application/services/theme/app_background_theme.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace quillory {

class AppAppearance;

// Paints behind a screen: the theme's window colour, then the chosen wallpaper (cropped to cover),
// then the theme's overlay gradient from top to bottom. It follows the window's theme
// (AppAppearance); the picture is loaded once per wallpaper and scaled once per size, so a
// repaint only copies it.
class AppThemedBackground final : public QWidget {
    Q_OBJECT

public:
    explicit AppThemedBackground(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

    const AppBackgroundTheme& backgroundTheme() const { return background_; }
    bool hasWallpaper() const { return background_.hasWallpaper(); }
    bool hasOverlay() const { return background_.hasOverlayGradient(); }
    // Whether the picture of the current wallpaper was found and read.
    bool wallpaperLoaded() const { return !wallpaper_.isNull(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followTheme();

    QWidget* child_;
    QPointer<AppAppearance> appearance_;
    QMetaObject::Connection themeConnection_;
    AppBackgroundTheme background_;
    QString loadedPath_;
    QImage wallpaper_;
    QPixmap scaled_;
    QRect scaledFor_;
};

} // namespace quillory
