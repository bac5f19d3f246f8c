/*
 * Shows the active theme on the drawer's tile and offers the catalogue's themes in a menu. The
 * controller holds the choice: the tile and the menu read the id from it, a pick is sent to it,
 * and its changed signal brings the tile up to date. Theme ids pass through the menu as ints and
 * are cast back when it finishes.
 */
#include "presentation/appearance/drawer_theme_selector_tile.h"

#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "presentation/appearance/anchored_dropdown_menu.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/drawer_theme_menu_item.h"
#include "presentation/appearance/drawer_value_chip.h"
#include "presentation/appearance/gradient_icon_badge.h"
#include "presentation/appearance/theme_preview_swatch.h"

#include <QPointer>

namespace quillory {

DrawerThemeSelectorTile::DrawerThemeSelectorTile(AppThemeController& controller, DrawerSelectorHandle* handle,
                                                 QWidget* parent)
    : DrawerSelectorTile(QStringLiteral("drawerThemeMenuButton"), AppGlyph::palette, QStringLiteral("Theme"), handle,
                         parent)
    , controller_(controller)
{
    // Built before the first refresh and then reused: refresh gives it another theme instead of
    // making a new widget. The chip owns it and deletes it when handed another preview, so swatch_
    // stays valid only while this remains the chip's preview.
    swatch_ = new ThemePreviewSwatch(AppThemeCatalog::of(controller_.selectedThemeId()).theme, QSize(28, 18), 4);
    chip().setPreview(swatch_);
    connect(&controller_, &AppThemeController::changed, this, &DrawerThemeSelectorTile::refresh);
    refresh();
}

void DrawerThemeSelectorTile::refresh()
{
    const QuilloryThemeDefinition& selected = AppThemeCatalog::of(controller_.selectedThemeId());
    const AppThemeTokens& tokens = AppAppearance::themeOf(this).tokens;
    badge().setColors(tokens.accentGlowStart, tokens.accentGlowEnd);
    setSubtitle(selected.label + QStringLiteral(" is active"));
    if (swatch_ != nullptr) {
        swatch_->setTheme(selected.theme);
    }
}

void DrawerThemeSelectorTile::openMenu(bool focusFirstOption)
{
    // Checked before the loop, so no item widgets are created for a menu that will not open.
    if (!isVisible()) {
        return;
    }
    const AppThemeId current = controller_.selectedThemeId();
    std::vector<AnchoredDropdownMenuEntry> entries;
    for (const QuilloryThemeDefinition& definition : AppThemeCatalog::all()) {
        entries.push_back({static_cast<int>(definition.id),
                           new DrawerThemeMenuItem(definition, definition.id == current),
                           QStringLiteral("drawerThemeMenuItem-") + AppThemeCatalog::nameOf(definition.id)});
    }
    AnchoredDropdownMenuOptions options;
    options.menuKey = QStringLiteral("drawerThemeMenu");
    options.menuWidth = menuWidth;
    options.itemHeight = itemHeight;
    // A request through the handle starts on the catalogue's first theme, a click on the active
    // one: with the third theme active, a click focuses the third entry. The catalogue must not be
    // empty, since front() needs an element.
    options.initialFocusedValue = static_cast<int>(focusFirstOption ? AppThemeCatalog::all().front().id : current);
    AnchoredDropdownSurface* surface =
        AnchoredDropdownMenu::show(this, anchorRect(), QStringLiteral("Theme menu"), entries, options);
    connect(surface, &AnchoredDropdownSurface::finished, this, [this](const std::optional<QVariant>& value) {
        // Picking the active theme again is passed on too.
        if (value) {
            // The int is the entry value built above from definition.id, so the cast gives back
            // the same id. A dismissed menu has no value and never gets here.
            controller_.selectTheme(static_cast<AppThemeId>(value->toInt()));
        }
    });
}

} // namespace quillory
