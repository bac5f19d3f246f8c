/*
 * Moves the selection between three sources: the stored choice, a pick by the user and the
 * platform's brightness. The first two clear followSystem_, after which brightness changes are
 * ignored.
 */
#include "application/services/theme/app_theme_controller.h"

#include "application/services/theme/app_theme_preferences_store.h"

namespace quillory {

AppThemeController::AppThemeController(AppThemePreferencesStore& store, BrightnessSource brightness, QObject* parent)
    : QObject(parent)
    , store_(store)
    , brightness_(std::move(brightness))
{
}

void AppThemeController::restore()
{
    const AppThemeId next = store_.read().value_or(AppThemeId::neon);
    // Leaving follow mode counts as a change too, so a first restore() emits even if the theme
    // stays the same.
    const bool changedState = next != selected_ || followSystem_;
    selected_ = next;
    followSystem_ = false;
    if (changedState) {
        emit changed();
    }
}

void AppThemeController::selectTheme(AppThemeId id)
{
    // While the system is followed, picking the theme already shown still goes through, so that it
    // is pinned and stored.
    if (id == selected_ && !followSystem_) {
        return;
    }
    selected_ = id;
    followSystem_ = false;
    emit changed();
    store_.write(id);
}

void AppThemeController::syncWithSystemBrightness()
{
    if (!followSystem_ || !brightness_) {
        return;
    }
    const AppThemeId next = brightness_() == PlatformBrightness::light ? AppThemeId::vibing : AppThemeId::poenari;
    if (next != selected_) {
        selected_ = next;
        emit changed();
    }
}

} // namespace quillory
