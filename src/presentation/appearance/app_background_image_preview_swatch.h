#pragma once

#include "application/services/wallpaper/app_background_image_definition.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace quillory {

// A small picture of a wallpaper, cropped to cover the box, with rounded corners and an outline;
// without a wallpaper, the blocked symbol on a plain fill. The picture is decoded at the box's
// size, once, when it is first painted.
class AppBackgroundImagePreviewSwatch final : public QWidget {
    Q_OBJECT

public:
    AppBackgroundImagePreviewSwatch(std::optional<AppBackgroundImageDefinition> image, QSize size, qreal cornerRadius,
                                    QWidget* parent = nullptr);

    // Only the empty swatch: outlined and marked in the primary colour.
    void setSelected(bool selected);
    bool pictureLoaded() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();

    std::optional<AppBackgroundImageDefinition> image_;
    qreal cornerRadius_;
    bool selected_ = false;
    bool loadTried_ = false;
    QPixmap picture_;
};

} // namespace quillory
