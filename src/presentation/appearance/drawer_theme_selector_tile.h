#pragma once

#include "presentation/appearance/drawer_selector_tile.h"

namespace quillory {

class AppThemeController;
class ThemePreviewSwatch;

// The drawer's "Theme" tile: opens the theme menu and selects the theme picked there.
class DrawerThemeSelectorTile final : public DrawerSelectorTile {
    Q_OBJECT

public:
    static constexpr int menuWidth = 236;
    static constexpr int itemHeight = 40;

    DrawerThemeSelectorTile(AppThemeController& controller, DrawerSelectorHandle* handle, QWidget* parent = nullptr);

    void openMenu(bool focusFirstOption) override;

protected:
    void refresh() override;

private:
    AppThemeController& controller_;
    ThemePreviewSwatch* swatch_ = nullptr;
};

} // namespace quillory
