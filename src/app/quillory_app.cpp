/*
 * Joins the services to the view tree and takes them down in reverse. The scope is filled from the
 * options and given its overrides before the shell is built on it, so the views start with the
 * overridden services. A close request passes through the shell's home to the storage-scoped app.
 */
#include "app/quillory_app.h"

#include "app/app_home.h"
#include "app/application_scope.h"
#include "app/storage_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/window_placement/window_mode_geometry_coordinator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/preferences/preference_store.h"
#include "presentation/workspace/guide/shortcut_guide_key_feed.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quillory {
namespace {

// The factory is handed over even when empty, whereas each settings object is set only when the
// option holds one.
std::unique_ptr<ApplicationScope> withOverrides(std::unique_ptr<ApplicationScope> scope,
                                                ApplicationScope::LibraryAccessFactory factory,
                                                std::optional<UpdateBuildSettings> updateBuildSettings,
                                                std::optional<SyncBuildSettings> syncBuildSettings)
{
    scope->setLibraryAccessFactory(std::move(factory));
    if (syncBuildSettings) {
        scope->setSyncBuildSettings(std::move(*syncBuildSettings));
    }
    if (updateBuildSettings) {
        scope->setUpdateBuildSettings(std::move(*updateBuildSettings));
    }
    return scope;
}

} // namespace

// A null logger falls back to the shared instance; clock and timers are dereferenced without a
// fallback. scope_ must stay declared before shell_, whose initialiser reads it.
QuilloryApp::QuilloryApp(Options options, QWidget* parent)
    : QWidget(parent)
    , scope_(withOverrides(std::make_unique<ApplicationScope>(
                               std::move(options.preferences), std::move(options.windowModeGeometryCoordinator),
                               std::move(options.brightness),
                               options.logger != nullptr ? *options.logger : AppLogger::instance(), *options.clock,
                               *options.timers),
                           std::move(options.libraryAccessFactory), std::move(options.updateBuildSettings),
                           std::move(options.syncBuildSettings)))
    , shell_(new QuilloryAppShell(*scope_, std::move(options.loadStorageLayout), std::move(options.bootstrapError)))
{
    setObjectName(QStringLiteral("quilloryApp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell_);
    new ShortcutGuideKeyFeed(scope_->shortcutGuideGesture(), *this, this);
}

QCoro::Task<bool> QuilloryApp::confirmClose()
{
    // Without a storage-scoped app there is nothing to settle, so the window may close at once.
    QPointer<StorageScopedApp> storage = shell_->home().storageScopedApp();
    if (!storage) {
        co_return true;
    }
    QCoro::Task<bool> confirming = storage->confirmClose();
    co_return co_await std::move(confirming);
}

// Left to the QWidget destructor, the shell would outlive scope_, because members are destroyed
// before a base class deletes its children.
QuilloryApp::~QuilloryApp()
{
    // The views go before the services they use.
    delete shell_;
}

} // namespace quillory
