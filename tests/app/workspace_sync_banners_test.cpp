#include "app/fonts_draw.h"
#include "app/shown_workspace.h"
#include "app/workspace_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/sync/sync_banner_card.h"
#include "presentation/workspace/sync/workspace_sync_banners.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// A library bound to another account than the one signed in.
class MismatchedAccess final : public LibraryAccessSource {
public:
    const LibraryAccessState& state() const override { return state_; }
    QCoro::Task<> recheck() override { co_return; }

    void set(LibraryAccessStatus status)
    {
        state_.status = status;
        emit changed();
    }

    LibraryAccessState state_{.status = LibraryAccessStatus::blockedAccountMismatch,
                              .boundAccountId = QStringLiteral("account-1"),
                              .sessionAccountId = QStringLiteral("account-2")};
};

// The account history banner: at the top of the window, at most 680 px wide and never wider than
// the window less 24 px, beside the sidebar header's buttons rather than over them; its button asks
// for the account review, and it goes once the library's account matches again.
TEST(WorkspaceSyncBannersTest, TheAccountHistoryBannerFitsTheWindowBesideTheHeaderButtonsAndGoesWhenTheAccountMatches)
{
    MismatchedAccess* access = nullptr;
    testing::ShownWorkspace shown(1200, [&access](QuilloryApp::Options& options) {
        options.libraryAccessFactory = [&access] {
            auto own = std::make_unique<MismatchedAccess>();
            access = own.get();
            return own;
        };
    });
    ASSERT_NE(shown.app, nullptr);
    auto* banner = shown.find<SyncBannerCard>(QStringLiteral("accountHistorySyncBanner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->text(), "Sync is paused because this library's account history needs review.");
    // Its shield is drawn: no font the program relies on has the character.
    EXPECT_TRUE(banner->look().glyph == AppGlyph::shield || testing::fontsDraw(banner->look().symbol, banner->font()))
        << banner->look().symbol.toStdString();
    WorkspaceScreen& screen = shown.app->screen();
    QWidget* navigation = shown.find<QWidget>(QStringLiteral("workspaceSidebarOpenNavigationButton"));
    ASSERT_NE(navigation, nullptr);
    const auto card = [&] {
        return banner->geometry().adjusted(SyncBannerCard::shadowMargin, SyncBannerCard::shadowMargin,
                                           -SyncBannerCard::shadowMargin, -SyncBannerCard::shadowMargin);
    };
    // What a click on the header's button reaches: the button, not the banner.
    const auto navigationReachable = [&] {
        const QPoint centre = navigation->mapTo(&screen, navigation->rect().center());
        QWidget* hit = screen.childAt(centre);
        return hit == navigation || navigation->isAncestorOf(hit);
    };
    const auto inWindow = [&] { return card().left() >= 12 && card().right() < screen.width() - 11; };
    EXPECT_EQ(banner->cardWidth(), 680);
    EXPECT_TRUE(navigationReachable());
    EXPECT_TRUE(inWindow());
    // Below the notepad entry at the top edge, by the banner's gap.
    const QWidget* entry = screen.notepadEntryButton();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(banner->y() + SyncBannerCard::shadowMargin, entry->geometry().bottom() + 1 + SyncBannerCard::topGap);

    // With the task list hidden nothing is in the way: the banner is centred.
    shown.app->controller().toggleDesktopLeftPaneCollapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigation->isVisible(); }, 5000));
    EXPECT_LE(std::abs(banner->x() + banner->width() / 2 - screen.width() / 2), 1);
    shown.app->controller().toggleDesktopLeftPaneCollapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigation->isVisible(); }, 5000));
    EXPECT_TRUE(navigationReachable());

    // Narrow, the task list fills the window and its header's buttons stand at the right: the
    // banner keeps to their left, as wide as that leaves.
    shown.running.window->resize(400, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.width() == 400 && navigation->isVisible(); }, 5000));
    (void)QTest::qWaitFor(
        [&] { return banner->cardWidth() <= 376 && banner->cardWidth() >= SyncBannerCard::minimumCardWidth; }, 2000);
    EXPECT_LE(banner->cardWidth(), 376);
    EXPECT_GE(banner->cardWidth(), SyncBannerCard::minimumCardWidth);
    EXPECT_TRUE(navigationReachable());
    EXPECT_TRUE(inWindow());

    // "Review options" opens the account page on the library's binding.
    auto* button = banner->findChild<QPushButton*>(QStringLiteral("accountHistoryReviewOptionsButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            page = shown.find<QWidget>(QStringLiteral("syncAccountScreen"));
            return page != nullptr && page->isVisible();
        },
        5000));
    page->close();

    access->set(LibraryAccessStatus::boundAvailable);
    EXPECT_EQ(screen.overlays().syncBanners()->shown(), nullptr);
}

} // namespace
} // namespace quillory
