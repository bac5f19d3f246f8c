#pragma once

#include "application/services/status_colors/status_color_resolver.h"
#include "application/services/theme/app_theme_data.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace quillory {

class AppBackgroundImageController;
class AppThemeController;
class StatusColorSettingsController;

// The window's look, owned by the window's root view: the current theme (with the chosen wallpaper
// applied) and the status colours. Views find it through their parents (`of`), so no view holds a
// global. A new theme reaches the views as a new palette on the host and on its window (what lies
// over the whole window, menus and pages, takes it too), which Qt hands down to every child and
// answers with a repaint; a view that caches theme values refreshes them on
// QEvent::PaletteChange. Windows opened over the host (dialogs, menus, sheets, pop-ups) take the
// theme's palette when they are first shown and follow it from then on, as children do.
class AppAppearance final : public QObject {
    Q_OBJECT

public:
    static constexpr int transitionMs = 180;

    AppAppearance(QWidget* host, const AppThemeData& theme);
    ~AppAppearance() override;

    // The nearest appearance among the widget's parents (the widget included), or the one of the
    // window it lies in, or none.
    static AppAppearance* find(const QWidget* widget);
    // The theme a view paints with: its window's, or Vibing when it has none.
    static const AppThemeData& themeOf(const QWidget* widget);
    // The resolver over the window's status colours, or over the defaults.
    static StatusColorResolver statusColorsOf(const QWidget* widget);

    const AppThemeData& theme() const { return current_; }
    // Where the theme is heading while a change animates.
    const AppThemeData& targetTheme() const { return target_; }
    QWidget* host() const { return host_; }

    // Shows a theme: blended over transitionMs when `animate`, else at once.
    void setTheme(const AppThemeData& theme, bool animate = false);
    // Follows the chosen theme and wallpaper from now on (animating each change), and reads the
    // status colours from `statusColors` when given.
    void follow(AppThemeController& theme, AppBackgroundImageController& wallpaper,
                StatusColorSettingsController* statusColors = nullptr);
    StatusColorSettingsController* statusColors() const { return statusColors_; }

    // The theme the controllers ask for: the selected theme with the selected wallpaper.
    static AppThemeData selectedTheme(const AppThemeController& theme, const AppBackgroundImageController& wallpaper);

signals:
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const AppThemeData& theme);
    void applyPalette();

    QWidget* host_;
    QPointer<QWidget> window_;
    QPalette palette_;
    AppThemeData current_;
    AppThemeData from_;
    AppThemeData target_;
    QVariantAnimation* transition_;
    StatusColorSettingsController* statusColors_ = nullptr;
};

} // namespace quillory
