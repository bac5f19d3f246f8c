/*
 * Keeps at most one filter menu open under its anchor and passes the menu's changes on. open()
 * builds the menu on a dropdown surface and watches both; the surface's finished signal ends the
 * cycle however the menu was closed. The two weak pointers are the only state, and isOpen() is
 * read from the surface alone.
 */
#include "presentation/workspace/controls/conversation_status_filter_menu_opener.h"

#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/workspace/controls/conversation_status_filter_menu.h"

#include <QWidget>

namespace quillory {

// The anchor is also the parent, so the opener is destroyed with it and the plain anchor_ pointer
// stays valid.
ConversationStatusFilterMenuOpener::ConversationStatusFilterMenuOpener(QWidget* anchor, QString surfaceKey,
                                                                       QList<QKeySequence> dismissShortcuts)
    : QObject(anchor)
    , anchor_(anchor)
    , surfaceKey_(std::move(surfaceKey))
    , dismissShortcuts_(std::move(dismissShortcuts))
{
}

ConversationStatusFilterMenu* ConversationStatusFilterMenuOpener::menu() const
{
    return menu_.data();
}

void ConversationStatusFilterMenuOpener::open(const ConversationStatusFilter& filter, bool focusFirstOption)
{
    if (isOpen() || !anchor_->isVisible()) {
        return;
    }
    AnchoredDropdownSurface* surface =
        ConversationStatusFilterMenu::showUnder(anchor_, filter, surfaceKey_, dismissShortcuts_);
    auto* menu = surface->findChild<ConversationStatusFilterMenu*>();
    surface_ = surface;
    menu_ = menu;
    connect(menu, &ConversationStatusFilterMenu::filterChanged, this,
            &ConversationStatusFilterMenuOpener::filterChanged);
    connect(surface, &AnchoredDropdownSurface::finished, this, [this] {
        // Both pointers are cleared before the signal, so a listener that asks isOpen() already
        // hears false, even if the surface object still exists.
        surface_.clear();
        menu_.clear();
        emit openChanged();
    });
    if (focusFirstOption) {
        menu->focusFirstOption();
    }
    emit openChanged();
}

void ConversationStatusFilterMenuOpener::close()
{
    if (surface_) {
        surface_->close(std::nullopt);
    }
}

void ConversationStatusFilterMenuOpener::toggle(const ConversationStatusFilter& filter)
{
    if (isOpen()) {
        close();
    } else {
        open(filter, true);
    }
}

} // namespace quillory
