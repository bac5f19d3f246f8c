#pragma once

#include "application/services/theme/app_theme_id.h"
#include "application/services/theme/platform_brightness.h"

#include <QObject>

#include <functional>

namespace quillory {

class AppThemePreferencesStore;

// The theme the window is drawn in. Until the stored choice has been restored (or the user picks a
// theme) the theme follows the platform's brightness: Vibing when light, Poenari when dark.
// Selections are shown (changed()) before they are written; a failing write reaches the caller.
class AppThemeController final : public QObject {
    Q_OBJECT

public:
    using BrightnessSource = std::function<PlatformBrightness()>;

    AppThemeController(AppThemePreferencesStore& store, BrightnessSource brightness, QObject* parent = nullptr);

    AppThemeId selectedThemeId() const { return selected_; }
    bool followsSystem() const { return followSystem_; }

    // Takes the stored theme (Neon when none) and stops following the platform for good.
    void restore();
    void selectTheme(AppThemeId id);
    // The platform's brightness changed.
    void syncWithSystemBrightness();

signals:
    void changed();

private:
    AppThemePreferencesStore& store_;
    BrightnessSource brightness_;
    AppThemeId selected_ = AppThemeId::neon;
    bool followSystem_ = true;
};

} // namespace quillory
