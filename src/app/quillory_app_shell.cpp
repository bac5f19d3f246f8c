/*
 * Keeps the state from which the home is built, namely the storage layout or its error and two
 * generation counters, and hands all of it over on each rebuild. The constructor, the end of the
 * layout resolution and a local data reload each change their part and then go through
 * rebuildHome(). Palette changes and resizes are passed on to the theme and the toast overlay.
 */
#include "app/quillory_app_shell.h"

#include "app/app_home.h"
#include "app/application_scope.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/toast/app_toast_host.h"

#include <QEvent>
#include <QPointer>

namespace quillory {

QuilloryAppShell::QuilloryAppShell(ApplicationScope& scope, StorageLayoutLoader loadStorageLayout,
                                   std::optional<QString> bootstrapError, QWidget* parent)
    : QWidget(parent)
    , scope_(scope)
    , home_(new AppHome(scope, [this] { reloadLocalData(); }))
    , toastHost_(new AppToastHost(home_, this))
{
    setObjectName(QStringLiteral("quilloryAppShell"));
    setAutoFillBackground(true);
    // The look goes to this frame and its window, never to the application, whose palette keeps
    // telling the platform's own light or dark appearance.
    auto* appearance = new AppAppearance(this, AppThemeCatalog::fallbackTheme());
    appearance->follow(scope_.theme(), scope_.wallpaper(), &scope_.statusColors());

    if (bootstrapError) {
        layoutState_.error = bootstrapError;
        rebuildHome();
    } else {
        // This first build has neither layout nor error yet; the resolution below rebuilds the
        // home once it has one of them.
        rebuildHome();
        resolveStorageLayout(std::move(loadStorageLayout));
    }
}

QuilloryAppShell::~QuilloryAppShell() = default;

void QuilloryAppShell::resolveStorageLayout(StorageLayoutLoader loadStorageLayout)
{
    // The shell and the loader are parameters, not captures, because a coroutine keeps its
    // parameters in its own frame while a lambda's captures go with the lambda object.
    UnhandledErrorZone::guard([](QPointer<QuilloryAppShell> self, StorageLayoutLoader load) -> QCoro::Task<> {
        StorageLayoutState resolved;
        try {
            resolved.layout = co_await load();
        } catch (...) {
            resolved.error = exceptionText(std::current_exception());
        }
        // The shell may have been destroyed while the loader was awaited, so no member is touched
        // before this check.
        if (self.isNull()) {
            co_return;
        }
        if (resolved.error) {
            // The storage root's failures name their path in their own sentence.
            self->scope_.logger().error(QStringLiteral("local storage could not be opened"), QStringLiteral("storage"),
                                        LogDetails::object(), resolved.error);
        }
        self->layoutState_ = resolved;
        self->rebuildHome();
    }(this, std::move(loadStorageLayout)));
}

void QuilloryAppShell::rebuildHome()
{
    home_->update(layoutState_, storageScopeGeneration_, localDataGeneration_);
}

void QuilloryAppShell::reloadLocalData()
{
    // Both counters rise before the rebuild, so the first reload passes 1 and 1 where the start
    // passed 0 and 0. layoutState_ stays as it is, so the loader is not run again.
    ++storageScopeGeneration_;
    ++localDataGeneration_;
    rebuildHome();
}

void QuilloryAppShell::didChangePlatformBrightness()
{
    scope_.theme().syncWithSystemBrightness();
}

void QuilloryAppShell::changeEvent(QEvent* event)
{
    // Qt announces a new platform palette (a switch between light and dark) to every widget.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        didChangePlatformBrightness();
    }
    QWidget::changeEvent(event);
}

void QuilloryAppShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The overlay is in no layout, so its size has to follow the frame here.
    toastHost_->setGeometry(rect());
}

} // namespace quillory
