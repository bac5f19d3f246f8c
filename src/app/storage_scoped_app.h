#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QWidget>

#include <functional>
#include <memory>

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
// user is told and may write the open library back. Before the workspace scope goes, and at application quit, its
// shutdown runs to completion, so that nothing typed is lost.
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

signals:
    void settled();

private:
    void openLibrary();
    // The library file was replaced or deleted under the open database: logged, then the user is
    // offered to write the open library back, after which everything over it is built anew.
    void offerWriteBack(const QString& message);
    void show(QWidget* screen);
    void shutDownWorkspace();

    ApplicationScope& application_;
    std::unique_ptr<StorageScope> scope_;
    LibraryAccessGate* gate_ = nullptr;
    int localDataGeneration_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    bool settled_ = false;
};

} // namespace quillory
