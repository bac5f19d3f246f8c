#pragma once

#include "domain/models/app_directory_descriptor.h"
#include "presentation/legal/legal_document_tab.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace quillory {

class AppBackgroundImageController;
class AppThemeController;
class DrawerSelectorHandle;
class PendingSyncCount;
class WorkspaceScreenController;

// The workspace's panel of settings and data actions. It slides in from the right edge over a
// shade that closes it on a click (Escape closes it too), and is built anew from the controller at
// every opening and every change, so it holds no state of its own. Action tiles close it before
// their action starts, so the action's dialogs appear over the bare workspace; switches and
// segmented choices leave it open. It covers its parent.
class WorkspaceNavigationDrawer final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // The project flows run over the open drawer.
        std::function<void()> renameProject;
        std::function<void()> deleteProject;
        std::function<void()> backupData;
        std::function<void()> importBackup;
        std::function<void()> checkForUpdates;
        // "Sync now", with the count of changes waiting beside it; the tile is left out while the
        // count is none (no sync is attached).
        std::function<void()> syncNow;
        std::function<const PendingSyncCount*()> pendingSyncCount;
        std::function<void()> openStatusColorSettings;
        // The "App directories" section lists these and opens one in the file manager.
        std::function<QCoro::Task<QList<AppDirectoryDescriptor>>()> listAppDirectories;
        std::function<void(const QString& path, const QWidget* context)> openAppDirectory;
        std::function<void(LegalDocumentTab tab)> openLegalDocuments;
        // The account page, for signing in, registering and the session's facts.
        std::function<void()> openSyncAccount;
        std::function<void()> requestAccountDeletion;
        // The layout is wide (the window is at least 980 px wide).
        std::function<bool()> isWideLayout;
        // The "Sync alerts" entry shows while sync alerts need the user; every opening asks again.
        std::function<bool()> hasSyncAlerts;
        std::function<void()> refreshSyncAlerts;
        std::function<void()> openSyncAlerts;
    };

    // The theme and wallpaper selectors, each bound to the screen's handle for its menu.
    struct Appearance {
        AppThemeController* theme = nullptr;
        AppBackgroundImageController* wallpaper = nullptr;
        DrawerSelectorHandle* themeHandle = nullptr;
        DrawerSelectorHandle* wallpaperHandle = nullptr;
    };

    static constexpr int panelWidth = 360;
    static constexpr int slideMs = 200;

    WorkspaceNavigationDrawer(WorkspaceScreenController& controller, Actions actions, QWidget* parent);

    void setAppearance(Appearance appearance) { appearance_ = appearance; }
    bool isOpen() const { return open_; }
    void open();
    void close();
    QWidget* panel() const { return panel_; }
    // Builds the open drawer again, for a change outside the screen's controller.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void placePanel();
    // Deletes the shown tiles once the event that replaces them has been handled.
    void dropContent();
    // Closes the drawer, then runs the action once the closing has been handled.
    void closeThen(const std::function<void()>& action);

    WorkspaceScreenController& controller_;
    Actions actions_;
    Appearance appearance_;
    QWidget* panel_;
    QScrollArea* scroll_;
    QPropertyAnimation* slide_;
    bool open_ = false;
    // The expandable sections keep their state over rebuilds while the drawer stays open.
    bool appDirectoriesExpanded_ = false;
    bool legalExpanded_ = false;
};

} // namespace quillory
