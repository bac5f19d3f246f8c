/*
 * Holds the wallpaper choice in memory and keeps it in step with the preferences store. restore()
 * takes the stored choice over without writing it back, while selectImage() announces a new choice
 * and then writes it. Both compare with the held value first, so changed() is emitted only when
 * the choice differs.
 */
#include "application/services/wallpaper/app_background_image_controller.h"

#include "application/services/wallpaper/app_background_image_catalog.h"
#include "application/services/wallpaper/app_background_image_preferences_store.h"

namespace quillory {

AppBackgroundImageController::AppBackgroundImageController(AppBackgroundImagePreferencesStore& store,
                                                           std::optional<AppBackgroundImageId> initialSelection,
                                                           QObject* parent)
    : QObject(parent)
    , store_(store)
    , selected_(initialSelection)
{
}

std::optional<QString> AppBackgroundImageController::selectedImageAssetPath() const
{
    if (!selected_) {
        return std::nullopt;
    }
    return AppBackgroundImageCatalog::assetPathOf(*selected_);
}

void AppBackgroundImageController::restore()
{
    // A stored {true, none} stays none, so a user who chose no wallpaper does not get Coral Flow
    // back; only {false, none} falls back to it.
    const auto stored = store_.read();
    const auto next =
        stored.hasValue ? stored.id : std::optional<AppBackgroundImageId>(AppBackgroundImageId::coralFlow);
    if (next != selected_) {
        selected_ = next;
        emit changed();
    }
}

void AppBackgroundImageController::selectImage(std::optional<AppBackgroundImageId> id)
{
    if (id == selected_) {
        return;
    }
    // Set before the signal, so that a slot asking for selectedImageId() already gets the new
    // choice.
    selected_ = id;
    emit changed();
    store_.write(id);
}

} // namespace quillory
