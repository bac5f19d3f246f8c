#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace quillory {

class ApplicationScope;
class LibraryAccessGate;
class StorageScope;
class WorkspaceScope;

// Everything that belongs to one storage root and one generation of local data. It owns the
// storage scope; the screen under it waits for the library database to open, then shows the
// library access gate, which opens the workspace when the library may be opened; or, when the
// database fails, the storage error screen with a sentence that names the file and the cause (the
// failure itself is logged). Should the library file be replaced or deleted while it is open, the
// user is told and may write the open library back; what the composer held meanwhile is kept and
// written into the library built anew over it. Before the workspace scope goes, and at application
// quit, its shutdown runs to completion, so that nothing typed is lost; a quit while the library
// still has no file of its own writes it back first (or asks, when the user closes the window).
class StorageScopedApp final : public QWidget {
    Q_OBJECT

public:
    StorageScopedApp(ApplicationScope& application, const AppStorageLayout& layout, int storageScopeGeneration,
                     int localDataGeneration, std::function<void()> onReloadLocalData, QWidget* parent = nullptr);
    ~StorageScopedApp() override;

    StorageScope& scope() { return *scope_; }
    // Once the database has opened and while the library's access allows it; none otherwise.
    WorkspaceScope* workspace() const;
    // Once the database has opened; none before or when it failed.
    LibraryAccessGate* gate() const { return gate_; }
    int localDataGeneration() const { return localDataGeneration_; }
    // True once the database has answered (open) or failed.
    bool isSettled() const { return settled_; }

    // Before the window closes at the user's request: makes what the library does not hold yet
    // safe, asking where it cannot (the composer's text that can be kept nowhere, a library whose
    // file went). False keeps the window open.
    QCoro::Task<bool> confirmClose();

signals:
    void settled();

private:
    void openLibrary();
    // The library file was replaced or deleted under the open database: logged, then the user is
    // offered to write the open library back, after which everything over it is built anew.
    void offerWriteBack(const QString& message);
    QCoro::Task<> writeBackNow(QString message);
    void show(QWidget* screen);
    // At application quit: the workspace writes what it holds, then a library without its file is
    // written back unless the user chose to quit without it.
    void shutDown();
    void writeBackBeforeQuit();
    // While the library is open the write-back takes the path; at quit it leaves a file now at the
    // path alone and goes beside it.
    enum class WriteBackOccasion { whileOpen, beforeQuit };
    // Writes the library back, once its file went, and logs the outcome. Answers the failure;
    // never throws.
    QCoro::Task<std::optional<QString>> writeBackAndLog(WriteBackOccasion occasion);

    ApplicationScope& application_;
    std::unique_ptr<StorageScope> scope_;
    LibraryAccessGate* gate_ = nullptr;
    int localDataGeneration_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    bool settled_ = false;
    bool opened_ = false;
    // The user closed the window choosing "Quit without saving": the library is left as it is.
    bool quitWithoutWriteBack_ = false;
};

} // namespace quillory
