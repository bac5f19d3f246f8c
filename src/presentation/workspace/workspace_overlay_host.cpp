/*
 * Creates the widgets that cover the workspace and routes the drawer's entries, the sidebar's sync
 * request and the banners' buttons to the actions behind them. The constructor builds what needs
 * no service; attachServices, then attachSync, then fill in the rest, and a repeated call replaces
 * the earlier objects. The drawer's callbacks look up the current members when they run, so an
 * entry used before its service is attached does nothing. The progress overlay is the shared lock:
 * actions that would open something or start a data or sync run ask isBlocking first. Full-window
 * pages go through showOverWindow, which gives them their palette and lifetime.
 */
#include "presentation/workspace/workspace_overlay_host.h"

#include "application/sync_alerts/sync_alerts_indicator.h"
#include "application/sync_alerts/sync_conflicts_screen_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/unhandled_error_zone.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/app_qt_palette.h"
#include "presentation/appearance/drawer_selector_handle.h"
#include "presentation/appearance/drawer_selector_tile.h"
#include "presentation/appearance/status_color_settings_screen.h"
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/legal/widget_legal_acceptance_screen.h"
#include "presentation/shared/parent_cover.h"
#include "presentation/sync_alerts/sync_conflicts_screen.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/update/update_check_action.h"
#include "presentation/workspace/data/data_operation_progress_overlay.h"
#include "presentation/workspace/data/workspace_data_actions.h"
#include "presentation/workspace/drawer/workspace_app_directories.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/guide/control_shortcuts_overlay_controller.h"
#include "presentation/workspace/guide/workspace_shortcuts_overlay.h"
#include "presentation/workspace/layout/workspace_main_layout.h"
#include "presentation/workspace/shortcuts/workspace_shortcut_router.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "presentation/workspace/sync/sync_now_icon_button.h"
#include "presentation/workspace/sync/sync_safety_backup_toast.h"
#include "presentation/workspace/sync/workspace_sync_actions.h"
#include "presentation/workspace/sync/workspace_sync_banners.h"
#include "presentation/workspace/workspace_dialogs.h"
#include "presentation/workspace/workspace_screen.h"

#include <QPointer>
#include <QTimer>

namespace quillory {

// The drawer's callbacks capture this and read members that are initialised after the drawer, such
// as account_ and dataActions_. They may therefore run only once this constructor has finished.
// The same late lookup lets attachAccount come at any time afterwards.
WorkspaceOverlayHost::WorkspaceOverlayHost(WorkspaceScreen& screen, WorkspaceShortcutRouter& router,
                                           ControlShortcutsOverlayController& guide, Bindings bindings,
                                           std::function<QString()> title)
    : QObject(&screen)
    , screen_(screen)
    , guide_(guide)
    , guideOverlay_(new WorkspaceShortcutsOverlay(guide_, std::move(bindings), std::move(title), &screen))
    , drawer_(new WorkspaceNavigationDrawer(
          screen.controller(),
          {
              .renameProject = [&screen] { screen.dialogs().startProjectRename(); },
              .deleteProject = [&screen] { screen.dialogs().startProjectDeletion(); },
              .backupData = [this] { backupData(); },
              .importBackup = [this] { importBackup(); },
              .checkForUpdates = [this] { checkForUpdates(); },
              .syncNow = [this] { syncNow(); },
              .pendingSyncCount = [this] { return pendingSyncCount_; },
              .openStatusColorSettings = [this] { openStatusColorSettings(); },
              .listAppDirectories = [this] { return appDirectories_->list(); },
              .openAppDirectory = [this](const QString& path,
                                         const QWidget* context) { appDirectories_->open(path, context); },
              .openLegalDocuments = [this](LegalDocumentTab tab) { openLegalDocuments(tab); },
              .openSyncAccount =
                  [this] {
                      // Calling an empty std::function throws, so the entry is ignored until
                      // attachAccount has supplied this action.
                      if (account_.openSyncAccount) {
                          account_.openSyncAccount(SyncAccountInitialMode::login);
                      }
                  },
              .requestAccountDeletion = [this] { requestAccountDeletion(); },
              .isWideLayout = [this] { return screen_.canToggleDesktopLeftPane(); },
              .hasSyncAlerts = [this] { return syncAlerts_ && syncAlerts_->hasVisibleSyncAlerts(); },
              .refreshSyncAlerts = [this] { refreshSyncAlerts(); },
              .openSyncAlerts = [this] { openSyncAlerts(); },
          },
          &screen))
    , progress_(new DataOperationProgressOverlay(&screen))
    , themeHandle_(new DrawerSelectorHandle(this))
    , wallpaperHandle_(new DrawerSelectorHandle(this))
    , appDirectories_(std::make_unique<WorkspaceAppDirectories>())
{
    // The router gets a question instead of a value, so its answer follows the progress overlay
    // without anyone having to report a change.
    router.setBlocked([this] { return isBlocking(); });
}

// The page must go in the destructor's body, while the members still exist: its destroyed signal
// calls refreshSyncAlerts on this object, and its itemOpened handler uses screen_. A page that was
// closed and destroyed earlier has already cleared the QPointer, and deleting null does nothing.
WorkspaceOverlayHost::~WorkspaceOverlayHost()
{
    // The page lies on the window, which outlives the workspace whose services it shows.
    delete syncAlertsPage_;
    if (updateCheck_) {
        updateCheck_->clearCheckingToast(true);
    }
}

// May be called again with new services. Everything attachCloud gave the old data actions goes
// with them, and the sync actions refer to that old object, so a repeated call needs attachSync
// after it.
void WorkspaceOverlayHost::attachServices(Services services)
{
    // Deleting through the QPointer also clears it, so no callback can find the old action between
    // these lines and the assignments below.
    delete dataActions_;
    delete updateCheck_;
    dataActions_ =
        new WorkspaceDataActions(services.backups, services.chooser, std::move(services.reloadLocalData), screen_);
    // The handler asks the action for its message, so the overlay gets the text as it stands when
    // the handler runs.
    connect(dataActions_, &WorkspaceDataActions::progressMessageChanged, this, [this] {
        progress_->setMessage(dataActions_->progressMessage());
        // A shown guide or drawer would sit under the overlay and could still be clicked.
        guide_.reset();
        drawer_->close();
    });
    updateCheck_ = new UpdateCheckAction(services.updates, AppToastController::instance(), screen_);
    // Without a directory service the one set earlier stays in use.
    if (services.directories.has_value()) {
        appDirectories_->setService(std::move(*services.directories));
    }
    delete syncAlerts_;
    syncConflicts_ = services.syncConflicts;
    // With no conflict operations syncAlerts_ stays null after the delete above. hasSyncAlerts
    // then answers false and openSyncAlerts returns at once.
    if (syncConflicts_ != nullptr) {
        syncAlerts_ = new SyncAlertsIndicator(*syncConflicts_, screen_.controller().work(), this);
        // Connected before the first refresh, so that the result of that refresh already reaches
        // the drawer.
        connect(syncAlerts_, &SyncAlertsIndicator::changed, drawer_, &WorkspaceNavigationDrawer::refresh);
        syncAlerts_->refresh();
    }
}

SyncAlertsIndicator* WorkspaceOverlayHost::syncAlerts() const
{
    return syncAlerts_;
}

void WorkspaceOverlayHost::refreshSyncAlerts()
{
    if (syncAlerts_) {
        syncAlerts_->refresh();
    }
}

void WorkspaceOverlayHost::openSyncAlerts()
{
    if (syncConflicts_ == nullptr || isBlocking()) {
        return;
    }
    // The page takes the controller by reference, so the controller is made first and then becomes
    // the page's child, which ends both together.
    auto* controller = new SyncConflictsScreenController(*syncConflicts_, screen_.controller().work());
    auto* page = new SyncConflictsScreen(*controller, screen_.window());
    controller->setParent(page);
    // Remembered only so that the destructor can remove a page that is still open.
    syncAlertsPage_ = page;
    connect(page, &SyncConflictsScreen::closeRequested, page, &QWidget::close);
    // The page is the context object, so the handler cannot run after it is gone. close() only
    // schedules the deletion of a WA_DeleteOnClose widget, so closing the page from within its own
    // signal is fine and the rest of the handler still runs.
    connect(page, &SyncConflictsScreen::itemOpened, page, [this, page] {
        page->close();
        screen_.controller().showSelectedConversation(screen_.mainLayout()->isWide());
    });
    // The drawer's entry follows what was resolved on the page.
    connect(page, &QObject::destroyed, this, [this] { refreshSyncAlerts(); });
    showOverWindow(page);
    page->setFocus(Qt::OtherFocusReason);
}

void WorkspaceOverlayHost::attachSync(Sync sync)
{
    // attachServices has to come first, because the sync actions are built on the data actions.
    // Called too early, this returns without attaching anything.
    if (!dataActions_) {
        return;
    }
    dataActions_->attachCloud({
        .orchestrator = &sync.orchestrator,
        .resolution = sync.resolution,
        .afterUseLocalAsCloud = [this] { refreshSyncAlerts(); },
    });
    // The fallback must be in place before sync.legal is copied into the sync actions below. It is
    // owned here, while a screen supplied by the caller stays the caller's.
    if (sync.legal.acceptanceScreen == nullptr) {
        legalAcceptance_ = std::make_unique<WidgetLegalAcceptanceScreen>(&screen_);
        sync.legal.acceptanceScreen = legalAcceptance_.get();
    }
    // A repeated call drops the old toast, and without a source of notices none takes its place.
    delete safetyBackupToast_;
    if (sync.safetyBackups != nullptr) {
        safetyBackupToast_ = new SyncSafetyBackupToast(*sync.safetyBackups, screen_);
    }
    delete syncActions_;
    syncActions_ = new WorkspaceSyncActions(
        {
            .manualSync = sync.manualSync,
            .resolution = sync.resolution,
            .sessions = sync.legal.sessions,
            .legal = sync.legal,
            .data = *dataActions_,
            .refreshSyncAlerts = [this] { refreshSyncAlerts(); },
        },
        screen_);
    // The sidebar header's buttons stay clear of a banner: it never hides the way to the drawer.
    std::vector<QPointer<QWidget>> headerButtons;
    if (auto* sidebar = screen_.findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"))) {
        auto* button = new SyncNowIconButton(sync.activity);
        connect(button, &SyncNowIconButton::clicked, this, &WorkspaceOverlayHost::syncNow);
        sidebar->setSyncNowButton(button);
        // The sidebar survives a repeated attachSync, so a second plain connection would start two
        // runs for one request. Qt can recognise duplicates only for member functions, which is
        // why the slot is not a lambda. The button above is new each time and needs no such check.
        connect(sidebar, &WorkspaceSidebar::syncRequested, this, &WorkspaceOverlayHost::syncNow, Qt::UniqueConnection);
        headerButtons = {button, sidebar->navigationButton()};
    }
    delete syncBanners_;
    WorkspaceSyncBanners::Placement placement{
        .above = {guideOverlay_, drawer_, progress_},
        .topControl = screen_.notepadEntryButton(),
        .keepClear = std::move(headerButtons),
    };
    syncBanners_ = new WorkspaceSyncBanners(
        screen_, std::move(placement), {sync.access, sync.resolution},
        {
            .reviewAccount =
                [this] {
                    if (account_.openSyncAccount) {
                        account_.openSyncAccount(SyncAccountInitialMode::reviewLibraryBinding);
                    }
                },
            .resolve =
                [this] {
                    // A banner can ask for this while a data operation runs, so the lock is tested
                    // here as well as in the drawer's actions.
                    if (syncActions_ && !isBlocking()) {
                        screen_.controller().work().start(syncActions_->openPausedSyncResolution());
                    }
                },
        });
    // Only the address is kept, so the count has to outlive this host. Until this line has run,
    // the drawer's pendingSyncCount callback returns null.
    pendingSyncCount_ = &sync.pending;
}

WorkspaceSyncActions* WorkspaceOverlayHost::syncActions() const
{
    return syncActions_;
}

void WorkspaceOverlayHost::syncNow()
{
    // Counted with the workspace's work, so the workspace waits for the run before its views go.
    if (syncActions_ && !isBlocking()) {
        screen_.controller().work().start(syncActions_->syncNow());
    }
}

WorkspaceDataActions* WorkspaceOverlayHost::dataActions() const
{
    return dataActions_;
}

UpdateCheckAction* WorkspaceOverlayHost::updateCheck() const
{
    return updateCheck_;
}

void WorkspaceOverlayHost::attachAppearance(AppThemeController& theme, AppBackgroundImageController& wallpaper)
{
    drawer_->setAppearance({&theme, &wallpaper, themeHandle_, wallpaperHandle_});
}

void WorkspaceOverlayHost::openThemeMenu()
{
    openSelectorMenu(themeHandle_);
}

void WorkspaceOverlayHost::openBackgroundImageMenu()
{
    openSelectorMenu(wallpaperHandle_);
}

// With the drawer open the menu opens at once. With it closed, the drawer opens first and the menu
// follows from a zero timer, on a later turn of the event loop.
void WorkspaceOverlayHost::openSelectorMenu(DrawerSelectorHandle* handle)
{
    if (isBlocking()) {
        return;
    }
    if (drawer_->isOpen()) {
        handle->openMenu();
        return;
    }
    drawer_->open();
    // The menu anchors to its tile, which is laid out once the drawer has been shown.
    QTimer::singleShot(0, this, [this, handle = QPointer<DrawerSelectorHandle>(handle)] {
        // The handle, the screen or the drawer may have gone or closed before the timer fires, so
        // each is tested again.
        if (handle && screen_.isVisible() && drawer_->isOpen()) {
            handle->openMenu();
        }
    });
}

bool WorkspaceOverlayHost::isBlocking() const
{
    return progress_->isBlocking();
}

void WorkspaceOverlayHost::openNavigationDrawer()
{
    if (!isBlocking()) {
        drawer_->open();
    }
}

// Does nothing when no appearance is found for the screen or it carries no status colours, since
// the page needs a reference to them.
void WorkspaceOverlayHost::openStatusColorSettings()
{
    AppAppearance* appearance = AppAppearance::find(&screen_);
    if (appearance == nullptr || appearance->statusColors() == nullptr) {
        return;
    }
    auto* page = new StatusColorSettingsScreen(*appearance->statusColors(), screen_.window());
    connect(page, &StatusColorSettingsScreen::closeRequested, page, &QWidget::close);
    showOverWindow(page);
}

void WorkspaceOverlayHost::openLegalDocuments(LegalDocumentTab tab)
{
    auto* page = new LegalDocumentsScreen(tab, screen_.window());
    connect(page, &LegalDocumentsScreen::closeRequested, page, &QWidget::close);
    showOverWindow(page);
    page->setFocus(Qt::OtherFocusReason);
}

void WorkspaceOverlayHost::showOverWindow(QWidget* page)
{
    // The page lies on the window, beside the shell that carries the theme's palette, so it takes
    // the palette of the theme shown now; nothing can change the theme while it covers the window.
    page->setPalette(AppQtPalette::of(AppAppearance::themeOf(&screen_)));
    // The pages connect closeRequested to close(), and this attribute turns that close into
    // deletion. openSyncAlerts relies on it, as its refresh hangs on the page's destroyed signal.
    page->setAttribute(Qt::WA_DeleteOnClose);
    new ParentCover(*page);
    page->raise();
    page->show();
}

// The task goes to UnhandledErrorZone::guard and not, as in syncNow, to the workspace's work. It
// is refused while another data operation blocks.
void WorkspaceOverlayHost::backupData()
{
    if (dataActions_ && !isBlocking()) {
        UnhandledErrorZone::guard(dataActions_->backupData());
    }
}

void WorkspaceOverlayHost::importBackup()
{
    if (dataActions_ && !isBlocking()) {
        UnhandledErrorZone::guard(dataActions_->importBackup());
    }
}

void WorkspaceOverlayHost::requestAccountDeletion()
{
    if (!account_.requestAccountDeletion || isBlocking()) {
        return;
    }
    // The backup may be asked for long after this method has returned, so the lambda holds a
    // QPointer and not this. If the data actions are gone by then, the backup step ends without
    // doing anything.
    QPointer<WorkspaceDataActions> actions = dataActions_;
    UnhandledErrorZone::guard(account_.requestAccountDeletion(&screen_, [actions]() -> QCoro::Task<> {
        if (actions) {
            // Calls the data actions directly, because this class's own backupData returns nothing
            // and the deletion request has to await the end of the backup.
            QCoro::Task<> backup = actions->backupData();
            co_await std::move(backup);
        }
    }));
}

void WorkspaceOverlayHost::checkForUpdates()
{
    if (updateCheck_) {
        UnhandledErrorZone::guard(updateCheck_->checkForUpdates());
    }
}

} // namespace quillory
