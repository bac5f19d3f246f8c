/*
 * Checks how an available update reaches the user, through a banner that the workspace screen sits
 * under. The first test starts the app with its ordinary settings and compares the wiring: which
 * object serves as the update service, which key the reminders are stored under and which child
 * the host holds. The second gives the app a release build's settings and a loopback site, so the
 * whole path runs, from the request for the feed to the text on the banner.
 */
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/storage_update_services.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/update/preference_update_notification_store.h"
#include "application/services/update/update_notification_controller.h"
#include "application/services/update/website_update_service.h"
#include "presentation/update/update_notification_banner.h"
#include "presentation/update/update_notification_host.h"
#include "presentation/workspace/workspace_screen.h"
#include "support/loopback_http_server.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(StorageScopeUpdatesTest, TheWorkspaceSitsUnderTheBannerOfTheScopesNotificationController)
{
    testing::RunningApp running;
    WorkspaceScopedApp* workspaceApp = running.shownWorkspace();
    ASSERT_NE(workspaceApp, nullptr);
    StorageScope& storage = workspaceApp->workspace().storage();
    StorageUpdateServices& updates = storage.updateServices();

    EXPECT_EQ(&storage.updates(), &updates.controller());
    // Reminders belong to one library, one feed and one running version.
    const WebsiteUpdateConfiguration& configuration = updates.website().configuration();
    // Without a feed the middle part of the key is empty, so two bars stand side by side between
    // the library path and the version.
    const QString feed = configuration.feedUri() ? configuration.feedUri()->toString() : QString();
    EXPECT_EQ(updates.store().key(), QStringLiteral("updateNotifications.") + running.libraryPath() + "|" + feed + "|" +
                                         configuration.currentVersion());

    UpdateNotificationHost& host = workspaceApp->updateHost();
    EXPECT_EQ(host.child(), &workspaceApp->screen());
    ASSERT_NE(host.banner(), nullptr) << "the scope's update service is the notification controller";
    EXPECT_EQ(host.banner()->objectName(), "websiteUpdateNotice");
}

// A build configured with a site base checks its feed once the workspace shows, and offers what
// the feed announces; here the site is a loopback server standing in for the website.
TEST(StorageScopeUpdatesTest, ABuildConfiguredWithAFeedShowsTheBannerForTheReleaseTheFeedAnnounces)
{
    // The site is declared before the app, so its address can go into the build settings and it is
    // still there while the app shuts down. It gives the same answer whatever is asked; the path
    // is checked from its request log at the end.
    testing::LoopbackHttpServer site([](const testing::LoopbackHttpServer::Request&) {
        return testing::LoopbackHttpServer::json(R"({"status":"success","latestVersion":"2.0.0+5","files":[)"
                                                 R"({"name":"Quillory.AppImage","sizeBytes":9},)"
                                                 R"({"name":"Quillory.dmg","sizeBytes":9},)"
                                                 R"({"name":"Quillory.exe","sizeBytes":9}]})");
    });
    // The running version is 2.0.0+4 and the feed announces 2.0.0+5. They differ only after the
    // plus sign, so the banner appears only if that part counts in the comparison.
    const UpdateBuildSettings configured{site.url(QStringLiteral("/")).toString(),
                                         QStringLiteral("2.0.0+4"),
                                         QStringLiteral("86400"),
                                         std::nullopt,
                                         QStringLiteral("stable"),
                                         UpdateBuildMode::release};
    testing::RunningApp running({}, [&](QuilloryApp::Options& options) { options.updateBuildSettings = configured; });
    WorkspaceScopedApp* workspaceApp = running.shownWorkspace();
    ASSERT_NE(workspaceApp, nullptr);
    EXPECT_EQ(workspaceApp->workspace().storage().updateServices().website().status(), UpdateServiceStatus::ready);

    UpdateNotificationHost& host = workspaceApp->updateHost();
    ASSERT_NE(host.banner(), nullptr);
    // The test triggers no check itself. It runs the event loop until the banner shows, for 10
    // seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.banner()->isVisible(); }, 10000));
    EXPECT_EQ(host.banner()->message(), "Quillory 2.0.0+5 is available.");
    // An empty log ends the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(site.requests().empty());
    EXPECT_TRUE(site.requests().front().target.endsWith("_downloads.php"));
}

} // namespace
} // namespace quillory
