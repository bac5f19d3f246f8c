#include "app/storage_scoped_app.h"

#include "app/storage_scope.h"
#include "app/workspace_placeholder.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/database/app_database.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"

#include <QPointer>
#include <QStackedLayout>

namespace quillory {
namespace {

// Completes once the database has opened (every statement waits behind the opening), or fails
// with the opening's error.
QCoro::Task<> awaitOpened(AppDatabase& database)
{
    co_await database.read<int>([](SqliteConnection&) { return 0; });
}

} // namespace

StorageScopedApp::StorageScopedApp(IdGenerator& idGenerator, const AppStorageLayout& layout, int storageScopeGeneration,
                                   int localDataGeneration, std::function<void()> onReloadLocalData, QWidget* parent)
    : QWidget(parent)
    , scope_(std::make_unique<StorageScope>(idGenerator, layout, storageScopeGeneration))
    , localDataGeneration_(localDataGeneration)
    , onReloadLocalData_(std::move(onReloadLocalData))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("storageScopedApp"));
    show(new AppLoadingScreen);
    openLibrary();
}

StorageScopedApp::~StorageScopedApp() = default;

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
            self->show(new WorkspacePlaceholder(self->scope_->layout().appRootPath()));
        }
        self->settled_ = true;
        emit self->settled();
    }(this));
}

} // namespace quillory
