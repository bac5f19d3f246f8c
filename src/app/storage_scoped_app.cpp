#include "app/storage_scoped_app.h"

#include "app/application_scope.h"
#include "app/library_access_gate.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "application/services/library_access/library_access_source.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/storage_failure_text.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "presentation/app_shell/library_file_moved_dialog.h"
#include "presentation/toast/show_app_toast.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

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
                                            application.logger(), application.updateBuildSettings()))
    , localDataGeneration_(localDataGeneration)
    , onReloadLocalData_(std::move(onReloadLocalData))
    , stack_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("storageScopedApp"));
    scope_->accounts().replaceAddresses(SyncServerAddresses(application.syncBuildSettings()));
    if (application.libraryAccessFactory()) {
        scope_->accounts().replaceLibraryAccess(application.libraryAccessFactory()());
    }
    show(new AppLoadingScreen);
    openLibrary();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &StorageScopedApp::shutDownWorkspace);
}

StorageScopedApp::~StorageScopedApp()
{
    // The views go before the services they use: the gate shuts the workspace down before the
    // database goes.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

WorkspaceScope* StorageScopedApp::workspace() const
{
    return gate_ != nullptr ? gate_->workspace() : nullptr;
}

void StorageScopedApp::shutDownWorkspace()
{
    if (gate_ != nullptr) {
        gate_->shutDownWorkspace();
    }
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
            const QString databasePath = self->scope_->layout().databaseFilePath();
            LogDetails details = LogDetails::object();
            details["path"] = databasePath.toStdString();
            self->application_.logger().error(QStringLiteral("local storage could not be opened"),
                                              QStringLiteral("storage"), details, exceptionText(failure));
            self->show(new AppBootstrapErrorScreen(StorageFailureText::forUser(failure, databasePath)));
        } else {
            connect(&self->scope_->database().connection(), &DatabaseConnection::fileMoved, self.data(),
                    &StorageScopedApp::offerWriteBack);
            self->gate_ = new LibraryAccessGate(self->application_, *self->scope_, self->localDataGeneration_,
                                                self->onReloadLocalData_);
            self->show(self->gate_);
        }
        self->settled_ = true;
        emit self->settled();
    }(this));
}

void StorageScopedApp::offerWriteBack(const QString& message)
{
    const QString databasePath = scope_->layout().databaseFilePath();
    LogDetails details = LogDetails::object();
    details["path"] = databasePath.toStdString();
    application_.logger().error(QStringLiteral("library file moved while open"), QStringLiteral("storage"), details,
                                message);
    UnhandledErrorZone::guard([](QPointer<StorageScopedApp> self, QString message,
                                 LogDetails details) -> QCoro::Task<> {
        QCoro::Task<bool> asking = LibraryFileMovedDialog::ask(self.data(), message);
        const bool confirmed = co_await std::move(asking);
        if (!self || !confirmed) {
            co_return;
        }
        std::exception_ptr failure;
        try {
            QCoro::Task<> writing = self->scope_->database().writeBack();
            co_await std::move(writing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        if (failure) {
            self->application_.logger().error(QStringLiteral("library could not be written back"),
                                              QStringLiteral("storage"), details, exceptionText(failure));
            showAppToast(self.data(), QStringLiteral("Unable to write the library back: ") + exceptionText(failure),
                         AppToastTone::error);
            co_return;
        }
        self->application_.logger().info(QStringLiteral("library written back"), QStringLiteral("storage"), details);
        // The old connection is closed, so everything over the library is built anew, once this
        // call has returned.
        if (self->onReloadLocalData_) {
            QTimer::singleShot(0, QCoreApplication::instance(), self->onReloadLocalData_);
        }
    }(this, message, details));
}

} // namespace quillory
