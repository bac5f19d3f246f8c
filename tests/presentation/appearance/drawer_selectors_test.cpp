/*
 * Drives the drawer's theme and wallpaper selectors with simulated clicks and keys, from a tile
 * through its dropdown menu to the stored preference. Both controllers share one preference store
 * over a JSON file in a temporary directory, and an AppAppearance follows them, so a pick can be
 * checked in the store, the tile's subtitle and the target theme. Menu rows are found by object
 * name under the fixture's window, so a menu must be open before its rows are sought. Focus checks
 * need that window to be active, which the set-up waits for.
 */
#include "application/services/theme/app_theme_catalog.h"
#include "application/services/theme/app_theme_controller.h"
#include "application/services/theme/preference_app_theme_preferences_store.h"
#include "application/services/wallpaper/app_background_image_controller.h"
#include "application/services/wallpaper/preference_app_background_image_preferences_store.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/appearance/anchored_dropdown_surface.h"
#include "presentation/appearance/app_appearance.h"
#include "presentation/appearance/drawer_background_image_selector_tile.h"
#include "presentation/appearance/drawer_selector_handle.h"
#include "presentation/appearance/drawer_theme_menu_item.h"
#include "presentation/appearance/drawer_theme_selector_tile.h"
#include "support/temporary_storage_root.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Members are destroyed in reverse order of declaration: the window and its child tiles go before
// the controllers they were built on, then the stores, and the temporary root last. Keep that
// order when adding members.
class DrawerSelectorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both controllers load their state before the appearance starts to follow them. The store
        // is still empty here, so the tests begin with the Neon theme and the coralFlow wallpaper.
        theme.restore();
        wallpaper.restore();
        appearance = new AppAppearance(&window, AppThemeCatalog::fallbackTheme());
        appearance->follow(theme, wallpaper);
        window.resize(900, 700);
        // In a window 900 wide, margins of 20 and 600 leave the tiles a column of 280 pixels,
        // wider than the theme menu's 236.
        layout->setContentsMargins(20, 20, 600, 20);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() reports a widget only while one of the application's windows
        // is active, so without this wait the focus checks could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename Tile, typename Controller> Tile* addTile(Controller& controller, DrawerSelectorHandle* handle)
    {
        auto* tile = new Tile(controller, handle, &window);
        layout->addWidget(tile);
        tile->show();
        // Runs the layout and other queued events, so the tile has its final geometry for clicks
        // and a request waiting in the handle has been served by the time the caller goes on.
        QCoreApplication::processEvents();
        return tile;
    }
    // Searches the whole tree below the window and gives null when no widget has that object name,
    // as when the menu is not open.
    QWidget* menuItem(const QString& key) const { return window.findChild<QWidget*>(key); }
    QWidget* focusedRow() const { return QApplication::focusWidget(); }
    void closeMenus() const
    {
        for (auto* surface : window.findChildren<AnchoredDropdownSurface*>()) {
            surface->close(std::nullopt);
        }
        // No event loop runs between test steps, so deferred deletions already posted are carried
        // out here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testing::TemporaryStorageRoot root;
    JsonFilePreferenceStore preferences{root.filePath("preferences.json")};
    PreferenceAppThemePreferencesStore themeStore{preferences};
    PreferenceAppBackgroundImagePreferencesStore wallpaperStore{preferences};
    AppThemeController theme{themeStore, {}};
    AppBackgroundImageController wallpaper{wallpaperStore, AppBackgroundImageId::coralFlow};
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    AppAppearance* appearance = nullptr;
};

TEST_F(DrawerSelectorsTest, ThemeMenuFocusesTheActiveThemeAndStoresThePick)
{
    auto* tile = addTile<DrawerThemeSelectorTile>(theme, nullptr);
    EXPECT_EQ(tile->subtitle(), "Neon is active");
    QTest::mouseClick(tile, Qt::LeftButton);
    QWidget* neon = menuItem("drawerThemeMenuItem-neon");
    ASSERT_NE(neon, nullptr);
    // In the theme menu the focus sits on the row that wraps the item, so focus and clicks go to
    // parentWidget(). Wallpaper items take both themselves.
    EXPECT_EQ(focusedRow(), neon->parentWidget());
    EXPECT_TRUE(static_cast<DrawerThemeMenuItem*>(neon)->isSelected());
    QWidget* menu = window.findChild<QWidget*>("drawerThemeMenu");
    EXPECT_EQ(menu->width(), 236);
    EXPECT_EQ(menu->geometry().right(), tile->anchorRect().right());

    QTest::mouseClick(menuItem("drawerThemeMenuItem-aurora")->parentWidget(), Qt::LeftButton);
    EXPECT_EQ(preferences.getString("app.selectedTheme"), "aurora");
    EXPECT_EQ(tile->subtitle(), "Aurora is active");
    // The pick has travelled from the controller to the appearance that follows it. The number is
    // alpha first: FF opaque, then #56D6E3.
    EXPECT_EQ(appearance->targetTheme().scheme.primary, QColor::fromRgba(0xFF56D6E3u));
}

TEST_F(DrawerSelectorsTest, AKeyboardRequestWaitsForTheTileAndFocusesTheFirstTheme)
{
    DrawerSelectorHandle handle;
    // No tile is attached to the handle yet, so the request is only remembered; addTile then opens
    // the menu and clears it.
    handle.openMenu();
    EXPECT_TRUE(handle.hasPendingOpen());
    EXPECT_EQ(window.findChild<QWidget*>("drawerThemeMenu"), nullptr);
    auto* tile = addTile<DrawerThemeSelectorTile>(theme, &handle);
    EXPECT_FALSE(handle.hasPendingOpen());
    EXPECT_EQ(handle.tile(), tile);
    // A menu opened by keyboard starts on its first row, here vibing, and not on the active theme
    // as a click does.
    EXPECT_EQ(focusedRow(), menuItem("drawerThemeMenuItem-vibing")->parentWidget());
    QTest::keyClick(focusedRow(), Qt::Key_Escape);
    // Escape closes without a pick, so the key stays absent and the active theme is not written in
    // its place.
    EXPECT_EQ(preferences.getString("app.selectedTheme"), std::nullopt);

    delete tile;
    EXPECT_EQ(handle.tile(), nullptr);
}

TEST_F(DrawerSelectorsTest, WallpaperMenuOpensOnTheSelectedSectionAndNoneTurnsItOff)
{
    // Chosen before the tile exists, so the menu has to take its open section from the
    // controller's selection; Rose Nebula belongs to the space section.
    wallpaper.selectImage(AppBackgroundImageId::roseNebula);
    auto* tile = addTile<DrawerBackgroundImageSelectorTile>(wallpaper, nullptr);
    EXPECT_EQ(tile->subtitle(), "Rose Nebula is active");
    QTest::mouseClick(tile, Qt::LeftButton);
    // isVisible() is true only when all ancestors are visible too, so a true result also shows
    // that the menu is still open. The section widget must exist even when it is closed.
    const auto sectionOpen = [this](const char* key) {
        return window.findChild<QWidget*>(QStringLiteral("drawerBackgroundImageSection-") + key)->isVisible();
    };
    EXPECT_TRUE(sectionOpen("space"));
    EXPECT_FALSE(sectionOpen("abstract"));
    EXPECT_FALSE(sectionOpen("nature"));
    EXPECT_EQ(focusedRow(), menuItem("drawerBackgroundImageMenuItem-rose-nebula"));
    // The open section runs past the menu's height, and its scroll bar says so.
    auto* surface = window.findChild<AnchoredDropdownSurface*>();
    ASSERT_NE(surface, nullptr);
    QScrollArea* scroll = surface->scrollArea();
    const auto overflows = [scroll] {
        // Opening or closing a section only posts layout requests; without this flush the heights
        // compared below, and the scroll bar checked after them, would be stale.
        QCoreApplication::sendPostedEvents();
        return scroll->widget()->height() > scroll->viewport()->height();
    };
    ASSERT_TRUE(overflows());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());

    // Headers toggle their own section only, and the menu stays open.
    QWidget* natureHeader = menuItem("drawerBackgroundImageSectionHeader-nature");
    QTest::mouseClick(natureHeader, Qt::LeftButton);
    EXPECT_TRUE(sectionOpen("nature"));
    EXPECT_TRUE(sectionOpen("space"));
    QTest::mouseClick(natureHeader, Qt::LeftButton);
    EXPECT_FALSE(sectionOpen("nature"));
    // With every section closed the menu holds its rows whole, with no scroll bar beside them.
    QTest::mouseClick(menuItem("drawerBackgroundImageSectionHeader-space"), Qt::LeftButton);
    EXPECT_FALSE(sectionOpen("space"));
    EXPECT_FALSE(overflows());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    QTest::mouseClick(menuItem("drawerBackgroundImageSectionHeader-space"), Qt::LeftButton);
    EXPECT_TRUE(overflows());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());

    QTest::mouseClick(menuItem("drawerBackgroundImageMenuItem-none"), Qt::LeftButton);
    // Turning the picture off is stored as the word none, which keeps it distinct from a key that
    // was never written.
    EXPECT_EQ(preferences.getString("app.selectedBackgroundImage"), "none");
    EXPECT_EQ(tile->subtitle(), "No background image is active");
    EXPECT_FALSE(appearance->targetTheme().background.hasWallpaper());
}

TEST_F(DrawerSelectorsTest, AKeyboardOpenedWallpaperMenuFocusesNoneButKeepsTheSelectedSectionOpen)
{
    DrawerSelectorHandle handle;
    addTile<DrawerBackgroundImageSelectorTile>(wallpaper, &handle);
    handle.openMenu();
    // Focus goes to the first row, while the open section still follows the selection: coralFlow,
    // the fixture's default, lies in abstract.
    EXPECT_EQ(focusedRow(), menuItem("drawerBackgroundImageMenuItem-none"));
    EXPECT_TRUE(window.findChild<QWidget*>("drawerBackgroundImageSection-abstract")->isVisible());
    // Down walks the content in order: the first section's header, then its first picture.
    QTest::keyClick(focusedRow(), Qt::Key_Down);
    EXPECT_EQ(focusedRow(), menuItem("drawerBackgroundImageSectionHeader-abstract"));
    QTest::keyClick(focusedRow(), Qt::Key_Down);
    EXPECT_EQ(focusedRow(), menuItem("drawerBackgroundImageMenuItem-coral-flow"));
    // One more step down goes from coral-flow to amethyst-drift, and Return picks the focused row
    // just as a click would.
    QTest::keyClick(focusedRow(), Qt::Key_Down);
    QTest::keyClick(focusedRow(), Qt::Key_Return);
    EXPECT_EQ(preferences.getString("app.selectedBackgroundImage"), "amethyst-drift");
    closeMenus();
}

} // namespace
} // namespace quillory
