/*
 * Drives the alerts page for staged sync conflicts in a running workspace, with real key presses
 * and mouse clicks, and checks what lands in the database and the editor. The fixture writes
 * tasks, a prompt, a sync record and three conflicts straight into the app's storage; each test
 * then reaches the page through the navigation drawer. Helpers return once the interface has
 * caught up or a wait has run out, so a test waits for the cards before it reads or clicks them.
 * Clicks go through button keys made of an action and a conflict id. The page is destroyed when it
 * closes, which the tests observe through a QPointer.
 */
#include "app/application_scope.h"
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/theme_arrival.h"
#include "app/workspace_scope.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/app_theme_id.h"
#include "application/sync_alerts/sync_conflicts_screen_controller.h"
#include "domain/records/dialogs_table.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/repositories/sync/conflict_staging_repository.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/sync_alerts/sync_conflict_list_view.h"
#include "presentation/sync_alerts/sync_conflicts_screen.h"
#include "presentation/toast/app_toast_card.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"

#include <QAccessible>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <vector>

namespace quillory {
namespace {

using testing::ShownWorkspace;
using Button = SyncConflictListView::Button;

// Local snapshot of both repair alerts. They are staged with the same staleWrite kind as the
// project conflict, so the kind alone does not tell a repair alert from a stale change.
const QString kRepairSnapshot = QStringLiteral(R"({"autoForkFallbackRepair":true,"draftText":"<b>kept</b> here"})");

// The running window with three staged conflicts: a stale project change, a repair alert of a
// prompt that still exists, and a repair alert of a task that was purged since.
class WorkspaceSyncAlertsTest : public ::testing::Test {
protected:
    // Rows come before conflicts, so that prompt-kept already exists when its alert is staged. A
    // fatal failure here makes gtest skip the test body, though TearDown still runs.
    void SetUp() override
    {
        ASSERT_NE(workspace.app, nullptr);
        // Milliseconds since the epoch. task-other ends up 4000 ms more recent than task-kept, so
        // a test that finishes on task-kept did not get there by picking the latest task.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        testing::TaskRowsWriter library(*workspace.app);
        library.insert({.id = "task-kept", .status = "OPEN", .activity = now - 5000, .title = "Kept task"});
        library.insert({.id = "task-other", .status = "OPEN", .activity = now - 1000, .title = "Other task"});
        AppDatabase& database = workspace.app->workspace().storage().database();
        // The prompt and the project's sync record go in through one write, which is waited for
        // before anything is staged.
        testing::runToCompletion(database.write<void>([now](WriteContext& context) {
            TableOperations<DialogsTable>(context.connection())
                .insert({.id = QStringLiteral("prompt-kept"),
                         .conversationId = QStringLiteral("task-kept"),
                         .status = QStringLiteral("OPEN"),
                         .draftText = QStringLiteral("kept here"),
                         .sortOrder = 1,
                         .createdAt = now,
                         .updatedAt = now});
            // The row is inserted directly, so its table and kind of change are reported by hand.
            // The sync record below is written without such a note.
            context.noteChange(QStringLiteral("dialogs"), TableChangeKind::insert);
            // The record starts at server version 2 with a conflict code set. Acknowledging the
            // project alert must clear that code and leave the version alone, which the first test
            // queries for.
            context.connection().execute(
                QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, "
                               "last_known_server_row_version, dirty, pending_delete, last_conflict_code, updated_at) "
                               "VALUES ('project', 'project-1', 'account-1', 2, 0, 0, 'stale-write:project:project-1', "
                               "1)"));
        }));
        // No row was inserted for task-purged, which is what makes this alert's target
        // unavailable. Being staged first, it is the last card in the list.
        stage({.id = QStringLiteral("c-gone"),
               .entityType = SyncEntityType::conversation,
               .entityId = QStringLiteral("task-purged"),
               .conflictKind = ConflictKind::staleWrite,
               .remoteSnapshotJson = QStringLiteral("{}"),
               .localSnapshotJson = kRepairSnapshot});
        // The alert names just the prompt. The task to show has to come from the prompt's row,
        // whose conversationId is task-kept.
        stage({.id = QStringLiteral("c-repair"),
               .entityType = SyncEntityType::dialog,
               .entityId = QStringLiteral("prompt-kept"),
               .conflictKind = ConflictKind::staleWrite,
               .remoteSnapshotJson = QStringLiteral(R"({"draftText":"theirs"})"),
               .localSnapshotJson = kRepairSnapshot});
        // Entity type, id and account match the sync record written above, so acknowledging this
        // conflict can find that record. Its remote version 3 differs from the record's 2, which
        // shows whether an acknowledgement wrongly takes over the remote version.
        stage({.id = QStringLiteral("c-project"),
               .entityType = SyncEntityType::project,
               .entityId = QStringLiteral("project-1"),
               .accountId = QStringLiteral("account-1"),
               .conflictKind = ConflictKind::staleWrite,
               .remoteRowVersion = 3,
               .remoteSnapshotJson =
                   QStringLiteral(R"({"unavailable":true,"reason":"stale_row_version_from_push_result"})"),
               .localSnapshotJson = QStringLiteral(R"({"name":"<i>Renamed</i> here"})")});
    }
    // The toast controller is one instance shared by the whole process, so a toast left showing
    // would still be there for the next test's checks.
    void TearDown() override { AppToastController::instance().clear(); }

    void stage(const ConflictStagingRepository::StagedConflict& conflict)
    {
        StorageScope& storage = workspace.app->workspace().storage();
        ConflictStagingRepository staging(storage.database(), storage.clock());
        testing::runToCompletion(staging.stageConflict(conflict));
        // Each a moment after the one before, so the list's order is known.
        QTest::qWait(5);
    }

    // Reads the conflict from the database rather than from the page's cards. An acknowledged
    // conflict has left the list by then, yet its row must still be found here.
    std::optional<ConflictStagingEntry> stored(const QString& id)
    {
        StorageScope& storage = workspace.app->workspace().storage();
        ConflictStagingRepository staging(storage.database(), storage.clock());
        return testing::runToCompletion(staging.getById(id));
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a reference.
    WorkspaceNavigationDrawer& openDrawer()
    {
        WorkspaceNavigationDrawer& drawer = workspace.app->screen().overlays().drawer();
        workspace.press(Qt::Key_U, Qt::ControlModifier);
        EXPECT_TRUE(drawer.isOpen());
        return drawer;
    }

    // Returns null when the drawer's entry or the page does not turn up within its 5 seconds, so
    // callers assert on the result before using it.
    SyncConflictsScreen* openAlertsFromDrawer()
    {
        WorkspaceNavigationDrawer& drawer = openDrawer();
        // Assigned inside the wait's condition, so the lookup that ends the wait also supplies the
        // tile to click.
        DrawerMenuTile* tile = nullptr;
        // The opening asks whether alerts exist; the entry appears once the answer is in.
        if (!QTest::qWaitFor(
                [&] { return (tile = drawer.findChild<DrawerMenuTile*>(QStringLiteral("drawerSyncAlertsTile"))); },
                5000)) {
            return nullptr;
        }
        // The entry may lie outside the visible part of the drawer's scroll area, so it is brought
        // into view before the click.
        drawer.findChild<QScrollArea*>()->ensureWidgetVisible(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        SyncConflictsScreen* page = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                // Looked up again at each poll, because the page may not exist yet right after the
                // click.
                page = workspace.find<SyncConflictsScreen>(QStringLiteral("sync-conflicts-screen"));
                return page != nullptr && page->isVisible();
            },
            5000);
        return page;
    }

    // The exact count matters as much as the loaded state: just after an acknowledgement the page
    // can still be loaded with its old 3 cards, and waiting for 2 is what waits for the change.
    static bool waitForCards(SyncConflictsScreen& page, int count)
    {
        return QTest::qWaitFor(
            [&] {
                return page.controller().loadState() == SyncConflictsScreenController::LoadState::loaded &&
                       page.list().model()->rowCount() == count && page.list().isVisible();
            },
            5000);
    }

    // A key is an action, a hyphen and the conflict id. Everything after the first hyphen is the
    // id, so "acknowledgeSyncConflict-c-project" gives "c-project" even though the id has a hyphen
    // itself. A failed ASSERT leaves this helper only; the calling test goes on to its next check.
    static void clickButton(SyncConflictsScreen& page, const QString& key)
    {
        // The card of the button is scrolled into view first, as the user would.
        const int row = page.controller().cards().rowOf(key.section(QLatin1Char('-'), 1));
        ASSERT_GE(row, 0) << key.toStdString();
        page.list().scrollTo(page.list().model()->index(row, 0));
        // Asked for after the scrolling, since the rectangle is in viewport coordinates and moves
        // with the list. The buttons are clicked through the viewport, not as widgets of their
        // own.
        const std::optional<QRect> rect = page.list().buttonRect(key);
        ASSERT_TRUE(rect.has_value()) << key.toStdString();
        ASSERT_TRUE(page.list().viewport()->rect().contains(rect->center()));
        QTest::mouseClick(page.list().viewport(), Qt::LeftButton, {}, rect->center());
    }

    // gtest builds a new fixture for each test, so each starts with its own workspace, made before
    // SetUp and destroyed after TearDown.
    ShownWorkspace workspace{1200};
};

// The steps share one page and depend on their order: the failed opening of c-gone leaves 3 cards,
// the acknowledgement leaves 2, and opening c-repair destroys the page, after which it must not be
// touched.
TEST_F(WorkspaceSyncAlertsTest, TheDrawerOpensTheAlertsWhereOneIsAcknowledgedAndARepairAlertOpensItsPrompt)
{
    SyncConflictsScreen* page = openAlertsFromDrawer();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(workspace.app->screen().overlays().drawer().isOpen()) << "the entry closes the drawer first";
    EXPECT_EQ(page->window()->focusWidget(), page) << "the page takes the keyboard";
    ASSERT_TRUE(waitForCards(*page, 3));
    const SyncConflictCardListModel& cards = page->controller().cards();
    // Newest first.
    EXPECT_EQ(cards.at(0).id, QStringLiteral("c-project"));
    EXPECT_EQ(cards.at(0).title, QStringLiteral("Project sync alert"));
    EXPECT_EQ(cards.at(0).subtitle, QStringLiteral("Stale change"));
    // Staged second of three, c-repair is in the middle whichever end the list starts from.
    EXPECT_EQ(cards.at(1).title, QStringLiteral("Sync repair alert"));
    EXPECT_EQ(cards.at(1).subtitle, QStringLiteral("Automatic copy needs attention"));
    // buttonRect also serves as the test for a button's presence: no value means the card does not
    // offer that action.
    EXPECT_TRUE(page->list().buttonRect(QStringLiteral("acknowledgeSyncConflict-c-project")).has_value());
    EXPECT_FALSE(page->list().buttonRect(QStringLiteral("acknowledgeSyncConflict-c-repair")).has_value())
        << "a repair alert offers no acknowledgement";
    EXPECT_TRUE(page->list().buttonRect(QStringLiteral("openSyncConflict-c-repair")).has_value());

    // A screen reader finds the cards as list items with their buttons.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&page->list());
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->childCount(), 3);
    QAccessibleInterface* first = list->child(0);
    ASSERT_NE(first, nullptr);
    // Only the start of the name is fixed, title then subtitle; whatever follows is left open.
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith(QStringLiteral("Project sync alert. Stale change")));
    QStringList buttons;
    for (int index = 0; index < first->childCount(); ++index) {
        buttons << first->child(index)->text(QAccessible::Name);
    }
    // Comparing whole lists checks the order of the buttons too, and that the card exposes no
    // further children.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Open affected item"), QStringLiteral("Acknowledge")}));

    // The purged task's alert says so and the page stays; the toast shows above the page.
    clickButton(*page, QStringLiteral("openSyncConflict-c-gone"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ShownWorkspace::toast() == QStringLiteral("This task is no longer available locally."); }, 5000));
    EXPECT_TRUE(page->isVisible());
    AppToastCard* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (AppToastCard* shown : page->window()->findChildren<AppToastCard*>()) {
                const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
                // The toast's text is known before its card has finished fading in. A card still
                // partly transparent would mix with the page behind it and spoil the colour
                // comparison below, so full opacity is required.
                if (shown->isVisible() && effect != nullptr && effect->opacity() == 1.0) {
                    card = shown;
                    return true;
                }
            }
            return false;
        },
        5000));
    const QPoint centre = card->rect().center();
    // Grabbing the window paints its children in stacking order, so this single pixel at the
    // card's centre would show the page's colour if the page lay over the toast.
    const QImage onWindow = page->window()->grab(QRect(card->mapTo(page->window(), centre), QSize(1, 1))).toImage();
    EXPECT_EQ(onWindow.pixelColor(0, 0), card->grab().toImage().pixelColor(centre))
        << "the window shows the toast's own colour where the toast is";

    clickButton(*page, QStringLiteral("acknowledgeSyncConflict-c-project"));
    ASSERT_TRUE(waitForCards(*page, 2));
    // Acknowledging marks the conflict as resolved and keeps its row, although its card is gone.
    EXPECT_TRUE(stored(QStringLiteral("c-project"))->resolvedAt.has_value());
    AppDatabase& database = workspace.app->workspace().storage().database();
    // The count is 1 only if the code was cleared and the version is still 2. COUNT yields a row
    // even when nothing matches, so the scalar is there to read.
    EXPECT_EQ(testing::runToCompletion(database.read<qint64>([](SqliteConnection& connection) {
                  return std::get<qint64>(*connection.queryScalar(QStringLiteral(
                      "SELECT COUNT(*) FROM entity_sync_meta WHERE entity_id = 'project-1' AND last_conflict_code "
                      "IS NULL AND last_known_server_row_version = 2")));
              })),
              1);

    // Opening the prompt closes the page on the task, which the workspace now shows.
    QPointer<SyncConflictsScreen> shown(page);
    // The QPointer taken beforehand turns null when the page is deleted, so the wait below proves
    // destruction and not mere hiding.
    clickButton(*page, QStringLiteral("openSyncConflict-c-repair"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000));
    ConversationEditorService& editor = workspace.app->workspace().editor();
    EXPECT_EQ(editor.session().selectedConversationId(), std::optional<QString>(QStringLiteral("task-kept")));
    EXPECT_EQ(editor.session().context().value().dialogId, QStringLiteral("prompt-kept"));

    // The repair alerts remain, so the drawer still offers them.
    WorkspaceNavigationDrawer& drawer = openDrawer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return drawer.findChild<DrawerMenuTile*>(QStringLiteral("drawerSyncAlertsTile")) != nullptr; }, 5000));
}

TEST_F(WorkspaceSyncAlertsTest, EscapeClosesThePageInALightAndADarkTheme)
{
    AppThemeController& themes = workspace.running.app->scope().theme();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Selects the first theme in the catalogue with the wanted brightness, then stops, so each
        // pass changes the theme at most once.
        for (const AppThemeId id : AppThemeCatalog::ids()) {
            if (AppThemeCatalog::isDark(id) == dark) {
                themes.selectTheme(id);
                break;
            }
        }
        // A fixed pause that lets the change of theme settle before the drawer is opened.
        QTest::qWait(400);
        SyncConflictsScreen* page = openAlertsFromDrawer();
        ASSERT_NE(page, nullptr);
        // Still 3 in the second pass, because closing with Escape resolves no alert.
        ASSERT_TRUE(waitForCards(*page, 3));
        // Asks for the theme in force at the page itself, not for the controller's selection.
        EXPECT_EQ(AppAppearance::themeOf(page).isDark(), dark);
        QPointer<SyncConflictsScreen> shown(page);
        workspace.press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000));
    }
}

// The page as the README shows it, in a light and a dark theme. scripts/screenshots.sh sets
// QUILLORY_SCREENSHOT_DIR to keep the pictures.
TEST_F(WorkspaceSyncAlertsTest, GrabsTheAlertsPageInALightAndADarkTheme)
{
    AppThemeController& themes = workspace.running.app->scope().theme();
    std::vector<QImage> pictures;
    for (const AppThemeId theme : {AppThemeId::vibing, AppThemeId::neon}) {
        SCOPED_TRACE(AppThemeCatalog::nameOf(theme).toStdString());
        themes.selectTheme(theme);
        // Waits until the theme has reached the window, so the picture is not taken halfway
        // through the change.
        ASSERT_TRUE(testing::waitForThemeArrival(workspace.running.window.get()));
        SyncConflictsScreen* page = openAlertsFromDrawer();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitForCards(*page, 3));
        EXPECT_EQ(AppAppearance::themeOf(page).isDark(), theme == AppThemeId::neon);
        QTest::qWait(200);
        pictures.push_back(workspace.running.window->grab().toImage());
        EXPECT_TRUE(testing::keepReadmePicture(pictures.back(), theme == AppThemeId::neon
                                                                    ? QStringLiteral("sync-alerts-dark.png")
                                                                    : QStringLiteral("sync-alerts-light.png")));
        QPointer<SyncConflictsScreen> shown(page);
        // The page must be gone before the next pass, which opens a new one from the drawer under
        // the other theme.
        workspace.press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 5000));
    }
    // Both pictures exist here, since a failed ASSERT in the loop would have ended the test. Equal
    // ones would mean that the theme made no visible difference.
    EXPECT_NE(pictures[0], pictures[1]);
}

} // namespace
} // namespace quillory
