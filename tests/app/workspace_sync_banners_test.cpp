#include "app/shown_workspace.h"
#include "app/workspace_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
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
// the window less 24 px; its button asks for the account review, and it goes once the library's
// account matches again.
TEST(WorkspaceSyncBannersTest, TheAccountHistoryBannerFitsTheWindowAndGoesWhenTheAccountMatches)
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
    WorkspaceScreen& screen = shown.app->screen();
    EXPECT_EQ(banner->cardWidth(), 680);
    EXPECT_LE(std::abs(banner->x() + banner->width() / 2 - screen.width() / 2), 1);
    // Below the notepad entry at the top edge, by the banner's gap.
    const QWidget* entry = screen.notepadEntryButton();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(banner->y() + SyncBannerCard::shadowMargin, entry->geometry().bottom() + 1 + SyncBannerCard::topGap);

    shown.running.window->resize(400, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.width() == 400; }, 5000));
    EXPECT_EQ(banner->cardWidth(), 376);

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
