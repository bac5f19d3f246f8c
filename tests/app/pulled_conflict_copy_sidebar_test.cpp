/*
 * Applies a hand-built remote change to the storage of a running app and follows the result
 * through the sidebar's three layers: the model's rows, the painted list and the accessibility
 * tree. Task rows and a sync metadata row are written straight into the library first, so that one
 * task counts as edited here. The applier then works on the same database the window uses, and the
 * model is polled until its row count shows that the change has arrived. The row numbers found in
 * the model are reused for the view and the accessible children.
 */
#include "app/running_app.h"
#include "app/storage_scope.h"
#include "app/task_rows_writer.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/sync/canonical_sync_snapshot_applier.h"
#include "application/workspace/sidebar/sidebar_task_list_controller.h"
#include "application/workspace/workspace_screen_controller.h"
#include "presentation/workspace/sidebar/sidebar_task_list_view.h"
#include "presentation/workspace/sidebar/workspace_sidebar.h"
#include "support/pulled_change_application.h"
#include "support/run_to_completion.h"

#include <QAccessible>
#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using Role = SidebarEntryListModel::Role;
using testing::RunningApp;
using testing::Task;

// A pull that meets a task edited on this device keeps the local version as a conflict copy; the
// sidebar shows it right beside the task that now holds the remote version, named as a copy from
// this device.
TEST(PulledConflictCopySidebarTest, TheCopyStandsBesideItsOriginal)
{
    RunningApp running;
    running.window->resize(1280, 800);
    WorkspaceScopedApp* app = running.shownWorkspace();
    ASSERT_NE(app, nullptr);
    WorkspaceSidebar* sidebar = app->findChild<WorkspaceSidebar*>(QStringLiteral("sidebar-pane"));
    ASSERT_NE(sidebar, nullptr);
    SidebarTaskListController& taskList = app->controller().taskList();

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    testing::TaskRowsWriter library(*app);
    // The shared task gets a time between the two others, so its copy has a neighbour it could be
    // confused with: a copy placed anywhere but directly after its original would leave another
    // row at `original + 1`.
    library.insert({"newest", "OPEN", now - 1000});
    library.insert({"shared", "OPEN", now - 5000});
    library.insert({"oldest", "OPEN", now - 9000});
    // Edited here since the server's version 1: dirty, so a remote change must not overwrite it.
    library.sql(QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, account_id, "
                               "last_known_server_row_version, dirty, pending_delete, updated_at) VALUES "
                               "('conversation', 'shared', 'account-1', 1, 1, 0, 1)"));
    // Three tasks make four rows, as the model counts one row besides them. Waiting for this
    // number first makes the later step to five attributable to the copy alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taskList.model().rowCount() == 4; }, 10000));

    StorageScope& storage = app->workspace().storage();
    // Built on the running app's own storage scope, not on a second connection, so the change
    // lands in the database the shown sidebar reads from.
    CanonicalSyncSnapshotApplier applier(storage.database(), storage.idGenerator(), storage.clock(),
                                         storage.deletePurge());
    SyncPullChange remote;
    remote.commitId = 7;
    remote.entityType = SyncEntityType::conversation;
    remote.rawEntityType = QStringLiteral("conversation");
    remote.entityId = QStringLiteral("shared");
    remote.operation = QStringLiteral("update");
    // One above the server version 1 recorded in the metadata row, so the change is news to this
    // device; together with the dirty flag that makes it a conflict.
    remote.rowVersion = 2;
    // Differs from the `device-this` passed to the applier below, so the change does not look like
    // this device's own edit coming back.
    remote.originClientDeviceId = QStringLiteral("device-other");
    // The new `updatedAt` of now - 4000 still lies between the neighbours' now - 1000 and now -
    // 9000, so the update gives the original no reason to move past either of them.
    remote.snapshot = {{"title", "Renamed elsewhere"}, {"status", "OPEN"},       {"pinned", false}, {"priority", 3},
                       {"createdAt", now - 5000},      {"updatedAt", now - 4000}};
    // The conflict does not turn the change away: it counts as applied, because the original row
    // takes the remote version and the local one moves to the copy.
    EXPECT_EQ(
        testing::runToCompletion(testing::applyPulledChange(applier, QStringLiteral("account-1"), remote,
                                                            QStringLiteral("device-this"), QStringLiteral("This Mac"))),
        SyncPullApplyDisposition::applied);

    const SidebarEntryListModel& model = taskList.model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 5; }, 10000));
    const int original = model.rowOfConversation("shared");
    // A negative row would mean the task is not in the list, and every index below is derived from
    // this one.
    ASSERT_GE(original, 0);
    EXPECT_EQ(model.index(original).data().toString(), "Renamed elsewhere");
    // The copy is not looked up by an id; taking the next row is itself the check that it stands
    // directly below its original.
    const int copy = original + 1;
    EXPECT_EQ(model.index(copy).data().toString(), "shared") << "the copy keeps the title typed here";
    EXPECT_EQ(model.index(copy).data(Role::ConflictCopyLabelRole).toString(), "Conflict copy from This Mac");
    // Either an absent value or an empty string counts as no label.
    EXPECT_TRUE(model.index(original).data(Role::ConflictCopyLabelRole).isNull() ||
                model.index(original).data(Role::ConflictCopyLabelRole).toString().isEmpty());

    // The painted list shows both rows on screen.
    SidebarTaskListView* view = sidebar->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    // An overlap is enough: the copy's row may be partly cut off at the edge of the viewport, but
    // not scrolled out of it.
    EXPECT_TRUE(view->viewport()->rect().intersects(view->rowRect(copy)));

    // A screen reader tells the copy from its original, as the tile's label does.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    // Accessible children are addressed by model row, so there must be more than `copy` of them
    // before `child(copy)` is dereferenced.
    ASSERT_GT(list->childCount(), copy);
    // The trailing comma and space require the label to come right after the title, with further
    // details of the row following it.
    EXPECT_TRUE(list->child(copy)->text(QAccessible::Name).startsWith("shared, Conflict copy from This Mac, "))
        << list->child(copy)->text(QAccessible::Name).toStdString();
    EXPECT_FALSE(list->child(original)->text(QAccessible::Name).contains("Conflict copy"));
}

} // namespace
} // namespace quillory
