#include "application/lists/conversation_list_controller.h"

#include "core/dialog_status.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_derived_state_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "support/manual_timer_factory.h"
#include "support/model_signal_log.h"
#include "support/seeded_id_generator.h"
#include "support/test_library_database.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::ModelSignalLog;
using testing::SeededIdGenerator;
using testing::TestLibraryDatabase;

constexpr int kTaskCount = 1000;

// A project of a thousand tasks of equal priority, each with an activity time of its own so the
// list order is fixed, and a second project of three.
class ConversationListControllerTest : public ::testing::Test {
protected:
    ConversationListControllerTest()
    {
        library.insertProject(QStringLiteral("p1"), QStringLiteral("Work"));
        library.insertProject(QStringLiteral("p2"), QStringLiteral("Home"));
        const qint64 start = library.clock().nowMs();
        library.write<void>([this, start](WriteContext& context) {
            for (int i = 0; i < kTaskCount + 3; ++i) {
                const QString project = i < kTaskCount ? QStringLiteral("p1") : QStringLiteral("p2");
                const QString id = conversations.createConversation(context, 3, project);
                conversations.touchConversation(context, id, false, start + i);
            }
        });
    }

    // One committed write of the task's lifecycle state, keeping its update time, and optionally
    // a new activity time in the same transaction.
    void setStatus(const QString& id, const QString& status, std::optional<qint64> activityAt = std::nullopt)
    {
        const qint64 updatedAt = controller.model().at(controller.model().rowOf(id)).updatedAt;
        const qint64 now = library.clock().nowMs();
        library.write<void>([this, id, status, updatedAt, now, activityAt](WriteContext& context) {
            ConversationDerivedStateRepository::writeLifecycleState(context, id, status, updatedAt, now);
            if (activityAt) {
                conversations.touchConversation(context, id, false, *activityAt);
            }
        });
        library.settle();
    }

    TestLibraryDatabase library;
    SeededIdGenerator ids{11};
    ConversationRepository conversations{library.database(), ids, library.clock()};
    ConversationListController controller{conversations};
    QAbstractItemModelTester tester{&controller.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ConversationListControllerTest, FillsOnceThenTellsOneStatusChangeAsOneRow)
{
    ModelSignalLog log(controller.model());
    controller.showProject(QStringLiteral("p1"));
    library.settle();
    ASSERT_EQ(controller.model().rowCount(), kTaskCount);
    EXPECT_EQ(log.counts(), (ModelSignalLog::Counts{1, 0, 0, 0}));

    const int row = 500;
    const QString id = controller.model().idAt(row);
    log.clear();
    setStatus(id, DialogStatus::done);

    EXPECT_EQ(log.counts(), (ModelSignalLog::Counts{0, 0, 0, 1}));
    EXPECT_EQ(log.changedRows, (std::vector<std::pair<int, int>>{{row, row}}));
    EXPECT_EQ(log.resets, 0);
    EXPECT_EQ(controller.model().idAt(row), id);
    EXPECT_EQ(controller.model().at(row).status, DialogStatus::done);
}

TEST_F(ConversationListControllerTest, StatusChangeThatReordersIsOneMove)
{
    controller.showProject(QStringLiteral("p1"));
    library.settle();
    const QString id = controller.model().idAt(700);
    ModelSignalLog log(controller.model());

    // The change comes with fresh activity, which takes the task to the top.
    setStatus(id, DialogStatus::executing, library.clock().nowMs() + kTaskCount);

    EXPECT_EQ(log.counts(), (ModelSignalLog::Counts{0, 0, 1, 1}));
    EXPECT_EQ(log.changedRows, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(log.resets, 0);
    EXPECT_EQ(controller.model().idAt(0), id);
    EXPECT_EQ(controller.model().at(0).status, DialogStatus::executing);
}

TEST_F(ConversationListControllerTest, AnotherProjectStopsFollowingTheFirst)
{
    controller.showProject(QStringLiteral("p1"));
    library.settle();
    const QString firstProjectTask = controller.model().idAt(0);

    controller.showProject(QStringLiteral("p2"));
    // The first project's rows go before the second project's arrive.
    EXPECT_EQ(controller.model().rowCount(), 0);
    library.settle();
    ASSERT_EQ(controller.model().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(controller.model().at(row).projectId, QStringLiteral("p2"));
    }

    ModelSignalLog log(controller.model());
    library.write<void>([this, firstProjectTask](WriteContext& context) {
        conversations.touchConversation(context, firstProjectTask, false, library.clock().nowMs() + kTaskCount);
    });
    library.settle();
    EXPECT_EQ(log.counts(), (ModelSignalLog::Counts{}));

    controller.showProject(std::nullopt);
    library.settle();
    EXPECT_EQ(controller.model().rowCount(), 0);
    EXPECT_EQ(log.resets, 0);
}

// A first read that fails is not an empty project: the list says why until a read works, and
// reads again after 1 s, 2 s, 4 s; a read that fails once the list was read keeps its rows.
TEST_F(ConversationListControllerTest, AFailedFirstReadIsKeptAndTriedAgainUntilOneWorks)
{
    testing::ManualTimerFactory timers(library.clock());
    ConversationListController retrying(conversations, &timers);
    QSignalSpy failures(&retrying, &ConversationListController::loadFailureChanged);
    const auto renameSyncTable = [this](const char* from, const char* to) {
        library.write<void>([from, to](WriteContext& context) {
            context.connection().executeScript(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
        });
    };
    // The list reads the sync table for tasks on their way out; without it the read fails.
    renameSyncTable("entity_sync_meta", "entity_sync_meta_away");

    retrying.showProject(QStringLiteral("p2"));
    library.settle();
    ASSERT_TRUE(retrying.loadFailure().has_value());
    EXPECT_TRUE(retrying.loadFailure()->contains(QStringLiteral("entity_sync_meta")))
        << retrying.loadFailure()->toStdString();
    EXPECT_EQ(retrying.model().rowCount(), 0);
    EXPECT_EQ(failures.count(), 1);

    // Still failing after the first second: tried again, then after two more.
    timers.advance(999);
    library.settle();
    EXPECT_EQ(timers.activeCount(), 1);
    timers.advance(1);
    library.settle();
    EXPECT_TRUE(retrying.loadFailure().has_value());
    EXPECT_EQ(timers.activeCount(), 1);

    renameSyncTable("entity_sync_meta_away", "entity_sync_meta");
    timers.advance(2000);
    library.settle();
    EXPECT_FALSE(retrying.loadFailure().has_value());
    EXPECT_EQ(retrying.model().rowCount(), 3);
    EXPECT_EQ(timers.activeCount(), 0);
    EXPECT_EQ(failures.count(), 2);

    // Read once, a later failure keeps the rows and asks for nothing.
    renameSyncTable("entity_sync_meta", "entity_sync_meta_away");
    library.write<void>([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("UPDATE conversations SET last_activity_at = last_activity_at + 1"));
        context.noteChange(QStringLiteral("conversations"), TableChangeKind::update);
    });
    library.settle();
    EXPECT_FALSE(retrying.loadFailure().has_value());
    EXPECT_EQ(retrying.model().rowCount(), 3);
    EXPECT_EQ(timers.activeCount(), 0);
    renameSyncTable("entity_sync_meta_away", "entity_sync_meta");
}

} // namespace
} // namespace quillory
