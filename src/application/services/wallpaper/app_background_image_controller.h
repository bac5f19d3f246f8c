#pragma once

#include "application/services/wallpaper/app_background_image_id.h"

#include <QObject>

#include <optional>

namespace quillory {

class AppBackgroundImagePreferencesStore;

// The wallpaper behind the window, or none. A selection is shown (changed()) before it is written;
// a failing write reaches the caller.
class AppBackgroundImageController final : public QObject {
    Q_OBJECT

public:
    AppBackgroundImageController(AppBackgroundImagePreferencesStore& store,
                                 std::optional<AppBackgroundImageId> initialSelection, QObject* parent = nullptr);

    std::optional<AppBackgroundImageId> selectedImageId() const { return selected_; }
    // The selected picture's asset path, or none without a wallpaper.
    std::optional<QString> selectedImageAssetPath() const;

    // Takes the stored choice (Coral Flow when nothing usable is stored).
    void restore();
    void selectImage(std::optional<AppBackgroundImageId> id);

signals:
    void changed();

private:
    AppBackgroundImagePreferencesStore& store_;
    std::optional<AppBackgroundImageId> selected_;
};

} // namespace quillory
