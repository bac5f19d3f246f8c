/*
 * Swaps screens over one library database and makes sure its contents reach a file before the
 * widget or the program ends. The constructor shows a loading screen and starts openLibrary, which
 * puts either the gate or an error screen in its place and sets opened_ on success. Three paths
 * lead into writeBackAndLog: writeBackNow after the connection reports a moved file, confirmClose
 * when the user closes the window, and writeBackBeforeQuit when the application quits. The first
 * two may ask questions and suspend, while the last blocks and asks nothing. quitWithoutWriteBack_
 * carries the user's answer from confirmClose to writeBackBeforeQuit.
 */
#include "app/storage_scoped_app.h"

#include "app/application_scope.h"
#include "app/library_access_gate.h"
#include "app/storage_account_services.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_save_failure_text.h"
#include "application/services/library_access/library_access_source.h"
#include "application/services/prompt_copy/plain_text_clipboard.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/storage/storage_failure_text.h"
#include "presentation/app_shell/app_bootstrap_error_screen.h"
#include "presentation/app_shell/app_loading_screen.h"
#include "presentation/app_shell/library_file_moved_dialog.h"
#include "presentation/app_shell/unsaved_text_question.h"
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
    // The value read is thrown away; what counts is that the statement completes or throws.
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
    // Addresses and library access are set before openLibrary starts, so they are in place by the
    // time the gate is built over the scope.
    scope_->accounts().replaceAddresses(SyncServerAddresses(application.syncBuildSettings()));
    // The factory may be empty, in which case the access the scope was built with stays. The first
    // pair of parentheses fetches the factory, the second runs it.
    if (application.libraryAccessFactory()) {
        scope_->accounts().replaceLibraryAccess(application.libraryAccessFactory()());
    }
    // The loading screen has to come before openLibrary: a QCoro task starts running at once, and
    // if the opening finished without suspending, a loading screen shown afterwards would replace
    // its result.
    show(new AppLoadingScreen);
    openLibrary();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &StorageScopedApp::shutDown);
}

StorageScopedApp::~StorageScopedApp()
{
    // The views go before the services they use: the gate shuts the workspace down before the
    // database goes.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

WorkspaceScope* StorageScopedApp::workspace() const
{
    // gate_ is null until the database has opened and stays null when the opening fails, so
    // callers must expect no workspace.
    return gate_ != nullptr ? gate_->workspace() : nullptr;
}

// The workspace is shut down first, because what it still writes goes into the open database and
// has to be there before the library is copied out.
void StorageScopedApp::shutDown()
{
    if (gate_ != nullptr) {
        gate_->shutDownWorkspace();
    }
    writeBackBeforeQuit();
}

void StorageScopedApp::writeBackBeforeQuit()
{
    // Three cases leave nothing to do: the database never opened, the user chose in confirmClose
    // to quit without saving, or the connection is already closed, as it is after a write-back
    // made in confirmClose.
    if (!opened_ || quitWithoutWriteBack_ || scope_->database().connection().isClosed()) {
        return;
    }
    // The event loop has stopped: this runs to completion here, before the database goes with
    // the scope and takes a library without a file with it.
    QCoro::Task<bool> checking = scope_->database().connection().fileHasMoved();
    // With the file still in its place the library is already on disk, so no copy is made.
    if (!QCoro::waitFor(std::move(checking))) {
        return;
    }
    QCoro::Task<std::optional<QString>> writing = writeBackAndLog(WriteBackOccasion::beforeQuit);
    // The answer is dropped on purpose: a failure has been logged inside the task, and no window
    // is left to show it in.
    QCoro::waitFor(std::move(writing));
}

// The answer is inverted from what one may expect: a text means failure, std::nullopt means
// success. Exceptions from the write-back are turned into that text here, so callers need no
// handler of their own.
QCoro::Task<std::optional<QString>> StorageScopedApp::writeBackAndLog(WriteBackOccasion occasion)
{
    // Only what outlives this widget is used once the write-back has begun.
    AppLogger& logger = application_.logger();
    AppDatabase& database = scope_->database();
    const QString path = scope_->layout().databaseFilePath();
    const bool beforeQuit = occasion == WriteBackOccasion::beforeQuit;
    LogDetails details = LogDetails::object();
    details["path"] = path.toStdString();
    try {
        // The occasion decides what happens to a file that now stands at the library's path: at
        // quit it is kept and the copy goes beside it, while the library is open it is replaced.
        QCoro::Task<QString> writing = database.writeBack(beforeQuit ? LibraryWriteBackPlace::besideWhatIsThere
                                                                     : LibraryWriteBackPlace::replacingWhatIsThere);
        const QString placed = co_await std::move(writing);
        details["writtenTo"] = placed.toStdString();
        // The place comes back from the write-back itself, so a different path shows that the copy
        // landed beside another file. That is a warning, since the next start looks for the
        // library at the old path.
        if (placed != path) {
            logger.warning(QStringLiteral("library written back beside the file now at its path"),
                           QStringLiteral("storage"), details);
        } else if (beforeQuit) {
            logger.info(QStringLiteral("library written back before quitting"), QStringLiteral("storage"), details);
        } else {
            logger.info(QStringLiteral("library written back"), QStringLiteral("storage"), details);
        }
    } catch (...) {
        const QString failure = exceptionText(std::current_exception());
        logger.error(beforeQuit ? QStringLiteral("library could not be written back before quitting")
                                : QStringLiteral("library could not be written back"),
                     QStringLiteral("storage"), details, failure);
        co_return failure;
    }
    co_return std::nullopt;
}

// The widget can be destroyed while this coroutine is suspended. Each co_await is therefore
// followed by a check of self before any member is used, and a new co_await needs the same.
QCoro::Task<bool> StorageScopedApp::confirmClose()
{
    QPointer<StorageScopedApp> self(this);
    // A library that did not open, or whose connection is closed, holds nothing to secure, so the
    // window may close without a question.
    if (!opened_ || scope_->database().connection().isClosed()) {
        co_return true;
    }
    QCoro::Task<bool> checking = scope_->database().connection().fileHasMoved();
    const bool moved = co_await std::move(checking);
    if (!self) {
        co_return true;
    }
    bool writeBack = false;
    if (moved) {
        // The connection's own message is preferred; the sentence with the path stands in when it
        // has none.
        const QString message = self->scope_->database().connection().movedFileMessage().value_or(
            QStringLiteral("The library file %1 is no longer there.").arg(self->scope_->layout().databaseFilePath()));
        QCoro::Task<LibraryFileMovedDialog::QuitAnswer> asking =
            LibraryFileMovedDialog::askBeforeQuitting(self, message);
        const LibraryFileMovedDialog::QuitAnswer answer = co_await std::move(asking);
        if (!self || answer == LibraryFileMovedDialog::QuitAnswer::cancel) {
            co_return false;
        }
        // Cancel has returned already, so false here means the user chose to quit without saving
        // the library. The copy itself waits until the composer's text is dealt with below.
        writeBack = answer == LibraryFileMovedDialog::QuitAnswer::writeBack;
    }
    // The composer's text first: once the library is written back its connection is closed.
    if (WorkspaceScope* workspace = self->workspace()) {
        QCoro::Task<UnwrittenTextSafety> securing = workspace->editor().secureUnwrittenText();
        const UnwrittenTextSafety safety = co_await std::move(securing);
        if (!self) {
            co_return false;
        }
        // The text could be kept nowhere, so the user decides. Copying it or cancelling keeps the
        // window open; the remaining answer gives the text up and goes on with closing.
        if (!safety.isSafe) {
            QCoro::Task<UnsavedTextQuestion::Answer> asking = UnsavedTextQuestion::ask(self, safety.cause);
            const UnsavedTextQuestion::Answer answer = co_await std::move(asking);
            if (!self) {
                co_return false;
            }
            if (answer == UnsavedTextQuestion::Answer::copyText) {
                // The workspace is looked up again because the gate may have taken it down while
                // the question was open.
                if (WorkspaceScope* shown = self->workspace()) {
                    shown->plainTextClipboard().setText(safety.text);
                    showAppToast(self.data(), QStringLiteral("Your text is on the clipboard."), AppToastTone::info);
                }
                co_return false;
            }
            if (answer == UnsavedTextQuestion::Answer::cancel) {
                co_return false;
            }
            LogDetails details = LogDetails::object();
            // The details carry the length of the lost text, not the text itself.
            details["characters"] = safety.text.size();
            self->application_.logger().warning(QStringLiteral("quit with text that could not be saved"),
                                                QStringLiteral("storage"), details, safety.cause);
        }
    }
    if (writeBack) {
        QCoro::Task<std::optional<QString>> writing = self->writeBackAndLog(WriteBackOccasion::beforeQuit);
        const std::optional<QString> failure = co_await std::move(writing);
        if (!self) {
            co_return false;
        }
        // A failed copy keeps the window open, so the user can try again or choose to quit without
        // it.
        if (failure) {
            showAppToast(self.data(), QStringLiteral("Unable to write the library back: ") + *failure,
                         AppToastTone::error);
            co_return false;
        }
    }
    // True in one case: the file moved and the user declined the copy. With moved true and
    // writeBack true it is false, and the closed connection then stops a second copy at quit. With
    // moved false it is false too, so a file that goes between here and the quit is still written
    // back. Assigning on every pass also clears an answer from an earlier attempt to close.
    self->quitWithoutWriteBack_ = moved && !writeBack;
    if (self->quitWithoutWriteBack_) {
        LogDetails details = LogDetails::object();
        details["path"] = self->scope_->layout().databaseFilePath().toStdString();
        self->application_.logger().warning(QStringLiteral("quit without writing the library back"),
                                            QStringLiteral("storage"), details);
    }
    co_return true;
}

// Takes a screen that is not yet in the stack; one already shown would be scheduled for deletion
// by the loop. Adding it to the layout makes it a child of this widget, which is how the
// destructor finds it.
void StorageScopedApp::show(QWidget* screen)
{
    // Removing a widget shifts the others down, so index 0 is taken until the stack is empty.
    // removeWidget does not delete, and deleteLater lets a screen finish a call it may be in the
    // middle of.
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
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension.
    UnhandledErrorZone::guard([](QPointer<StorageScopedApp> self) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await awaitOpened(self->scope_->database());
        } catch (...) {
            // The exception is kept for later so that success and failure share the check of self
            // and the settling at the end.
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
            // Connected only once the opening has succeeded, so a database that failed to open
            // brings up the error screen and no offer to write back.
            connect(&self->scope_->database().connection(), &DatabaseConnection::fileMoved, self.data(),
                    &StorageScopedApp::offerWriteBack);
            // From here on confirmClose and writeBackBeforeQuit take the library into account;
            // after a failed opening both pass it by.
            self->opened_ = true;
            self->gate_ = new LibraryAccessGate(self->application_, *self->scope_, self->localDataGeneration_,
                                                self->onReloadLocalData_);
            self->show(self->gate_);
        }
        // Set before the signal, so a slot that asks isSettled gets true. Both outcomes settle;
        // gate() tells them apart.
        self->settled_ = true;
        emit self->settled();
    }(this));
}

void StorageScopedApp::offerWriteBack(const QString& message)
{
    LogDetails details = LogDetails::object();
    details["path"] = scope_->layout().databaseFilePath().toStdString();
    application_.logger().error(QStringLiteral("library file moved while open"), QStringLiteral("storage"), details,
                                message);
    // The slot returns at the first suspension and the rest runs on by itself, with the zone as
    // the place for its errors.
    UnhandledErrorZone::guard(writeBackNow(message));
}

// The message is taken by value because the coroutine outlives the signal that delivered it; a
// reference would dangle once the slot has returned.
QCoro::Task<> StorageScopedApp::writeBackNow(QString message)
{
    QPointer<StorageScopedApp> self(this);
    QCoro::Task<bool> asking = LibraryFileMovedDialog::ask(this, message);
    const bool confirmed = co_await std::move(asking);
    // The connection may have been closed while the dialog was open, for example by a write-back
    // in confirmClose, and then there is nothing left to copy from.
    if (!self || !confirmed || self->scope_->database().connection().isClosed()) {
        co_return;
    }
    // What the composer holds cannot reach this library any more: it is kept first, and the
    // workspace built over the written-back library writes it in. Without a place for it, the
    // library stays open and the text in the composer.
    if (WorkspaceScope* workspace = self->workspace()) {
        // A null pointer means the text was kept; anything else is the reason it was not, and the
        // library is then left open.
        if (const std::exception_ptr failure =
                workspace->editor().keepUnwrittenText(UnsavedTextOccasion::libraryWriteBack)) {
            showAppToast(self.data(),
                         QStringLiteral("Unable to write the library back: your text could not be kept first: %1.")
                             .arg(EditorSaveFailureText::causeOf(failure)),
                         AppToastTone::error);
            co_return;
        }
    }
    QCoro::Task<std::optional<QString>> writing = self->writeBackAndLog(WriteBackOccasion::whileOpen);
    const std::optional<QString> failure = co_await std::move(writing);
    if (!self) {
        co_return;
    }
    // After a failure no reload follows, so the present workspace stays in use.
    if (failure) {
        showAppToast(self.data(), QStringLiteral("Unable to write the library back: ") + *failure, AppToastTone::error);
        co_return;
    }
    // Whatever was typed while the copy was made; the first copy stands if this one fails.
    if (WorkspaceScope* workspace = self->workspace()) {
        workspace->editor().keepUnwrittenText(UnsavedTextOccasion::libraryWriteBack);
    }
    showAppToast(self.data(), QStringLiteral("The library was written back."), AppToastTone::success);
    // The old connection is closed, so everything over the library is built anew, once this
    // call has returned.
    if (self->onReloadLocalData_) {
        // The timer's context is the application and it holds its own copy of the callback, so the
        // call does not depend on this widget still being alive.
        QTimer::singleShot(0, QCoreApplication::instance(), self->onReloadLocalData_);
    }
}

} // namespace quillory
