#include "presentation/appearance/app_appearance.h"

#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "presentation/appearance/app_qt_palette.h"

#include <QVariantAnimation>
#include <QWidget>

namespace quillory {

AppAppearance::AppAppearance(QWidget* host, const AppThemeData& theme)
    : QObject(host)
    , host_(host)
    , current_(theme)
    , from_(theme)
    , target_(theme)
    , transition_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("appAppearance"));
    transition_->setDuration(transitionMs);
    transition_->setStartValue(0.0);
    transition_->setEndValue(1.0);
    transition_->setEasingCurve(QEasingCurve::OutCubic);
    connect(transition_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { show(from_.lerp(target_, value.toReal())); });
    connect(transition_, &QVariantAnimation::finished, this, [this] { show(target_); });
    show(theme);
}

AppAppearance* AppAppearance::find(const QWidget* widget)
{
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* appearance = at->findChild<AppAppearance*>(QString(), Qt::FindDirectChildrenOnly)) {
            return appearance;
        }
    }
    return nullptr;
}

const AppThemeData& AppAppearance::themeOf(const QWidget* widget)
{
    const AppAppearance* appearance = find(widget);
    return appearance != nullptr ? appearance->theme() : AppThemeCatalog::fallbackTheme();
}

StatusColorResolver AppAppearance::statusColorsOf(const QWidget* widget)
{
    const AppAppearance* appearance = find(widget);
    if (appearance != nullptr && appearance->statusColors_ != nullptr) {
        return StatusColorResolver(appearance->statusColors_->palette());
    }
    return StatusColorResolver(StatusColorPalette::defaults());
}

void AppAppearance::setTheme(const AppThemeData& theme, bool animate)
{
    transition_->stop();
    target_ = theme;
    if (!animate || theme == current_) {
        show(theme);
        return;
    }
    from_ = current_;
    transition_->start();
}

void AppAppearance::follow(AppThemeController& theme, AppBackgroundImageController& wallpaper,
                           StatusColorSettingsController* statusColors)
{
    statusColors_ = statusColors;
    const auto apply = [this, &theme, &wallpaper] { setTheme(selectedTheme(theme, wallpaper), true); };
    connect(&theme, &AppThemeController::changed, this, apply);
    connect(&wallpaper, &AppBackgroundImageController::changed, this, apply);
    setTheme(selectedTheme(theme, wallpaper));
}

AppThemeData AppAppearance::selectedTheme(const AppThemeController& theme,
                                          const AppBackgroundImageController& wallpaper)
{
    return AppThemeCatalog::of(theme.selectedThemeId())
        .theme.withAppBackgroundImageSelection(wallpaper.selectedImageAssetPath());
}

void AppAppearance::show(const AppThemeData& theme)
{
    current_ = theme;
    // The palette is set on the host only, never on the application, whose palette keeps telling
    // the platform's own light or dark appearance.
    host_->setPalette(AppQtPalette::of(theme));
    host_->update();
    emit themeChanged();
}

} // namespace quillory
