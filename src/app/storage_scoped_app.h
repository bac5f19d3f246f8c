#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace quillory {

class ApplicationScope;
class StorageScope;
class WorkspaceScope;

// Everything that belongs to one storage root and one generation of local data. It owns the
// storage scope; the screen under it waits for the library database to open, then builds the
// workspace scope on it and shows the workspace, or the storage error
// screen when the database fails. Before the workspace scope goes, and at application quit, its
// shutdown runs to completion, so that nothing typed is lost.
class StorageScopedApp final : public QWidget {
    Q_OBJECT

public:
    StorageScopedApp(ApplicationScope& application, const AppStorageLayout& layout, int storageScopeGeneration,
                     int localDataGeneration, std::function<void()> onReloadLocalData, QWidget* parent = nullptr);
    ~StorageScopedApp() override;

    StorageScope& scope() { return *scope_; }
    // Once the database has opened; none before or when it failed.
    WorkspaceScope* workspace() const { return workspace_.get(); }
    int localDataGeneration() const { return localDataGeneration_; }
    // True once the database has answered (open) or failed.
    bool isSettled() const { return settled_; }

signals:
    void settled();

private:
    void openLibrary();
    void show(QWidget* screen);
    // Runs the workspace's shutdown to completion, in an event loop of its own: at quit the
    // application's loop has already stopped, and a destructor cannot wait.
    void shutDownWorkspace();

    ApplicationScope& application_;
    std::unique_ptr<StorageScope> scope_;
    std::unique_ptr<WorkspaceScope> workspace_;
    int localDataGeneration_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    bool settled_ = false;
};

} // namespace quillory
