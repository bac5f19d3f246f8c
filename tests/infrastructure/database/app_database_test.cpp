/*
 * Drives the database through its public tasks: a file is opened, read, written, watched,
 * checkpointed and closed, and one whose version is too high is refused. The fixture supplies a
 * temporary root and a manual clock, and each test builds its own database on them. Statements
 * come back as QCoro tasks that runToCompletion or runVoidTask waits for, so failures surface as
 * exceptions in the test body. Watch results arrive separately through a callback, which is why
 * settle() runs before they are checked.
 */
#include "domain/records/attachment_local_cache_table.h"
#include "domain/records/attachments_table.h"
#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/projects_table.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/schema/table_operations.h"
#include "infrastructure/storage/app_storage_exception.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace quillory {
namespace {

using testing::runToCompletion;

// runToCompletion carries failures of value tasks; a task without a value is turned into one.
void runVoidTask(QCoro::Task<> task)
{
    // The task is passed as a parameter, so it moves into the coroutine's own frame and does not
    // depend on the lifetime of the lambda object.
    runToCompletion([](QCoro::Task<> inner) -> QCoro::Task<int> {
        co_await std::move(inner);
        co_return 0;
    }(std::move(task)));
}

class AppDatabaseTest : public ::testing::Test {
protected:
    // Every job issued before has run and its results have been delivered.
    void settle(AppDatabase& database)
    {
        // The value read is of no interest; waiting for it gives the jobs queued earlier time to
        // finish, callbacks included.
        runToCompletion(database.read<int>([](SqliteConnection&) { return 0; }));
    }

    testing::TemporaryStorageRoot root;
    testing::ManualClock clock{1'700'000'000'000};
};

TEST_F(AppDatabaseTest, OpensTheFileAtTheCurrentSchemaAndServesTypedStatements)
{
    const QString path = root.filePath(QStringLiteral("nested/library/data.sqlite"));
    AppDatabase database(path, clock);

    EXPECT_EQ(runToCompletion(database.read<int>([](SqliteConnection& c) { return c.userVersion(); })), 16);
    const auto defaultProject = runToCompletion(database.read<std::optional<Project>>([](SqliteConnection& c) {
        return TableOperations<ProjectsTable>(c).selectByKey({QStringLiteral("project_no_project")});
    }));
    ASSERT_TRUE(defaultProject);
    // Nothing advances the manual clock, so the seeded row must carry exactly 1'700'000'000'000.
    EXPECT_EQ(defaultProject->createdAt, clock.nowMs());

    runVoidTask(database.write<void>([](WriteContext& context) {
        SqliteConnection& c = context.connection();
        TableOperations<ConversationsTable>(c).insert({.id = QStringLiteral("c1"),
                                                       .projectId = QStringLiteral("project_no_project"),
                                                       .createdAt = 1,
                                                       .updatedAt = 1,
                                                       .lastActivityAt = 1});
        TableOperations<DialogsTable>(c).insert(
            {.id = QStringLiteral("d1"), .conversationId = QStringLiteral("c1"), .createdAt = 1, .updatedAt = 1});
        TableOperations<AttachmentsTable>(c).insert({.id = QStringLiteral("a1"),
                                                     .dialogId = QStringLiteral("d1"),
                                                     .originalFilename = QStringLiteral("f.txt"),
                                                     .fileSizeBytes = 1,
                                                     .storagePath = QStringLiteral("attachments/f.txt"),
                                                     .createdAt = 1,
                                                     .updatedAt = 1});
        TableOperations<AttachmentLocalCachesTable>(c).insert(
            {.attachmentId = QStringLiteral("a1"), .createdAt = 1, .updatedAt = 1});
        for (const char* table : {"conversations", "dialogs", "attachments", "attachment_local_cache"}) {
            context.noteChange(QString::fromLatin1(table), TableChangeKind::insert);
        }
    }));

    std::vector<std::size_t> cacheCounts;
    const auto watch = database.watch<std::size_t>(
        {QStringLiteral("attachment_local_cache")},
        [](SqliteConnection& c) { return TableOperations<AttachmentLocalCachesTable>(c).select().size(); },
        [&cacheCounts](const std::size_t& count) { cacheCounts.push_back(count); });
    // Lets the first result, a count of 1, arrive before the delete, so that the two states are
    // seen separately.
    settle(database);

    // Only the prompt's delete is declared: the cascade's tables are notified through the rules.
    runVoidTask(database.write<void>([](WriteContext& context) {
        // The cache row is two cascades away: dialogs to attachments, then attachments to
        // attachment_local_cache. The watch names only that last table, so the count of 0 arrives
        // only if the rules are followed transitively.
        TableOperations<DialogsTable>(context.connection()).deleteByKey({QStringLiteral("d1")});
        context.noteChange(QStringLiteral("dialogs"), TableChangeKind::deleted);
    }));
    settle(database);
    EXPECT_EQ(cacheCounts, (std::vector<std::size_t>{1, 0}));

    runVoidTask(database.checkpoint());
    // QFileInfo::size() is 0 for a missing file too, so an emptied log and a removed one both
    // pass.
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

    runVoidTask(database.close());
    EXPECT_ANY_THROW(runToCompletion(database.read<int>([](SqliteConnection& c) { return c.userVersion(); })));
}

TEST_F(AppDatabaseTest, AFileOfANewerVersionFailsEveryStatement)
{
    const QString path = root.filePath(QStringLiteral("data.sqlite"));
    // The temporary connection closes at the end of this statement, before AppDatabase opens the
    // file; 17 is one above the current 16.
    SqliteConnection(path).setUserVersion(17);

    AppDatabase database(path, clock);
    // The second attempt shows that the refusal lasts and is not reported just to the first
    // caller.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(runToCompletion(database.read<int>([](SqliteConnection& c) { return c.userVersion(); })),
                     AppStorageException);
    }
}

} // namespace
} // namespace quillory
