#include "presentation/appearance/app_appearance.h"

#include "application/services/status_colors/status_color_settings_controller.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "presentation/appearance/app_qt_palette.h"

#include <QApplication>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWidget>

namespace quillory {
namespace {

// The window property through which widgets laid over the whole window find the appearance.
constexpr const char* kWindowProperty = "quilloryAppearance";
// The property that marks a dialog, menu or pop-up as given this appearance's palette.
constexpr const char* kThemedWindowProperty = "quilloryThemedBy";

} // namespace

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
    // Qt keeps a window's palette apart from its parent's; every window opened over the host is
    // given the theme (eventFilter).
    qApp->installEventFilter(this);
    show(theme);
}

AppAppearance::~AppAppearance()
{
    if (window_ != nullptr && window_->property(kWindowProperty).value<QObject*>() == this) {
        window_->setProperty(kWindowProperty, QVariant());
    }
}

bool AppAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ParentChange && watched->isWidgetType() &&
        (watched == host_ || static_cast<QWidget*>(watched)->isAncestorOf(host_))) {
        // The host has moved into a window (the root view into the program's window): the theme
        // goes to that window, so that what is laid over the whole window takes it too.
        applyPalette();
    } else if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->parentWidget() != nullptr && !widget->testAttribute(Qt::WA_SetPalette) &&
            find(widget) == this) {
            // The theme's own palette, not the parent's: a parent with a style sheet (a text field's
            // menu) carries the sheet's colours in its palette.
            widget->setPalette(palette_);
            widget->setProperty(kThemedWindowProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        }
    }
    return QObject::eventFilter(watched, event);
}

AppAppearance* AppAppearance::find(const QWidget* widget)
{
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* appearance = at->findChild<AppAppearance*>(QString(), Qt::FindDirectChildrenOnly)) {
            return appearance;
        }
        if (at->parentWidget() == nullptr) {
            return qobject_cast<AppAppearance*>(at->property(kWindowProperty).value<QObject*>());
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
    palette_ = AppQtPalette::of(theme);
    applyPalette();
    // Qt's tooltips are one window for the whole program, with a palette of their own.
    QToolTip::setPalette(palette_);
    emit themeChanged();
}

void AppAppearance::applyPalette()
{
    // The palette is set on the host and its window, never on the application, whose palette keeps
    // telling the platform's own light or dark appearance.
    QWidget* window = host_->window();
    if (window != window_) {
        if (window_ != nullptr && window_->property(kWindowProperty).value<QObject*>() == this) {
            window_->setProperty(kWindowProperty, QVariant());
        }
        window_ = window;
        window->setProperty(kWindowProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    window->setPalette(palette_);
    host_->setPalette(palette_);
    for (QWidget* opened : QApplication::topLevelWidgets()) {
        if (opened->property(kThemedWindowProperty).value<QObject*>() == this) {
            opened->setPalette(palette_);
        }
    }
    host_->update();
}

} // namespace quillory
