/*
 * Checks that purging a dialog, a conversation or a project removes that subtree's rows and sync
 * bookkeeping, then its stored files, and leaves the rest alone. The main test seeds a library
 * from a PurgeCase, purges in the caller's transaction or in the service's own, and counts rows by
 * the marker in their ids. In the caller's transaction the files are only recorded as jobs, and a
 * separate cleanup deletes them; the other calls do both. Further tests cover rollback, missing
 * rows, a large subtree and single attachments.
 */
#include "application/sync/local_delete_purge_fixture.h"

#include "domain/records/attachments_table.h"
#include "infrastructure/repositories/search_repository.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace quillory::testing {
namespace {

// Every row the purge must remove carries "gone" in the column that names its entity, every row
// that must stay carries "keep", so one table of columns checks any purge.
struct OwnedColumn {
    const char* table;
    const char* column;
};

// Rows in dialog_tags go by their dialog, so the link from a kept tag to a purged dialog counts as
// gone. Fork jobs go by their own key, because gone-fork-copy names keep-conv as its original and
// would otherwise count as kept.
const OwnedColumn kOwnedColumns[] = {
    {"projects", "id"},
    {"conversations", "id"},
    {"dialogs", "id"},
    {"dialog_versions", "dialog_id"},
    {"dialog_tags", "dialog_id"},
    {"tags", "id"},
    {"attachments", "id"},
    {"attachment_local_cache", "attachment_id"},
    {"dialog_fts", "dialog_id"},
    {"pending_mutations", "entity_id"},
    {"entity_sync_meta", "entity_id"},
    {"conflict_staging", "entity_id"},
    {"conflict_fork_jobs", "dedupe_key"},
};

struct PurgeCase {
    // Becomes part of the test's name, so it may hold only letters and digits and must differ
    // between cases.
    const char* name;
    SyncEntityType rootType;
    QString rootId;
    // Projects, then tasks as (id, project), then prompts as (id, task); the first prompt named
    // "gone..." shares a tag with "keep-dialog".
    QStringList projects;
    QList<QPair<QString, QString>> conversations;
    QList<QPair<QString, QString>> dialogs;
    // Fork jobs as (key, original task, copy).
    QList<std::tuple<QString, QString, std::optional<QString>>> forkJobs;
    // Compared in order: the root first, then conversations, then dialogs.
    std::vector<SyncEntityReference> expectedEntities;
};

// A fork job goes when either of its conversations is purged. In the Conversation case
// gone-fork-original has gone-conv as its original and gone-fork-copy has it as its copy, so both
// go, while keep-fork names keep-conv alone. In the Dialog case no conversation is purged, so the
// fork job stays.
const PurgeCase kPurgeCases[] = {
    {"Dialog",
     SyncEntityType::dialog,
     "gone-dialog",
     {"keep-project"},
     {{"keep-conv", "keep-project"}},
     {{"keep-dialog", "keep-conv"}, {"gone-dialog", "keep-conv"}},
     {{"keep-fork", "keep-conv", std::nullopt}},
     {{SyncEntityType::dialog, "gone-dialog"}}},
    {"Conversation",
     SyncEntityType::conversation,
     "gone-conv",
     {"keep-project"},
     {{"keep-conv", "keep-project"}, {"gone-conv", "keep-project"}},
     {{"keep-dialog", "keep-conv"}, {"gone-dialog-a", "gone-conv"}, {"gone-dialog-b", "gone-conv"}},
     {{"keep-fork", "keep-conv", std::nullopt},
      {"gone-fork-original", "gone-conv", std::nullopt},
      {"gone-fork-copy", "keep-conv", QString("gone-conv")}},
     {{SyncEntityType::conversation, "gone-conv"},
      {SyncEntityType::dialog, "gone-dialog-a"},
      {SyncEntityType::dialog, "gone-dialog-b"}}},
    {"Project",
     SyncEntityType::project,
     "gone-project",
     {"keep-project", "gone-project"},
     {{"keep-conv", "keep-project"}, {"gone-conv-a", "gone-project"}, {"gone-conv-b", "gone-project"}},
     {{"keep-dialog", "keep-conv"}, {"gone-dialog-a", "gone-conv-a"}, {"gone-dialog-b", "gone-conv-b"}},
     {{"keep-fork", "keep-conv", std::nullopt},
      {"gone-fork-original", "gone-conv-a", std::nullopt},
      {"gone-fork-copy", "keep-conv", QString("gone-conv-b")}},
     {{SyncEntityType::project, "gone-project"},
      {SyncEntityType::conversation, "gone-conv-a"},
      {SyncEntityType::conversation, "gone-conv-b"},
      {SyncEntityType::dialog, "gone-dialog-a"},
      {SyncEntityType::dialog, "gone-dialog-b"}}},
};

// GoogleTest finds this by the argument's type and uses it to print the parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const PurgeCase& purgeCase, std::ostream* out)
{
    *out << purgeCase.name;
}

// Has to match the path that insertAttachment puts in the row, as in attachments/a for the
// attachment a. Otherwise the file written for a test would not be the one its row names.
QString storagePathOf(const QString& attachmentId)
{
    return QStringLiteral("attachments/") + attachmentId;
}

class LocalDeletePurgeServiceTest : public LocalDeletePurgeFixture {
protected:
    // The id serves as the name too, and the project gets the same three kinds of sync rows as
    // conversations and dialogs.
    void addProject(const QString& id)
    {
        library_.insertProject(id, id);
        addBookkeeping(QStringLiteral("project"), id);
    }

    void addConversation(const QString& id, const QString& projectId)
    {
        library_.insertConversation(id, projectId);
        addBookkeeping(QStringLiteral("conversation"), id);
    }

    // A prompt with a version, an indexed text, an attachment with its cache row and stored file,
    // and the bookkeeping sync keeps of it.
    void addDialog(const QString& id, const QString& conversationId)
    {
        library_.insertDialog({.id = id,
                               .conversationId = conversationId,
                               .draftText = QStringLiteral("text of ") + id,
                               .plainTextSearchBody = QStringLiteral("text of ") + id});
        library_.insertVersion(id, 1, QStringLiteral("text of ") + id);
        // The attachment's id begins with the dialog's, so it carries the same marker: gone-dialog
        // gives gone-dialog-file.
        const QString attachmentId = id + QStringLiteral("-file");
        library_.insertAttachment(attachmentId, id, attachmentId + QStringLiteral(".txt"));
        writeStoredFile(storagePathOf(attachmentId));
        execute(QStringLiteral("INSERT INTO attachment_local_cache (attachment_id, created_at, updated_at) "
                               "VALUES (?, 1, 1)"),
                {attachmentId});
        // Indexes the dialog through the repository, after its row is written, so that the purge
        // has an entry in dialog_fts to remove.
        library_.write<void>([id](WriteContext& context) { SearchRepository::syncDialogIndex(context, id); });
        addBookkeeping(QStringLiteral("dialog"), id);
    }

    // Adds one waiting mutation, one dirty sync record and one staged conflict for the entity. The
    // ids of the mutation and the conflict are derived from the entity's id, so a second call for
    // the same id would repeat them.
    void addBookkeeping(const QString& entityType, const QString& entityId)
    {
        // Counted up before use, so the first mutation gets 1 and no two in a test share a place
        // in the queue.
        const qint64 sequence = ++enqueueSequence_;
        execute(QStringLiteral("INSERT INTO pending_mutations (client_mutation_id, entity_type, entity_id, operation, "
                               "changed_fields_json, local_enqueue_seq, created_at, updated_at) "
                               "VALUES (?, ?, ?, 'update', '{}', ?, 1, 1)"),
                {entityId + QStringLiteral("-mutation"), entityType, entityId, sequence});
        execute(QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, dirty, updated_at) "
                               "VALUES (?, ?, 1, 1)"),
                {entityType, entityId});
        execute(QStringLiteral("INSERT INTO conflict_staging (id, entity_type, entity_id, conflict_kind, "
                               "remote_snapshot_json, detected_at) VALUES (?, ?, ?, 'staleWrite', '{}', 1)"),
                {entityId + QStringLiteral("-conflict"), entityType, entityId});
    }

    // An empty list of dialogs makes a tag that has no links from the start.
    void addTag(const QString& tagId, const QStringList& dialogIds)
    {
        execute(QStringLiteral("INSERT INTO tags (id, name, normalized_name, created_at, updated_at) "
                               "VALUES (?, ?, ?, 1, 1)"),
                {tagId, tagId, tagId});
        for (const QString& dialogId : dialogIds) {
            execute(QStringLiteral("INSERT INTO dialog_tags (dialog_id, tag_id, created_at) VALUES (?, ?, 1)"),
                    {dialogId, tagId});
        }
    }

    void addForkJob(const QString& key, const QString& original, const std::optional<QString>& copy)
    {
        // A job without a copy passes an empty SqlValue for the forked conversation, not an empty
        // string.
        execute(QStringLiteral("INSERT INTO conflict_fork_jobs (dedupe_key, account_id, original_conversation_id, "
                               "forked_conversation_id, source_device_id, conflict_kind, created_at, updated_at) "
                               "VALUES (?, 'account-1', ?, ?, 'device-1', 'staleWrite', 1, 1)"),
                {key, original, copy ? SqlValue(*copy) : SqlValue(std::monostate{})});
    }

    // Parents are added before the rows that name them: projects, then conversations, then
    // dialogs, and the tags last because they link to dialogs.
    void seed(const PurgeCase& purgeCase)
    {
        for (const QString& project : purgeCase.projects) {
            addProject(project);
        }
        for (const auto& [conversation, project] : purgeCase.conversations) {
            addConversation(conversation, project);
        }
        // Must not stay empty, since the shared tag below takes its first entry. Each case
        // therefore needs at least one dialog whose id starts with "gone".
        QStringList goneDialogs;
        for (const auto& [dialog, conversation] : purgeCase.dialogs) {
            addDialog(dialog, conversation);
            if (dialog.startsWith(QLatin1String("gone"))) {
                goneDialogs << dialog;
            }
        }
        for (const auto& [key, original, copy] : purgeCase.forkJobs) {
            addForkJob(key, original, copy);
        }
        // Three fates of a tag: the shared one stays because keep-dialog still uses it, gone-tag
        // loses its last dialog and goes, and the unused one stays because the purge did not take
        // any link from it.
        addTag(QStringLiteral("keep-shared-tag"), {QStringLiteral("keep-dialog"), goneDialogs.first()});
        addTag(QStringLiteral("gone-tag"), goneDialogs);
        addTag(QStringLiteral("keep-unused-tag"), {});
    }

    // Plays the caller: it opens the write transaction that the purge joins, and hands back the
    // result once that write is over.
    LocalDeletePurgeResult purgeInCurrentTransaction(SyncEntityType rootType, const QString& rootId)
    {
        return library_.write<LocalDeletePurgeResult>(
            [this, rootType, rootId](WriteContext& context) { return purgeInside(context, rootType, rootId); });
    }

    // Any type other than dialog or conversation is purged as a project, so callers must pass one
    // of these three kinds of root.
    LocalDeletePurgeResult purgeInside(WriteContext& context, SyncEntityType rootType, const QString& rootId)
    {
        switch (rootType) {
        case SyncEntityType::dialog:
            return purge().purgeConfirmedDialogInCurrentTransaction(context, rootId);
        case SyncEntityType::conversation:
            return purge().purgeConfirmedConversationSubtreeInCurrentTransaction(context, rootId);
        default:
            return purge().purgeConfirmedProjectSubtreeInCurrentTransaction(context, rootId);
        }
    }

    // Uses the asynchronous calls, which give no result to compare here; the tests judge them by
    // the rows and files they leave.
    void purgeInOwnTransaction(SyncEntityType rootType, const QString& rootId)
    {
        switch (rootType) {
        case SyncEntityType::dialog:
            runToCompletion(purge().purgeConfirmedDialog(rootId));
            break;
        case SyncEntityType::conversation:
            runToCompletion(purge().purgeConfirmedConversationSubtree(rootId));
            break;
        default:
            runToCompletion(purge().purgeConfirmedProjectSubtree(rootId));
            break;
        }
    }

    // Table and column names can't be bound as parameters, so they are put into the text from the
    // fixed list above, while the marker is bound. It may stand anywhere in the value, so "gone"
    // also finds gone-dialog-a-file.
    qint64 countLike(const OwnedColumn& owned, const QString& marker)
    {
        return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE ?")
                                   .arg(QLatin1String(owned.table), QLatin1String(owned.column)),
                               {QStringLiteral("%") + marker + QStringLiteral("%")});
    }

    qint64 count(const QString& sql, const std::vector<SqlValue>& parameters = {})
    {
        return library_.scalar(sql, parameters);
    }

    void execute(const QString& sql, const std::vector<SqlValue>& parameters)
    {
        library_.write<void>(
            [sql, parameters](WriteContext& context) { context.connection().execute(sql, parameters); });
    }

    qint64 enqueueSequence_ = 0;
};

// The flag is true when the service opens its own transaction and false when the purge joins the
// caller's.
class LocalDeletePurgeCaseTest : public LocalDeletePurgeServiceTest,
                                 public ::testing::WithParamInterface<std::tuple<PurgeCase, bool>> {};

// The counter check at the end expects 1 in the Dialog case, where keep-conv loses one of its two
// dialogs and is counted again. The other cases expect 0 although keep-dialog is still there:
// seeding doesn't raise the counter, and a purge elsewhere must not touch keep-conv.
TEST_P(LocalDeletePurgeCaseTest, RemovesExactlyTheSubtreeWithItsBookkeepingAndThenItsFiles)
{
    const auto& [purgeCase, ownTransaction] = GetParam();
    seed(purgeCase);
    // Counted after seeding and before the purge, because the number of kept rows differs between
    // tables.
    std::map<std::string, qint64> keptBefore;
    for (const OwnedColumn& owned : kOwnedColumns) {
        keptBefore[owned.table] = countLike(owned, QStringLiteral("keep"));
    }
    QStringList goneFiles;
    QStringList keptFiles;
    AttachmentPathsByDialogId expectedPaths;
    // The expected files follow from the case itself: one per dialog, listed for removal when the
    // dialog's id starts with "gone".
    for (const auto& [dialog, conversation] : purgeCase.dialogs) {
        const QString path = storagePathOf(dialog + QStringLiteral("-file"));
        if (dialog.startsWith(QLatin1String("gone"))) {
            goneFiles << path;
            expectedPaths[dialog] = QStringList{path};
        } else {
            keptFiles << path;
        }
    }

    if (ownTransaction) {
        // No cleanup is called in this branch, so the file checks below also show that these calls
        // delete the files themselves.
        purgeInOwnTransaction(purgeCase.rootType, purgeCase.rootId);
    } else {
        const LocalDeletePurgeResult result = purgeInCurrentTransaction(purgeCase.rootType, purgeCase.rootId);
        EXPECT_EQ(result.purgedEntities, purgeCase.expectedEntities);
        // Only purged dialogs may appear here, each with its single path; the Conversation case
        // expects two entries.
        EXPECT_EQ(result.attachmentPathsByDialogId, expectedPaths);
        // The files wait for the commit and a cleanup run.
        EXPECT_EQ(jobs().size(), static_cast<size_t>(goneFiles.size()));
        for (const QString& path : goneFiles) {
            EXPECT_TRUE(storedEntryExists(path)) << path.toStdString();
        }
        // Works off the recorded jobs, so that from here on both branches must have reached the
        // same state.
        cleanup();
    }

    for (const OwnedColumn& owned : kOwnedColumns) {
        SCOPED_TRACE(owned.table);
        EXPECT_EQ(countLike(owned, QStringLiteral("gone")), 0);
        // Compared with the count from before, so a purge that reaches beyond its subtree fails
        // here and the trace names the table.
        EXPECT_EQ(countLike(owned, QStringLiteral("keep")), keptBefore[owned.table]);
    }
    for (const QString& path : goneFiles) {
        EXPECT_FALSE(storedEntryExists(path)) << path.toStdString();
    }
    for (const QString& path : keptFiles) {
        EXPECT_TRUE(storedEntryExists(path)) << path.toStdString();
    }
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(QFileInfo(layout_.attachmentsDirectoryPath()).isDir());
    // The surviving task's counters follow its remaining prompts.
    EXPECT_EQ(count(QStringLiteral("SELECT dialog_count FROM conversations WHERE id = 'keep-conv'")),
              purgeCase.rootType == SyncEntityType::dialog ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Purges, LocalDeletePurgeCaseTest,
                         ::testing::Combine(::testing::ValuesIn(kPurgeCases), ::testing::Bool()), [](const auto& info) {
                             // Joins the case's name and the kind of transaction, as in
                             // DialogInOwnTransaction. Three cases with two flags give six tests.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "InOwnTransaction" : "InCallersTransaction");
                         });

TEST_F(LocalDeletePurgeServiceTest, RolledBackPurgeLeavesRowsJobsAndFiles)
{
    addProject(QStringLiteral("keep-project"));
    addConversation(QStringLiteral("keep-conv"), QStringLiteral("keep-project"));
    addDialog(QStringLiteral("keep-dialog"), QStringLiteral("keep-conv"));

    // The purge itself succeeds; the exception comes after it, inside the same write, and has to
    // undo the deleted rows and the recorded jobs together.
    EXPECT_THROW(library_.write<void>([this](WriteContext& context) {
        purge().purgeConfirmedProjectSubtreeInCurrentTransaction(context, QStringLiteral("keep-project"));
        throw std::runtime_error("the caller's next step failed");
    }),
                 std::runtime_error);
    // Run on purpose after the rollback: a job that had survived it would now delete the file of a
    // dialog that still exists.
    cleanup();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE id = 'keep-dialog'")), 1);
    // One mutation each for the project, the conversation and the dialog.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations")), 3);
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(storedEntryExists(storagePathOf(QStringLiteral("keep-dialog-file"))));
}

TEST_F(LocalDeletePurgeServiceTest, MissingDialogChangesNothingAndIsStillNamed)
{
    library_.insertConversation(QStringLiteral("conv"));
    library_.insertDialog({.id = QStringLiteral("dialog"), .conversationId = QStringLiteral("conv")});
    // Taken after the rows are set up, so that any row the purge writes, even a counter set to the
    // same value, would show as a difference.
    const qint64 changesBefore = library_.totalChanges();

    const LocalDeletePurgeResult result = purgeInCurrentTransaction(SyncEntityType::dialog, QStringLiteral("missing"));

    // No attachment paths, but the requested dialog is still listed as purged, so the caller gets
    // its id back even when there was no row.
    EXPECT_EQ(result, (LocalDeletePurgeResult{{}, {{SyncEntityType::dialog, QStringLiteral("missing")}}}));
    EXPECT_EQ(library_.totalChanges(), changesBefore);
}

TEST_F(LocalDeletePurgeServiceTest, ProjectWithoutPromptsSchedulesNothing)
{
    library_.insertProject(QStringLiteral("project"), QStringLiteral("Project"));
    library_.insertConversation(QStringLiteral("conv"), QStringLiteral("project"));
    // Has no links, so it must outlive a purge that finds no dialogs.
    addTag(QStringLiteral("unused-tag"), {});

    const LocalDeletePurgeResult result = purgeInCurrentTransaction(SyncEntityType::project, QStringLiteral("project"));

    // The conversation is listed after its project even though it holds no dialogs.
    EXPECT_EQ(result.purgedEntities, (std::vector<SyncEntityReference>{{SyncEntityType::project, "project"},
                                                                       {SyncEntityType::conversation, "conv"}}));
    EXPECT_FALSE(result.hasAttachmentCleanup());
    EXPECT_TRUE(jobs().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tags")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projects WHERE id = 'project'")), 0);
}

// SQLite limits how many values one statement can bind, so a subtree of this size has to be worked
// through in several lists of ids. The counts below would show a piece that was left out or
// handled twice.
TEST_F(LocalDeletePurgeServiceTest, LargeTaskIsPurgedInPiecesOfIds)
{
    library_.insertConversation(QStringLiteral("big-conv"));
    library_.write<void>([](WriteContext& context) {
        // Plain inserts in one write; addDialog would open several writes and create a file for
        // each of the 1000 dialogs. The jobs are recorded from the attachment rows, so no files
        // are needed here.
        for (int index = 0; index < 1000; ++index) {
            const QString id = QStringLiteral("dialog-%1").arg(index);
            context.connection().execute(QStringLiteral("INSERT INTO dialogs (id, conversation_id, created_at, "
                                                        "updated_at) VALUES (?, 'big-conv', 1, 1)"),
                                         {id});
            context.connection().execute(QStringLiteral("INSERT INTO attachments (id, dialog_id, original_filename, "
                                                        "file_size_bytes, storage_path, created_at, updated_at) "
                                                        "VALUES (?, ?, 'a.txt', 1, ?, 1, 1)"),
                                         {id + QStringLiteral("-file"), id, QStringLiteral("attachments/") + id});
            context.connection().execute(QStringLiteral("INSERT INTO entity_sync_meta (entity_type, entity_id, "
                                                        "updated_at) VALUES ('dialog', ?, 1)"),
                                         {id});
        }
    });

    const LocalDeletePurgeResult result =
        purgeInCurrentTransaction(SyncEntityType::conversation, QStringLiteral("big-conv"));

    // The 1000 dialogs and the conversation itself.
    EXPECT_EQ(result.purgedEntities.size(), 1001u);
    EXPECT_EQ(result.attachmentPathsByDialogId.size(), 1000);
    EXPECT_EQ(jobs().size(), 1000u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entity_sync_meta")), 0);
}

// Takes the paths of the whole library, with no root given. Jobs are counted per file and not per
// dialog: two dialogs with two files and one file make three jobs.
TEST_F(LocalDeletePurgeServiceTest, ScheduleAllRecordsEveryStoredFileAndDeletesNoRow)
{
    library_.insertConversation(QStringLiteral("conv"));
    library_.insertDialog({.id = QStringLiteral("first"), .conversationId = QStringLiteral("conv")});
    library_.insertDialog({.id = QStringLiteral("second"), .conversationId = QStringLiteral("conv")});
    library_.insertAttachment(QStringLiteral("a"), QStringLiteral("first"), QStringLiteral("a.txt"));
    library_.insertAttachment(QStringLiteral("b"), QStringLiteral("first"), QStringLiteral("b.txt"));
    library_.insertAttachment(QStringLiteral("c"), QStringLiteral("second"), QStringLiteral("c.txt"));

    const LocalDeletePurgeResult result = library_.write<LocalDeletePurgeResult>(
        [this](WriteContext& context) { return purge().scheduleAllAttachmentCleanupInCurrentTransaction(context); });

    EXPECT_EQ(
        result.attachmentPathsByDialogId,
        (AttachmentPathsByDialogId{{"first", {"attachments/a", "attachments/b"}}, {"second", {"attachments/c"}}}));
    // Nothing counts as purged, because this call only records files and leaves the deletion of
    // rows to others.
    EXPECT_TRUE(result.purgedEntities.empty());
    EXPECT_EQ(jobs().size(), 3u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM attachments")), 3);
}

TEST_F(LocalDeletePurgeServiceTest, LocalAttachmentPurgeRemovesTheRowAndItsFileOnly)
{
    library_.insertConversation(QStringLiteral("conv"));
    addDialog(QStringLiteral("dialog"), QStringLiteral("conv"));
    // A second attachment of the same dialog, with a file but no cache row, to show that the purge
    // keeps to the one id it was given.
    library_.insertAttachment(QStringLiteral("other"), QStringLiteral("dialog"), QStringLiteral("other.txt"));
    writeStoredFile(storagePathOf(QStringLiteral("other")));

    // This is the attachment that addDialog made: its id is the dialog's id with "-file" added.
    runToCompletion(purge().purgeLocalAttachment(QStringLiteral("dialog-file")));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM attachments")), 1);
    // Falls from 1 to 0, since addDialog made the only cache row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM attachment_local_cache")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dialogs")), 1);
    // The one mutation comes from addDialog, as the conversation was inserted without bookkeeping.
    // The purge must neither remove it nor queue another for the attachment.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending_mutations")), 1);
    EXPECT_FALSE(storedEntryExists(storagePathOf(QStringLiteral("dialog-file"))));
    EXPECT_TRUE(storedEntryExists(storagePathOf(QStringLiteral("other"))));
    EXPECT_TRUE(jobs().empty());
}

TEST_F(LocalDeletePurgeServiceTest, LocalAttachmentPurgeOfAMissingRowStillWorksPendingJobs)
{
    writeStoredFile(QStringLiteral("attachments/left-over"));
    // The job stands alone, with no attachment row and no dialog behind it, as after a purge whose
    // files were not yet deleted.
    scheduleJobs({{"gone-dialog", {"attachments/left-over"}}});
    // Taken after the job is recorded, so its insertion is not part of the difference checked at
    // the end.
    const qint64 changesBefore = library_.totalChanges();

    // There is no row to delete, yet the call must go on to the cleanup, which removes the file
    // and then its job.
    runToCompletion(purge().purgeLocalAttachment(QStringLiteral("missing")));

    EXPECT_FALSE(storedEntryExists(QStringLiteral("attachments/left-over")));
    EXPECT_TRUE(jobs().empty());
    // Only the job's own deletion changed a row.
    EXPECT_EQ(library_.totalChanges(), changesBefore + 1);
}

} // namespace
} // namespace quillory::testing
