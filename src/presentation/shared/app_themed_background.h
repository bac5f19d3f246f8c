#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace quillory {

// Paints behind a screen: the window colour, then the chosen wallpaper (cropped to cover), then the
// theme's overlay gradient from top to bottom. Without a wallpaper only the window colour shows.
class AppThemedBackground final : public QWidget {
    Q_OBJECT

public:
    explicit AppThemedBackground(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

    // An asset path such as "assets/images/theme_backgrounds/coral_flow_wallpaper.jpg" (looked up
    // in the resources and beside the program), or none. A blank path counts as none.
    void setWallpaper(const std::optional<QString>& assetPath, Qt::Alignment alignment = Qt::AlignCenter);
    void setOverlay(const QColor& top, const QColor& bottom);

    bool hasWallpaper() const;
    // Only with a wallpaper, and only when one of the two colours is not fully transparent.
    bool hasOverlay() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QPixmap loadAsset(const QString& assetPath);

    QWidget* child_;
    std::optional<QString> wallpaperPath_;
    QPixmap wallpaper_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QColor overlayTop_ = Qt::transparent;
    QColor overlayBottom_ = Qt::transparent;
};

} // namespace quillory
