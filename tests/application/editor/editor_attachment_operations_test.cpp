/*
 * Exercises importing files into a prompt and removing them again, checking the rows, the copied
 * files, the outbox and the session's count against each other. Source files lie in a temporary
 * directory of their own, apart from the storage the editor copies into. A test usually selects a
 * task, attaches through the editor, reads the rows back and compares them with a listing of the
 * storage directory. The change signals are counted too: an import or removal that took effect
 * gives one, while a failed or empty one gives none.
 */
#include "editor_service_fixture.h"

#include "application/services/editor/editor_attachment_operations.h"
#include "infrastructure/repositories/attachment_repository.h"
#include "infrastructure/repositories/content_test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quillory::testing {
namespace {

// Adds a directory for source files and helpers that look at the database and the disk directly,
// so the checks do not depend on what the editor reports about itself.
class PromptAttachmentsTest : public EditorServiceTest {
protected:
    // A file outside the library, as the user would drop it.
    QString sourceFile(const QString& name, const QByteArray& content)
    {
        const QString path = sources_.filePath(name);
        // QSaveFile puts the content under its final name only on commit, so the path returned
        // below names a complete file.
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        EXPECT_TRUE(file.commit());
        return path;
    }

    std::vector<Attachment> attachmentsOf(const QString& dialogId)
    {
        return library_.read<std::vector<Attachment>>([dialogId](SqliteConnection& connection) {
            return AttachmentRepository::listAttachments(connection, dialogId);
        });
    }

    qint64 attachmentRows() { return library_.scalar(QStringLiteral("SELECT COUNT(*) FROM attachments")); }

    // Every file below "attachments", relative to the storage root.
    QStringList storedFiles() const
    {
        QStringList files;
        // Hidden files are listed too, so a leftover with a dotted name would be seen. Directories
        // are not, which is why empty ones need a check of their own.
        QDirIterator it(storage_.layout().attachmentsDirectoryPath(), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << storage_.layout().toStoredRelativePath(it.next());
        }
        return files;
    }

    QByteArray storedContent(const Attachment& attachment) const
    {
        QFile file(storage_.layout().resolveStoragePath(attachment.storagePath));
        // A file that cannot be opened reads as empty, so this tells a missing copy from a good
        // one only when the expected content is not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir sources_;
};

// The prompt and its task are known to the server, so the outbox starts empty.
TEST_F(PromptAttachmentsTest, AttachedFileIsCopiedWithItsRowAndRemovingItDeletesFileAndEmptyShard)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("keep me"));
    library_.markSynced(QStringLiteral("conversation"), task);
    library_.markSynced(QStringLiteral("dialog"), stored);
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(stored)));
    const QString path = sourceFile(QStringLiteral("a b.txt"), QByteArrayLiteral("hello"));
    // Moves the time on from the prompt's creation, so createdAt has to come from the import
    // itself.
    clock().advance(1000);
    // Created after the selection, so the signals of selecting are not counted.
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    runToCompletion(editor().attachments().attachPaths({path}));

    const std::vector<Attachment> rows = attachmentsOf(stored);
    ASSERT_EQ(rows.size(), 1U);
    const Attachment& row = rows.front();
    EXPECT_EQ(row.originalFilename, QStringLiteral("a b.txt"));
    EXPECT_EQ(row.mimeType, QStringLiteral("text/plain"));
    EXPECT_EQ(row.sourceType, QStringLiteral("drag_drop"));
    EXPECT_EQ(row.fileSizeBytes, 5);
    EXPECT_EQ(row.checksum, QString::fromLatin1(QCryptographicHash::hash("hello", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(row.createdAt, clock().nowMs());
    EXPECT_EQ(storedFiles(), QStringList{row.storagePath});
    EXPECT_TRUE(row.storagePath.startsWith(QStringLiteral("attachments/")));
    // The space in the name becomes an underscore in the stored path, while the row keeps the name
    // as the user had it.
    EXPECT_TRUE(row.storagePath.endsWith(QStringLiteral("_a_b.txt")));
    EXPECT_EQ(storedContent(row), QByteArrayLiteral("hello"));
    EXPECT_EQ(editor().session().currentAttachmentCount(), 1);
    EXPECT_EQ(notified.count(), 1);
    // The attachment is local data: only the task's activity goes to the server.
    EXPECT_TRUE(library_.mutationsFor(stored).empty());
    EXPECT_TRUE(library_.mutationsFor(row.id).empty());
    const std::vector<PendingMutation> recorded = outbox(library_);
    ASSERT_FALSE(recorded.empty());
    for (const PendingMutation& mutation : recorded) {
        EXPECT_EQ(mutation.entityType, SyncEntityType::conversation);
        EXPECT_EQ(mutation.entityId, task);
    }

    // Removing an unknown id neither throws nor announces a change.
    runToCompletion(editor().attachments().removeAttachment(QStringLiteral("no-such-attachment")));
    EXPECT_EQ(notified.count(), 1);

    // Worked out before the removal from the copy of the row held in rows. The file's directory
    // must disappear with its last file, while the attachments directory above it has to stay.
    const QString shard = QFileInfo(storage_.layout().resolveStoragePath(row.storagePath)).absolutePath();
    runToCompletion(editor().attachments().removeAttachment(row.id));

    EXPECT_EQ(attachmentRows(), 0);
    EXPECT_TRUE(storedFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(shard));
    EXPECT_TRUE(QFileInfo(storage_.layout().attachmentsDirectoryPath()).isDir());
    // The prompt still has its text, so losing its last attachment does not delete it.
    EXPECT_TRUE(prompt(stored).has_value());
    EXPECT_EQ(editor().session().currentAttachmentCount(), 0);
    EXPECT_EQ(notified.count(), 2);
}

TEST_F(PromptAttachmentsTest, DroppedPathsAreNamedAfterTheirLastSegmentWhateverTheSeparator)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    // An empty path gives nothing to import, so the draft is not even written to the database.
    runToCompletion(editor().attachments().attachPaths({QString()}));
    EXPECT_FALSE(prompt(openDialogId()).has_value());
    EXPECT_EQ(notified.count(), 0);

    // On this platform a backslash is part of a file name, so the file exists under that name.
    const QString slashed = sourceFile(QStringLiteral("report final.PDF"), QByteArrayLiteral("%PDF-1.4"));
    const QString backslashed = sourceFile(QStringLiteral("folder\\sub\\notes.md"), QByteArrayLiteral("# notes"));
    // The empty path between the two files is skipped without failing the others. The draft had no
    // row until now, so this import also has to create one.
    runToCompletion(editor().attachments().attachPaths({slashed, QString(), backslashed}));

    const std::vector<Attachment> rows = attachmentsOf(openDialogId());
    ASSERT_EQ(rows.size(), 2U);
    // Rows do not come back in the order of the drop: notes.md was passed last and is listed
    // first. Its name is cut after the last backslash even though the file on disk has the
    // backslashes in its name.
    EXPECT_EQ(rows[0].originalFilename, QStringLiteral("notes.md"));
    EXPECT_EQ(rows[1].originalFilename, QStringLiteral("report final.PDF"));
    EXPECT_EQ(rows[1].mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(editor().session().currentAttachmentCount(), 2);
    EXPECT_TRUE(editor().session().context()->isPersisted);
    EXPECT_EQ(notified.count(), 1);

    struct Case {
        QString path;
        QString name;
    };
    for (const Case& c : std::vector<Case>{{QStringLiteral("C:\\Users\\me\\Report.pdf"), QStringLiteral("Report.pdf")},
                                           {QStringLiteral("/home/me/a b.txt"), QStringLiteral("a b.txt")},
                                           {QStringLiteral("share/dir\\x.png"), QStringLiteral("x.png")},
                                           {QStringLiteral("plain"), QStringLiteral("plain")}}) {
        // Slash and backslash both separate, and the last of either kind counts, so
        // "share/dir\x.png" gives "x.png". Without a separator the whole string is the name.
        EXPECT_EQ(EditorAttachmentOperations::fileNameOfPath(c.path), c.name) << c.path.toStdString();
    }
}

TEST(AttachmentMimeTypeTest, SourcesGiveTheirOwnTypeElseOneFoundFromNameAndBytes)
{
    struct Case {
        const char* name;
        AttachmentImportSource source;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"own type wins", {.fileName = "a.txt", .bytes = "x", .mimeType = "text/markdown"}, "text/markdown"},
        {"bytes tell a PNG named without extension",
         {.fileName = "pasted", .bytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
         "image/png"},
        {"path wins over file name", {.fileName = "a.txt", .sourcePath = "/tmp/photo.jpeg"}, "image/jpeg"},
        {"unknown", {.fileName = "blob.unknownext", .bytes = QByteArray(16, '\0')}, std::nullopt},
    };
    // A type given by the source comes first. Otherwise the path decides before the file name, so
    // /tmp/photo.jpeg outweighs a.txt. When neither name nor bytes tell anything, the result is
    // empty and not a generic type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorAttachmentOperations::mimeTypeOf(c.source), c.expected);
    }
}

// Nothing of a failed import remains: neither a row nor a copied file.
TEST_F(PromptAttachmentsTest, FailedImportLeavesNoRowAndNoCopiedFile)
{
    struct Case {
        const char* name;
        bool secondSourceMissing;
        bool lockLibrary;
    };
    // The two cases fail at different stages: one while the files are being copied, the other in
    // the database with both sources readable.
    for (const Case& c : {Case{"second copy fails", true, false}, Case{"transaction fails", false, true}}) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        const QString stored = insertPrompt(task, QStringLiteral("text"));
        runToCompletion(editor().selectConversation(ConversationId(task), DialogId(stored)));
        const QString first = sourceFile(QStringLiteral("first.txt"), QByteArrayLiteral("one"));
        // This path is never created, so the second copy fails after a valid first source.
        const QString second = c.secondSourceMissing ? sources_.filePath(QStringLiteral("missing.txt"))
                                                     : sourceFile(QStringLiteral("second.txt"), "two");
        // The lock comes after the preparation, which has to write to the library itself. It is
        // not released inside the loop, so this case stands last.
        if (c.lockLibrary) {
            // Recording the task's activity is refused, so the transaction rolls back.
            library_.lockLibrary();
        }
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        EXPECT_ANY_THROW(runToCompletion(editor().attachments().attachPaths({first, second})));

        EXPECT_EQ(attachmentRows(), 0);
        EXPECT_TRUE(storedFiles().isEmpty());
        // storedFiles lists files only, so this also makes sure that no empty directory made for
        // the copies stays behind.
        EXPECT_TRUE(QDir(storage_.layout().attachmentsDirectoryPath())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
        EXPECT_EQ(editor().session().currentAttachmentCount(), 0);
        EXPECT_EQ(notified.count(), 0);
    }
}

// The prompt goes only when nothing the user made is left in it and the server never saw it.
TEST_F(PromptAttachmentsTest, RemovingTheLastAttachmentOfAnEmptyPromptDeletesIt)
{
    struct Case {
        const char* name;
        // Gives the prompt the one thing that should keep it, or nothing in the first case.
        std::function<void(const QString& dialogId)> arrange;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {"empty, never versioned, untagged", [](const QString&) {}, true},
        {"tagged",
         [this](const QString&) { runToCompletion(editor().prompts().replaceCurrentTags({QStringLiteral("keep")})); },
         false},
        {"versioned",
         [this](const QString& id) {
             // The version row and the prompt's own version number are set together, so the prompt
             // counts as versioned even though its body is empty.
             library_.insertVersion(id, 1, QString());
             library_.write<void>([id](WriteContext& context) {
                 DialogsCompanion values;
                 values.currentVersionNumber = 1;
                 DialogRepository::updateById(context, id, values);
             });
         },
         false},
        {"known to the server", [this](const QString& id) { library_.markSynced(QStringLiteral("dialog"), id); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString task = createTask();
        runToCompletion(editor().selectConversation(ConversationId(task)));
        // Creates the prompt's row while it has neither text nor attachment, so the id is known to
        // the database before the file is added.
        runToCompletion(editor().attachments().ensureActiveDialogExistsForAttachmentImport());
        const QString dialogId = openDialogId();
        ASSERT_TRUE(prompt(dialogId).has_value());
        runToCompletion(editor().attachments().attachSources(
            {{.fileName = "note.txt", .bytes = QByteArrayLiteral("x"), .sourceType = "photo_picker"}}));
        // Runs between attaching and removing, so the decision has to follow the prompt's state at
        // the time of the removal.
        c.arrange(dialogId);
        const std::vector<Attachment> rows = attachmentsOf(dialogId);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows.front().sourceType, QStringLiteral("photo_picker"));
        // Separates the removal's time from that of the attachment, which the check of the task's
        // last activity relies on.
        clock().advance(1000);
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        runToCompletion(editor().attachments().removeAttachment(rows.front().id));

        EXPECT_EQ(prompt(dialogId).has_value(), !c.dropped);
        EXPECT_EQ(indexedBody(dialogId).has_value(), !c.dropped);
        EXPECT_TRUE(storedFiles().isEmpty());
        // The composer stays on the same id even when the row is gone. Only isPersisted tells
        // whether a row exists, and dropping the prompt must not look like an unsaved change.
        EXPECT_EQ(openDialogId(), dialogId);
        EXPECT_EQ(editor().session().context()->isPersisted, !c.dropped);
        EXPECT_FALSE(editor().session().context()->hasUnsavedChanges);
        EXPECT_EQ(editor().session().currentAttachmentCount(), 0);
        EXPECT_EQ(notified.count(), 1);
        if (!c.dropped) {
            // A kept prompt's task is refreshed with the removal's time.
            EXPECT_EQ(taskRow(library_, task)->lastActivityAt, clock().nowMs());
        }
    }
}

TEST_F(PromptAttachmentsTest, DroppedPromptComesBackUnderTheSameIdOnceTyped)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    // No prompt is created beforehand here, so attachSources has to write the draft's row on its
    // own.
    runToCompletion(editor().attachments().attachSources({{.fileName = "note.txt", .bytes = QByteArrayLiteral("x")}}));
    const QString dialogId = openDialogId();
    runToCompletion(editor().attachments().removeAttachment(attachmentsOf(dialogId).front().id));
    ASSERT_FALSE(prompt(dialogId).has_value());

    type(QStringLiteral("written after all"));
    // Exactly the autosave delay. The save has to create the row again, because the removal
    // deleted it while the context kept its id.
    advance(ConversationEditorService::kAutosaveDelayMs);

    ASSERT_TRUE(prompt(dialogId).has_value());
    EXPECT_EQ(prompt(dialogId)->draftText, QStringLiteral("written after all"));
    EXPECT_TRUE(editor().session().context()->isPersisted);
}

} // namespace
} // namespace quillory::testing
