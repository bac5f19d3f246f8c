#pragma once

#include "infrastructure/storage/app_directory_service.h"
#include "presentation/account/sync_account_modes.h"
#include "presentation/legal/cloud_action_legal_gate.h"
#include "presentation/legal/legal_document_tab.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class AppBackgroundImageController;
class AppDataBackupService;
class AppThemeController;
class BackupLocationChooser;
class Clock;
class SyncAlertsIndicator;
class SyncConflictsScreen;
class SyncConflictOperations;
class SyncSafetyBackupNotices;
class SyncSafetyBackupToast;
class ControlShortcutsOverlayController;
class DataOperationProgressOverlay;
class DrawerSelectorHandle;
class LegalAcceptanceScreen;
class LibraryAccessSource;
class ManualSyncService;
class PendingSyncCount;
class SyncActivityController;
class SyncOrchestrator;
class SyncResolutionStateController;
class UpdateCheckAction;
class UpdateService;
class WorkspaceAppDirectories;
class WorkspaceDataActions;
class WorkspaceNavigationDrawer;
class WorkspaceScreen;
class WorkspaceShortcutRouter;
class WorkspaceShortcutsOverlay;
class WorkspaceSyncActions;
class WorkspaceSyncBanners;
struct WorkspaceShortcutBinding;

// What the workspace screen lays over its content, with the actions behind it: the shortcut
// guide and its hold-to-reveal gesture, the navigation drawer, the sync banners, and the progress
// overlay of the data actions, which blocks the pointer and the keyboard while a backup, an import
// or a repair of sync runs. The data, sync and update actions exist once the services are attached.
class WorkspaceOverlayHost final : public QObject {
    Q_OBJECT

public:
    struct Services {
        AppDataBackupService& backups;
        BackupLocationChooser& chooser;
        // Rebuilds everything over the library after an import (the app shell's reload).
        std::function<void()> reloadLocalData;
        UpdateService& updates;
        // The library's directories that the drawer lists.
        std::optional<AppDirectoryService> directories;
        // The staged conflicts behind the drawer's "Sync alerts"; without them the entry never shows.
        SyncConflictOperations* syncConflicts = nullptr;
    };

    // The account side of the drawer, from whoever holds the account's services.
    struct AccountActions {
        std::function<void(SyncAccountInitialMode)> openSyncAccount;
        // Runs the request over the workspace's screen; "Back up first" runs the given backup.
        std::function<QCoro::Task<>(QWidget* screen, std::function<QCoro::Task<>()> backupData)> requestAccountDeletion;
    };

    // What "Sync now", its banners and the repairs of a paused sync need.
    struct Sync {
        ManualSyncService& manualSync;
        SyncOrchestrator& orchestrator;
        SyncActivityController& activity;
        const PendingSyncCount& pending;
        // Each may be absent.
        SyncResolutionStateController* resolution = nullptr;
        LibraryAccessSource* access = nullptr;
        // Without an acceptance screen, the documents are asked for over the screen's window.
        CloudActionLegalGate::Services legal;
        // Where sync says it saved the library before deleting much of it; may be absent.
        SyncSafetyBackupNotices* safetyBackups = nullptr;
    };

    using Bindings = std::function<const std::vector<WorkspaceShortcutBinding>&()>;

    // `bindings` and `title` name the active list and its guide title; `guide` is the window's
    // gesture that shows the guide, which outlives the screen.
    WorkspaceOverlayHost(WorkspaceScreen& screen, WorkspaceShortcutRouter& router,
                         ControlShortcutsOverlayController& guide, Bindings bindings, std::function<QString()> title);
    ~WorkspaceOverlayHost() override;

    void attachServices(Services services);
    // After the services: the sidebar's "Sync now" button, the drawer's tile and the banners.
    void attachSync(Sync sync);
    // The drawer's theme and wallpaper selectors appear once the application's controllers are
    // attached.
    void attachAppearance(AppThemeController& theme, AppBackgroundImageController& wallpaper);
    void attachAccount(AccountActions actions) { account_ = std::move(actions); }

    ControlShortcutsOverlayController& guide() const { return guide_; }
    WorkspaceShortcutsOverlay& guideOverlay() const { return *guideOverlay_; }
    WorkspaceNavigationDrawer& drawer() const { return *drawer_; }
    DataOperationProgressOverlay& progress() const { return *progress_; }
    // None until the services are attached.
    WorkspaceDataActions* dataActions() const;
    UpdateCheckAction* updateCheck() const;
    // None until sync is attached.
    WorkspaceSyncActions* syncActions() const;
    WorkspaceSyncBanners* syncBanners() const { return syncBanners_; }
    WorkspaceAppDirectories& appDirectories() const { return *appDirectories_; }
    // Whether the drawer offers "Sync alerts"; none until the services are attached.
    SyncAlertsIndicator* syncAlerts() const;
    // Asks again whether sync alerts exist (after a manual sync, for one).
    void refreshSyncAlerts();
    // Pushes the sync alerts page over the whole window; once it closes the drawer's entry follows
    // what the user resolved.
    void openSyncAlerts();
    // A data operation runs: no input reaches the workspace.
    bool isBlocking() const;

    void openNavigationDrawer();
    // Opens the drawer's theme (wallpaper) menu, opening the drawer first when it is closed.
    void openThemeMenu();
    void openBackgroundImageMenu();
    // "Sync now" from the drawer or the sidebar; a second one while a run goes queues another.
    void syncNow();

private:
    // Pushes the status colour settings over the whole window; its back button or Escape pops it.
    void openStatusColorSettings();
    // Pushes the legal documents over the whole window at the given tab.
    void openLegalDocuments(LegalDocumentTab tab);
    // Shows a page over the whole window in the theme shown now; it closes itself for good.
    void showOverWindow(QWidget* page);
    void backupData();
    void importBackup();
    void checkForUpdates();
    void requestAccountDeletion();
    void openSelectorMenu(DrawerSelectorHandle* handle);

    WorkspaceScreen& screen_;
    ControlShortcutsOverlayController& guide_;
    WorkspaceShortcutsOverlay* guideOverlay_;
    WorkspaceNavigationDrawer* drawer_;
    DataOperationProgressOverlay* progress_;
    DrawerSelectorHandle* themeHandle_;
    DrawerSelectorHandle* wallpaperHandle_;
    std::unique_ptr<WorkspaceAppDirectories> appDirectories_;
    QPointer<WorkspaceDataActions> dataActions_;
    QPointer<UpdateCheckAction> updateCheck_;
    AccountActions account_;
    SyncConflictOperations* syncConflicts_ = nullptr;
    QPointer<SyncAlertsIndicator> syncAlerts_;
    QPointer<SyncConflictsScreen> syncAlertsPage_;
    QPointer<WorkspaceSyncActions> syncActions_;
    QPointer<SyncSafetyBackupToast> safetyBackupToast_;
    // Where the legal gate asks for the current documents when none is given.
    std::unique_ptr<LegalAcceptanceScreen> legalAcceptance_;
    WorkspaceSyncBanners* syncBanners_ = nullptr;
    const PendingSyncCount* pendingSyncCount_ = nullptr;
};

} // namespace quillory
