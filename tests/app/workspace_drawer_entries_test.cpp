/*
 * Drives the navigation drawer the way a user does, with Ctrl+U and mouse clicks, and checks what
 * its entries show and do. The tests find widgets by object name; entries of a collapsed section
 * do not exist, so a null result is how "collapsed" is recognised. Clicks need the drawer to have
 * finished sliding in and the target to be scrolled into view, which the fixture's helpers see to.
 * The cases cover the directory cards, the legal pages and the contrast of tile texts under the
 * listed themes.
 */
#include "app/application_scope.h"
#include "app/quillory_app.h"
#include "app/shown_text_contrast.h"
#include "app/shown_workspace.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/app_theme_id.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "infrastructure/platform/local_directory_opener.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/legal/legal_documents_screen.h"
#include "presentation/workspace/drawer/drawer_app_directory_card.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/drawer_section_separator.h"
#include "presentation/workspace/drawer/workspace_app_directories.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/kept_pictures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::shownTextContrast;
using testing::ShownWorkspace;

class WorkspaceDrawerEntriesTest : public ::testing::Test {
protected:
    void TearDown() override { AppToastController::instance().clear(); }

    // Ctrl+U starts a slide, and the drawer counts as open before the panel has arrived. The wait
    // ends when the panel's right edge meets the drawer's, since a click aimed at a moving panel
    // could miss. The checks here do not stop the test, so the reference is returned even after a
    // failure.
    static WorkspaceNavigationDrawer& openDrawer(ShownWorkspace& workspace)
    {
        WorkspaceNavigationDrawer& drawer = workspace.app->screen().overlays().drawer();
        workspace.press(Qt::Key_U, Qt::ControlModifier);
        EXPECT_TRUE(drawer.isOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawer.panel()->geometry().right() == drawer.rect().right(); }, 2000));
        return drawer;
    }

    // Scrolls the widget into view, as the user would, and clicks its centre.
    static void click(QWidget* widget)
    {
        // A fatal check in a helper leaves only the helper: the test records the failure and runs
        // on after the call.
        ASSERT_NE(widget, nullptr);
        for (QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget()) {
            // The nearest scroll area above the widget is the one that can bring it into view, so
            // the walk up stops there. A widget outside any scroll area is clicked where it
            // stands.
            if (auto* scroll = qobject_cast<QScrollArea*>(at)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // Searches below the drawer only and gives null when nothing of that name and type exists.
    // Callers use null to tell that a section is collapsed.
    template <typename T = QWidget> static T* find(const WorkspaceNavigationDrawer& drawer, const QString& key)
    {
        return drawer.findChild<T*>(key);
    }
};

TEST_F(WorkspaceDrawerEntriesTest, AppDirectoriesListTheLibrarysDirectoriesAndOpenThemInTheFileManager)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    std::vector<QUrl> launched;
    // Replaces the opener before anything is clicked, so no file manager starts. The URL is
    // recorded, and returning true reports the launch as successful.
    workspace.app->screen().overlays().appDirectories().setOpener(LocalDirectoryOpener([&](const QUrl& url) {
        launched.push_back(url);
        return true;
    }));
    const QString root = workspace.app->workspace().storage().layout().appRootPath();
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    const QString header = QStringLiteral("drawerSectionSeparator-appDirectories");
    ASSERT_NE(find(drawer, header), nullptr);
    EXPECT_EQ(find(drawer, QStringLiteral("drawerAppDirectoryCard-0")), nullptr) << "the section starts collapsed";

    click(find(drawer, header));
    // Waiting for the last of the three cards, number 2, means the whole list is there before the
    // loop reads it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find(drawer, QStringLiteral("drawerAppDirectoryCard-2")) != nullptr; }, 2000));
    const struct {
        const char* title;
        QString path;
    } expected[] = {
        {"App storage root", root},
        {"Attachments", QDir(root).filePath(QStringLiteral("attachments"))},
        {"Thumbnails", QDir(root).filePath(QStringLiteral("thumbnails"))},
    };
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const auto* card = find<DrawerAppDirectoryCard>(drawer, QStringLiteral("drawerAppDirectoryCard-%1").arg(index));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->descriptor().title, expected[index].title);
        // Compared as QDir, not as text, so a difference in spelling such as a trailing slash does
        // not fail the test.
        EXPECT_EQ(QDir(card->descriptor().path), QDir(expected[index].path));
        // The path is shown for the user to select and copy.
        const auto* path = card->findChild<QLabel*>(card->objectName() + QStringLiteral("Path"));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->text(), card->descriptor().path);
        EXPECT_TRUE(path->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    if (testing::picturesToLookAtWanted()) {
        drawer.findChild<QScrollArea*>()->ensureWidgetVisible(find(drawer, QStringLiteral("drawerAppDirectoryCard-2")));
        QTest::qWait(100);
        testing::keepPictureToLookAt(*workspace.running.window, QStringLiteral("kb_drawer_directories.png"));
    }
    // Clicks the button in the card, not the card itself. Card 0 is the storage root, so the
    // recorded URL must lead back to that path.
    click(find<QPushButton>(drawer, QStringLiteral("drawerAppDirectoryCard-0OpenButton")));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(QDir(launched.front().toLocalFile()), QDir(root));
    EXPECT_TRUE(drawer.isOpen()) << "opening a directory leaves the drawer open";

    // A directory that went away is reported, and nothing is started.
    const QString thumbnails =
        find<DrawerAppDirectoryCard>(drawer, QStringLiteral("drawerAppDirectoryCard-2"))->descriptor().path;
    // Removes the directory behind card 2 while its card is still shown, so the card's path is
    // stale when its button is clicked.
    ASSERT_TRUE(QDir(thumbnails).removeRecursively());
    click(find<QPushButton>(drawer, QStringLiteral("drawerAppDirectoryCard-2OpenButton")));
    // Still one launch, the root's from before: the missing directory never reached the opener,
    // although this opener would have accepted it.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(ShownWorkspace::toast(), QStringLiteral("Unable to open directory: %1 does not exist.").arg(thumbnails));

    // Collapsing drops the list; expanding lists the directories again, without the one removed
    // being left out: the listing does not look at the disk.
    click(find(drawer, header));
    // Collapsing takes the cards out of the widget tree after a moment, so their absence is waited
    // for, not checked straight after the click.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find(drawer, QStringLiteral("drawerAppDirectoryCard-0")) == nullptr; }, 2000));
    click(find(drawer, header));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return find(drawer, QStringLiteral("drawerAppDirectoryCard-2")) != nullptr; }, 2000));

    // A change of a setting rebuilds the drawer and keeps the section open; a new opening starts it
    // collapsed again.
    click(find(drawer, QStringLiteral("drawerSwitchTile-workspace.showFullPrompt")));
    // The rebuild may replace the cards, so the card is looked up again by name and no earlier
    // pointer is reused.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return find(drawer, QStringLiteral("drawerAppDirectoryCard-0")) != nullptr; }, 2000));
    // A click on the shade closes the drawer.
    QTest::mouseClick(&drawer, Qt::LeftButton, {}, QPoint(20, 300));
    ASSERT_FALSE(drawer.isOpen());
    openDrawer(workspace);
    EXPECT_EQ(find(drawer, QStringLiteral("drawerAppDirectoryCard-0")), nullptr);
    EXPECT_FALSE(find<DrawerSectionSeparator>(drawer, header)->isExpanded());
}

TEST_F(WorkspaceDrawerEntriesTest, LegalEntriesCloseTheDrawerAndOpenTheLegalPageAtTheirTab)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    const struct {
        const char* key;
        const char* title;
        const char* subtitle;
        LegalDocumentTab tab;
        const char* tabLabel;
    } entries[] = {
        {"drawerTermsTile", "Terms of Use and EULA", "Review the current service terms", LegalDocumentTab::terms,
         "Terms of Use"},
        {"drawerPrivacyPolicyTile", "Privacy Policy", "Review data handling and account rights",
         LegalDocumentTab::privacy, "Privacy Policy"},
        {"drawerOpenSourceNoticesTile", "Open Source Notices", "Review third-party component licenses",
         LegalDocumentTab::openSource, "Open Source Notices"},
    };
    // Each entry goes through the full round: open the drawer, expand the section, click the tile,
    // check the page, close it. The next round relies on the page being gone and on a newly opened
    // drawer starting with the section collapsed.
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.key);
        WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
        EXPECT_EQ(find(drawer, QString::fromLatin1(entry.key)), nullptr) << "the section starts collapsed";
        click(find(drawer, QStringLiteral("drawerSectionSeparator-legalSettings")));
        auto* tile = find<DrawerMenuTile>(drawer, QString::fromLatin1(entry.key));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->title(), entry.title);
        EXPECT_EQ(tile->subtitle(), entry.subtitle);
        click(tile);
        EXPECT_FALSE(drawer.isOpen());

        // The page is destroyed when it is closed, and the QPointer turning null at the end of the
        // round is how that is seen.
        QPointer<LegalDocumentsScreen> page;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                page = workspace.find<LegalDocumentsScreen>(QStringLiteral("legalDocumentsScreen"));
                return page != nullptr && page->isVisible();
            },
            3000));
        // The page covers its parent completely, so nothing of the workspace shows beside it.
        EXPECT_EQ(page->geometry(), page->parentWidget()->rect());
        const auto* title = page->findChild<QLabel*>(QStringLiteral("legalDocumentsTitle"));
        EXPECT_EQ(title->text(), "Legal");
        // Read-only: nothing to agree to.
        EXPECT_FALSE(page->requiresAcceptance());
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("legalAcceptanceCheckbox")), nullptr);
        // The page shows the window's theme, with its title readable on it.
        EXPECT_EQ(page->palette().color(QPalette::Base),
                  AppAppearance::themeOf(&workspace.app->screen()).scheme.surface);
        // 4.5 to 1 is the contrast WCAG asks of normal-size text at level AA.
        EXPECT_GE(shownTextContrast(page, title), 4.5);
        EXPECT_EQ(page->currentTab(), entry.tab);
        const auto* tabs = page->findChild<QTabBar*>(QStringLiteral("legalDocumentsTabBar"));
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), entry.tabLabel);
        testing::keepPictureToLookAt(*page, QStringLiteral("kb_legal_%1.png").arg(static_cast<int>(entry.tab)));
        // The workspace under the page takes no shortcut.
        workspace.press(Qt::Key_U, Qt::ControlModifier);
        // Ctrl+U was pressed with the page on top; had it reached the workspace, the drawer would
        // be open again behind the page.
        EXPECT_FALSE(drawer.isOpen());
        click(page->findChild<QPushButton*>(QStringLiteral("legalDocumentsCloseButton")));
        // Waits for the page's destruction and not just its hiding, since the next round looks for
        // a page of the same name.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 3000));
    }
}

// Every tile's text must stay readable in every theme, including after the theme changes under the
// open drawer: the titles, the subtitles and the segments that are not chosen.
TEST_F(WorkspaceDrawerEntriesTest, TileTextsAreReadableInEveryTheme)
{
    ShownWorkspace workspace(1200);
    ASSERT_NE(workspace.app, nullptr);
    WorkspaceNavigationDrawer& drawer = openDrawer(workspace);
    AppThemeController& themes = workspace.running.app->scope().theme();
    const AppThemeId all[] = {AppThemeId::neon,     AppThemeId::vibing,   AppThemeId::pineaple,
                              AppThemeId::lumen,    AppThemeId::prism,    AppThemeId::poenari,
                              AppThemeId::aurelian, AppThemeId::amethyst, AppThemeId::aurora};
    QWidget* window = workspace.running.window.get();
    for (const AppThemeId id : all) {
        SCOPED_TRACE(static_cast<int>(id));
        // The drawer stays open through the whole loop, so every theme after the first is applied
        // to widgets already coloured by the one before.
        themes.selectTheme(id);
        // The new theme blends in over a moment; the texts are judged once it has arrived.
        const AppThemeData target = AppAppearance::selectedTheme(themes, workspace.running.app->scope().wallpaper());
        // While the blend runs, the drawer's theme is a mixture that equals neither end. Equality
        // with the target marks the end, and contrast measured earlier would belong to colours in
        // between.
        ASSERT_TRUE(QTest::qWaitFor([&] { return AppAppearance::themeOf(&drawer) == target; }, 3000));
        QApplication::processEvents();
        // Lowest contrast accepted for each text: 4.5 for titles and segments, 3.0 for the quieter
        // subtitle.
        const struct {
            const char* key;
            double least;
        } texts[] = {
            {"drawerBackupDataTile", 4.5},
            {"drawerBackupDataTileSubtitle", 3.0},
            {"drawerLeftPaneWidthTile-Hide", 4.5},
            {"drawerLeftPaneWidthTile-Wider", 4.5},
            {"drawerTaskNotesPlacementTile-First", 4.5},
        };
        for (const auto& text : texts) {
            SCOPED_TRACE(text.key);
            QWidget* view = find(drawer, QString::fromLatin1(text.key));
            ASSERT_NE(view, nullptr);
            // A tile's key names the whole tile, so its title label is taken instead. The other
            // keys already name the widget to measure.
            if (auto* tile = qobject_cast<DrawerMenuTile*>(view)) {
                // The title is the first label of the tile.
                view = tile->findChildren<QLabel*>().front();
                ASSERT_EQ(qobject_cast<QLabel*>(view)->text(), tile->title());
            }
            // Contrast is measured on the window, so the text has to be inside the visible part of
            // its scroll area first.
            for (QWidget* at = view->parentWidget(); at != nullptr; at = at->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(at)) {
                    scroll->ensureWidgetVisible(view);
                    break;
                }
            }
            EXPECT_GE(shownTextContrast(window, view), text.least);
        }
    }
}

} // namespace
} // namespace quillory
