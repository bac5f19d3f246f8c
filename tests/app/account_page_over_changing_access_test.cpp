#include "app/library_access_gate.h"
#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "application/services/library_access/library_access_source.h"
#include "application/workspace/workspace_screen_controller.h"
#include "application/workspace/workspace_work.h"
#include "core/utils/async_gate.h"
#include "presentation/account/sync_account_screen.h"
#include "presentation/workspace/drawer/drawer_menu_tile.h"
#include "presentation/workspace/drawer/workspace_navigation_drawer.h"
#include "presentation/workspace/workspace_overlay_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/event_loop_click.h"
#include "support/sync_account_page_user.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The library's access as a test sets it, told to the gate as the program's controller tells it.
class SettableLibraryAccess final : public LibraryAccessSource {
public:
    const LibraryAccessState& state() const override { return state_; }
    QCoro::Task<> recheck() override { co_return; }

    void set(LibraryAccessStatus status)
    {
        state_ = LibraryAccessState{.status = status,
                                    .boundAccountId = QStringLiteral("account-1"),
                                    .boundUserEmail = QStringLiteral("ada@example.org")};
        emit changed();
    }

private:
    LibraryAccessState state_{.status = LibraryAccessStatus::boundAvailable};
};

// The account page over the window while a sign-out and a sign-in change the library's access:
// the second change comes while the first one still closes the workspace, whose work drains in an
// event loop of its own. Back then shows the workspace the access asks for, never an empty window.
TEST(AccountPageOverChangingAccessTest, BackShowsTheWorkspaceTheLastChangeOpened)
{
    SettableLibraryAccess* access = nullptr;
    testing::RunningApp app({}, [&](QuilloryApp::Options& options) {
        options.libraryAccessFactory = [&access] {
            auto made = std::make_unique<SettableLibraryAccess>();
            access = made.get();
            return made;
        };
    });
    app.window->resize(1000, 700);
    WorkspaceScopedApp* first = app.shownWorkspace();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(access, nullptr);
    auto* gate = app.window->findChild<LibraryAccessGate*>(QStringLiteral("libraryAccessGate"));
    ASSERT_NE(gate, nullptr);

    // The account page, opened from the drawer.
    first->screen().overlays().openNavigationDrawer();
    auto* tile =
        first->screen().overlays().drawer().findChild<DrawerMenuTile*>(QStringLiteral("drawerSyncAccountTile"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    QPointer<SyncAccountScreen> page = testing::SyncAccountPageUser::shownPage(*app.window);
    ASSERT_NE(page, nullptr);

    // Signed out: the workspace closes once its running work has ended. Signed in again while
    // that work still drains; the work ends after that.
    const std::shared_ptr<AsyncGate> workEnds = AsyncGate::create();
    first->controller().work().start(
        [](std::shared_ptr<AsyncGate> ends) -> QCoro::Task<> { co_await ends->wait(); }(workEnds));
    access->set(LibraryAccessStatus::lockedSignedOut);
    QTimer::singleShot(100, [&] {
        access->set(LibraryAccessStatus::boundAvailable);
        QTimer::singleShot(100, [&] { workEnds->open(); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return workEnds->isOpen(); }, 5000));
    QTest::qWait(200);

    ASSERT_FALSE(page.isNull());
    testing::clickFromEventLoop(page->findChild<QPushButton*>(QStringLiteral("syncAccountBackButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
    const bool shown = QTest::qWaitFor(
        [&] {
            QWidget* screen = gate->currentScreen();
            return gate->workspace() != nullptr && screen != nullptr && screen->isVisible() &&
                   qobject_cast<WorkspaceScopedApp*>(screen) != nullptr;
        },
        10000);
    EXPECT_TRUE(shown) << "the gate shows "
                       << (gate->currentScreen() ? gate->currentScreen()->metaObject()->className() : "nothing");
}

} // namespace
} // namespace quillory
