#include "app/storage_scoped_app.h"

#include "app/application_scope.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/database/app_database.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStackedLayout>

#include <qcoro/qcorotask.h>

namespace quillory {
namespace {

// Completes once the database has opened (every statement waits behind the opening), or fails
// with the opening's error.
QCoro::Task<> awaitOpened(AppDatabase& database)
{
    co_await database.read<int>([](SqliteConnection&) { return 0; });
}

} // namespace

StorageScopedApp::StorageScopedApp(ApplicationScope& application, const AppStorageLayout& layout,
                                   int storageScopeGeneration, int localDataGeneration,
                                   std::function<void()> onReloadLocalData, QWidget* parent)
    : QWidget(parent)
    , application_(application)
    , scope_(std::make_unique<StorageScope>(application.idGenerator(), layout, storageScopeGeneration,
                                            application.clock(), application.timers(), application.preferences(),
                                            application.logger()))
    , localDataGeneration_(localDataGeneration)
    , onReloadLocalData_(std::move(onReloadLocalData))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("storageScopedApp"));
    show(new AppLoadingScreen);
    openLibrary();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &StorageScopedApp::shutDownWorkspace);
}

StorageScopedApp::~StorageScopedApp()
{
    // The views go before the services they use, and the editor writes what it holds before the
    // workspace and then the database go.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    shutDownWorkspace();
}

void StorageScopedApp::shutDownWorkspace()
{
    if (!workspace_ || workspace_->isShutDown()) {
        return;
    }
    QCoro::Task<> shutdown = workspace_->shutdown();
    QCoro::waitFor(std::move(shutdown));
}

void StorageScopedApp::show(QWidget* screen)
{
    while (stack_->count() > 0) {
        QWidget* previous = stack_->widget(0);
        stack_->removeWidget(previous);
        previous->deleteLater();
    }
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
}

void StorageScopedApp::openLibrary()
{
    UnhandledErrorZone::guard([](QPointer<StorageScopedApp> self) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await awaitOpened(self->scope_->database());
        } catch (...) {
            failure = std::current_exception();
        }
        if (self.isNull()) {
            co_return;
        }
        if (failure) {
            self->show(new AppBootstrapErrorScreen(exceptionText(failure)));
        } else {
            self->workspace_ = std::make_unique<WorkspaceScope>(*self->scope_);
            auto* workspaceApp = new WorkspaceScopedApp(*self->workspace_, self->application_.preferences(),
                                                        self->localDataGeneration_, nullptr, self->onReloadLocalData_);
            workspaceApp->screen().overlays().attachAppearance(self->application_.theme(),
                                                               self->application_.wallpaper());
            self->show(workspaceApp);
        }
        self->settled_ = true;
        emit self->settled();
    }(this));
}

} // namespace quillory
