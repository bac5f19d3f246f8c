#pragma once

#include "presentation/appearance/drawer_selector_tile.h"

namespace quillory {

class AppBackgroundImageController;

// The drawer's "Background image" tile: opens the wallpaper menu and selects what is picked there
// ("None" turns the wallpaper off; a dismissed menu changes nothing).
class DrawerBackgroundImageSelectorTile final : public DrawerSelectorTile {
    Q_OBJECT

public:
    DrawerBackgroundImageSelectorTile(AppBackgroundImageController& controller, DrawerSelectorHandle* handle,
                                      QWidget* parent = nullptr);

    void openMenu(bool focusFirstOption) override;

protected:
    void refresh() override;

private:
    AppBackgroundImageController& controller_;
    std::optional<std::optional<int>> shownPreview_;
};

} // namespace quillory
