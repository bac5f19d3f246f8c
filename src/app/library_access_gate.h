#pragma once

#include "presentation/account/sync_account_modes.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include <memory>

class QStackedLayout;

namespace quillory {

class ApplicationScope;
class LockedLibraryController;
class StorageScope;
class WorkspaceScope;

// Between an opened library and its workspace: follows the library's access and shows the loading
// screen, the storage error screen, the locked-library screen, or the workspace with its scope.
// The workspace scope lives while the access allows it; leaving that range shuts it down (so that
// nothing typed is lost) and disposes it, and coming back builds a new one.
//
// Changes of the access are followed from the event loop, never in the middle of the call that
// caused them, so that a screen can finish what it does (a toast after a discard) first.
class LibraryAccessGate final : public QWidget {
    Q_OBJECT

public:
    // `onReloadLocalData` rebuilds everything over the library (after a backup import).
    LibraryAccessGate(ApplicationScope& application, StorageScope& storage, int localDataGeneration,
                      std::function<void()> onReloadLocalData = {}, QWidget* parent = nullptr);
    ~LibraryAccessGate() override;

    WorkspaceScope* workspace() const { return workspace_.get(); }
    QWidget* currentScreen() const;

    // Runs the workspace's shutdown to completion in an event loop of its own: at quit the
    // application's loop has already stopped, and a destructor cannot wait.
    void shutDownWorkspace();

private:
    enum class Showing { nothing, loading, error, locked, workspace };

    void follow();
    void followOnce();
    void openWorkspace();
    // Pushes the account page over the gate.
    void openSyncAccount(SyncAccountInitialMode mode);
    // The drawer's account deletion request over the workspace's `screen`.
    QCoro::Task<> requestAccountDeletion(QWidget* screen, std::function<QCoro::Task<>()> backupData);
    void closeWorkspace();
    // Lets the workspace's running work end while its views still stand: the views are hidden, so
    // no flow takes a next step, and the dialogs and menus the flows wait on are closed.
    void finishWorkspaceWork();
    void show(QWidget* screen, Showing showing);

    ApplicationScope& application_;
    StorageScope& storage_;
    int localDataGeneration_;
    std::function<void()> onReloadLocalData_;
    QStackedLayout* stack_;
    Showing showing_ = Showing::nothing;
    bool following_ = false;
    bool followAgain_ = false;
    std::unique_ptr<WorkspaceScope> workspace_;
    std::unique_ptr<LockedLibraryController> lockedController_;
};

} // namespace quillory
