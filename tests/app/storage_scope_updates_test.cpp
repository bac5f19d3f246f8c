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
    const QString feed = configuration.feedUri() ? configuration.feedUri()->toString() : QString();
    EXPECT_EQ(updates.store().key(), QStringLiteral("updateNotifications.") + running.libraryPath() + "|" + feed + "|" +
                                         configuration.currentVersion());

    UpdateNotificationHost& host = workspaceApp->updateHost();
    EXPECT_EQ(host.child(), &workspaceApp->screen());
    ASSERT_NE(host.banner(), nullptr) << "the scope's update service is the notification controller";
    EXPECT_EQ(host.banner()->objectName(), "websiteUpdateNotice");
}

} // namespace
} // namespace quillory
