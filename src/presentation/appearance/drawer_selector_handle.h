#pragma once

#include <QObject>
#include <QPointer>

namespace quillory {

class DrawerSelectorTile;

// Lets the keyboard open a selector's menu while the drawer, and so the tile, may not exist yet:
// the screen owns one handle per tile, the tile attaches while it is shown, and a request made
// before that waits in the handle until a tile attaches, then runs once.
class DrawerSelectorHandle final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the attached tile's menu with the focus on its first option, or remembers the request.
    void openMenu();
    void attach(DrawerSelectorTile* tile);
    void detach(DrawerSelectorTile* tile);

    DrawerSelectorTile* tile() const { return tile_; }
    bool hasPendingOpen() const { return pendingOpen_; }

private:
    QPointer<DrawerSelectorTile> tile_;
    bool pendingOpen_ = false;
    bool pendingFocusFirst_ = false;
};

} // namespace quillory
