/*
 * Passes a request to open the menu to the attached tile at once, or keeps it until a tile
 * attaches.
 */
#include "presentation/appearance/drawer_selector_handle.h"

#include "presentation/appearance/drawer_selector_tile.h"

namespace quillory {

void DrawerSelectorHandle::openMenu()
{
    if (tile_ != nullptr) {
        pendingOpen_ = false;
        pendingFocusFirst_ = false;
        tile_->openMenu(true);
        return;
    }
    pendingOpen_ = true;
    pendingFocusFirst_ = true;
}

void DrawerSelectorHandle::attach(DrawerSelectorTile* tile)
{
    tile_ = tile;
    if (pendingOpen_) {
        const bool focusFirst = pendingFocusFirst_;
        // Cleared before the call, so a later attach cannot open the menu a second time.
        pendingOpen_ = false;
        pendingFocusFirst_ = false;
        tile->openMenu(focusFirst);
    }
}

void DrawerSelectorHandle::detach(DrawerSelectorTile* tile)
{
    // When a newer tile has already attached, the old one's late detach must not remove it.
    if (tile_ == tile) {
        tile_ = nullptr;
    }
}

} // namespace quillory
