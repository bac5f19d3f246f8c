/*
 * Keeps the drawer's wallpaper tile in step with the controller and sends the user's pick back to
 * it. After a pick the tile does not change itself: it waits for the controller's changed signal,
 * which runs refresh. The base class calls the same refresh on palette and parent changes, so it
 * must stand being repeated with the same choice.
 */
#include "presentation/appearance/drawer_background_image_selector_tile.h"

#include "application/services/wallpaper/app_background_image_catalog.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_background_image_menu_selection.h"
#include "presentation/appearance/app_background_image_preview_swatch.h"
#include "presentation/appearance/background_image_dropdown_menu.h"
#include "presentation/appearance/drawer_value_chip.h"
#include "presentation/appearance/gradient_icon_badge.h"

namespace quillory {

DrawerBackgroundImageSelectorTile::DrawerBackgroundImageSelectorTile(AppBackgroundImageController& controller,
                                                                     DrawerSelectorHandle* handle, QWidget* parent)
    : DrawerSelectorTile(QStringLiteral("drawerBackgroundImageMenuButton"), AppGlyph::picture,
                         QStringLiteral("Background image"), handle, parent)
    , controller_(controller)
{
    connect(&controller_, &AppBackgroundImageController::changed, this, &DrawerBackgroundImageSelectorTile::refresh);
    // No signal has fired yet, so without this call the tile would start with an empty subtitle
    // and no badge colours.
    refresh();
}

void DrawerBackgroundImageSelectorTile::refresh()
{
    const AppThemeTokens& tokens = AppAppearance::themeOf(this).tokens;
    badge().setColors(tokens.neutralGlowStart, tokens.neutralGlowEnd);
    const auto selected = controller_.selectedImageId();
    std::optional<AppBackgroundImageDefinition> definition;
    // The catalogue lookup needs an id. With no wallpaper chosen the definition stays empty, and
    // that alone selects the "No background image" subtitle below.
    if (selected) {
        definition = AppBackgroundImageCatalog::of(*selected);
    }
    setSubtitle(definition ? definition->label + QStringLiteral(" is active")
                           : QStringLiteral("No background image is active"));
    // The preview decodes a picture: only build a new one when the choice changed.
    const std::optional<int> shown = selected ? std::optional<int>(static_cast<int>(*selected)) : std::nullopt;
    if (shownPreview_ != shown) {
        shownPreview_ = shown;
        // The chip deletes the swatch it held and owns the new one, so the tile keeps no pointer
        // to it.
        chip().setPreview(new AppBackgroundImagePreviewSwatch(definition, QSize(30, 18), 9));
    }
}

void DrawerBackgroundImageSelectorTile::openMenu(bool focusFirstOption)
{
    if (!isVisible()) {
        return;
    }
    AnchoredDropdownSurface* surface =
        BackgroundImageDropdownMenu::show(anchorRect(), this, focusFirstOption, controller_.selectedImageId());
    // With the tile as context, the connection ends if the tile is destroyed while the menu is
    // open. A dismissal arrives as no value and leaves the choice alone; the "None" entry arrives
    // as a value and is passed on.
    connect(surface, &AnchoredDropdownSurface::finished, this, [this](const std::optional<QVariant>& value) {
        if (value) {
            controller_.selectImage(value->value<AppBackgroundImageMenuSelection>().imageId);
        }
    });
}

} // namespace quillory
