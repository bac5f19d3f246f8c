#include "application/lists/conversation_list_controller.h"

#include "core/dialog_status.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/conversation_derived_state_repository.h"
#include "infrastructure/repositories/conversation_repository.h"
#include "support/model_signal_log.h"
#include "support/seeded_id_generator.h"
#include "support/test_library_database.h"

#include <QAbstractItemModelTester>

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

} // namespace
} // namespace quillory
