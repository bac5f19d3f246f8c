/*
 * Opens the account page as a child of `host`, above its siblings. The page deletes itself on
 * closing, so the returned pointer is good only until then.
 */
#include "presentation/account/show_sync_account_screen.h"

#include "presentation/account/sync_account_screen.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/shared/parent_cover.h"

namespace quillory {

SyncAccountScreen* showSyncAccountScreen(QWidget& host, SyncAccountServices services,
                                         SyncAccountInitialMode initialMode)
{
    auto* page = new SyncAccountScreen(std::move(services), initialMode, &host);
    page->setPalette(AppQtPalette::of(AppAppearance::themeOf(&host)));
    page->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(page, &SyncAccountScreen::closeRequested, page, &QWidget::close);
    new ParentCover(*page);
    page->raise();
    page->show();
    // Without the focus, key presses such as Escape would go on to the widget that had it before.
    page->setFocus(Qt::OtherFocusReason);
    return page;
}

} // namespace quillory
