#include "editor_service_fixture.h"

#include "application/services/editor/editor_save_status.h"
#include "infrastructure/storage/unsaved_text_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory::testing {
namespace {

// An editor whose library file can be made to stop growing: SQLite then fails every write that
// needs a new page with SQLITE_FULL, as on a full disk.
class UnsavedTextTest : public EditorServiceTest {
protected:
    ~UnsavedTextTest() override { AppLogger::instance().setConsolePrinter({}); }

    void fillTheDisk(bool full)
    {
        library_.write<int>([full](WriteContext& context) {
            const auto pages = context.connection().queryScalar(QStringLiteral("PRAGMA page_count"));
            const qint64 limit = full ? std::get<qint64>(pages.value()) : 1073741823;
            context.connection().queryScalar(QStringLiteral("PRAGMA max_page_count = %1").arg(limit));
            return 0;
        });
    }

    UnsavedTextStore store() const
    {
        return UnsavedTextStore(UnsavedTextStore::defaultFilePathFor(library_.rootPath()));
    }

    // Far more than the free pages of a fresh library hold.
    static QString longText(QChar letter) { return QString(200'000, letter); }
};

TEST_F(UnsavedTextTest, AFullDiskIsSaidOnceInWordsAndTheAutosaveFailureIsTheEditorsToLog)
{
    QStringList logged;
    AppLogger::instance().setConsolePrinter([&logged](const QString& line) { logged << line; });
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("stored"));
    runToCompletion(editor().selectConversation(ConversationId(task)));
    QStringList reasons;
    QObject::connect(&editor().autosave().saveStatus(), &EditorSaveStatus::failingStarted,
                     [&reasons](const QString& reason) { reasons << reason; });
    fillTheDisk(true);

    type(longText('a'));
    advance(400);
    type(longText('b'));
    advance(400);

    ASSERT_EQ(reasons.size(), 1) << "said once, not at every keystroke";
    EXPECT_TRUE(reasons[0].contains(QStringLiteral("the disk is full"))) << reasons[0].toStdString();
    EXPECT_EQ(editor().autosave().saveStatus().lastError(), reasons[0]);
    EXPECT_EQ(logged.filter(QStringLiteral("autosave failed")).size(), 2);
    EXPECT_TRUE(logged.filter(QStringLiteral("autosave failed"))[0].contains(QStringLiteral("[storage]")));
    EXPECT_TRUE(logged.filter(QStringLiteral("unhandled zone error")).isEmpty());

    // Once a save works again, the next failure is news again.
    fillTheDisk(false);
    type(QStringLiteral("short"));
    advance(400);
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("short"));
    fillTheDisk(true);
    type(longText('c'));
    advance(400);
    EXPECT_EQ(reasons.size(), 2);
}

// A restore/reset under way holds the library's exclusive lock: what is typed meanwhile is
// refused with the lock's own words, and the editor says so instead of claiming it saved.
TEST_F(UnsavedTextTest, TextTypedWhileARestoreHoldsTheLibraryIsToldWithTheLocksReason)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("stored"));
    runToCompletion(editor().selectConversation(ConversationId(task)));
    QStringList reasons;
    QObject::connect(&editor().autosave().saveStatus(), &EditorSaveStatus::failingStarted,
                     [&reasons](const QString& reason) { reasons << reason; });
    library_.write<int>([](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO local_library_operation_locks (lock_key, operation, account_id, owner_id, "
                           "acquired_at) VALUES ('exclusive_library_mutation', 'restore_reset', 'account-1', "
                           "'restore-1', 1)"));
        return 0;
    });

    type(QStringLiteral("typed during the restore"));
    advance(400);

    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons[0].contains(QStringLiteral("local library writes are blocked while restore_reset is active")))
        << reasons[0].toStdString();
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("stored"));
}

// The text typed onto a full disk used to go with the process. Now it waits outside the library
// and the next start puts it back where it was typed, or into a new task when that task is gone.
TEST_F(UnsavedTextTest, TextThatCouldNotBeSavedAtQuitIsKeptAndTheNextStartPutsItBack)
{
    enum class Prompt { stored, neverStored, taskGone };
    for (const Prompt kind : {Prompt::stored, Prompt::neverStored, Prompt::taskGone}) {
        SCOPED_TRACE(static_cast<int>(kind));
        startEditor(kPushAddress);
        const QString task = createTask();
        if (kind != Prompt::neverStored) {
            insertPrompt(task, QStringLiteral("stored"));
        }
        runToCompletion(editor().selectConversation(ConversationId(task)));
        const QString promptId = openDialogId();
        fillTheDisk(true);
        const QString typed = longText(QChar('d' + static_cast<int>(kind)));
        type(typed);
        advance(400);
        ASSERT_TRUE(editor().session().hasUnwrittenText());

        runToCompletion(workspace_->shutdown());

        const std::optional<UnsavedText> kept = store().read();
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->text, typed);
        EXPECT_EQ(kept->dialogId, promptId);
        fillTheDisk(false);
        if (kind == Prompt::taskGone) {
            library_.write<int>([task](WriteContext& context) {
                context.connection().execute(QStringLiteral("DELETE FROM dialogs WHERE conversation_id = ?"), {task});
                context.connection().execute(QStringLiteral("DELETE FROM conversations WHERE id = ?"), {task});
                return 0;
            });
        }

        startEditor(kPushAddress);
        runToCompletion(editor().initialize());
        const UnsavedTextRestore restored = runToCompletion(editor().restoreUnsavedText());
        if (kind == Prompt::taskGone) {
            EXPECT_EQ(restored.result, UnsavedTextRestore::Result::savedIntoNewTask);
            // Where the text went is said by name.
            EXPECT_EQ(restored.notice().value_or(QString()),
                      QStringLiteral("Text that could not be saved when Quillory last closed was saved into a new "
                                     "task \"Untitled task\"."));
        } else {
            EXPECT_EQ(restored.result, UnsavedTextRestore::Result::backInItsPrompt);
        }

        EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM dialogs WHERE draft_text = ?"), {typed}), 1);
        if (kind != Prompt::taskGone) {
            ASSERT_TRUE(prompt(promptId).has_value());
            EXPECT_EQ(prompt(promptId)->draftText, typed);
        }
        EXPECT_EQ(editor().session().composer().text(), typed);
        EXPECT_FALSE(QFile::exists(store().filePath())) << "the kept copy goes once the text is in the library";
        runToCompletion(workspace_->shutdown());
        EXPECT_FALSE(QFile::exists(store().filePath()));
    }
}

TEST_F(UnsavedTextTest, AStartThatStillCannotSaveKeepsTheTextForTheNextOne)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    fillTheDisk(true);
    const QString typed = longText('x');
    type(typed);
    advance(400);
    runToCompletion(workspace_->shutdown());
    ASSERT_TRUE(store().read().has_value());

    startEditor(kPushAddress);
    runToCompletion(editor().initialize());
    EXPECT_EQ(runToCompletion(editor().restoreUnsavedText()).result, UnsavedTextRestore::Result::nothing);
    EXPECT_EQ(editor().session().composer().text(), typed);
    runToCompletion(workspace_->shutdown());

    ASSERT_TRUE(store().read().has_value());
    EXPECT_EQ(store().read()->text, typed);
}

// A kept file that holds nothing readable (written empty by a full disk, cut short, damaged) used
// to be passed over in silence and left in the way. It may hold the user's words: it is moved
// aside, and the start says so and where it went.
TEST_F(UnsavedTextTest, AKeptFileThatCannotBeReadIsReportedAndKeptAside)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("{\"conversationId\": \"c\", \"text\": \"cut sh"),
                                      QByteArray("{\"something\": \"else\"}")}) {
        SCOPED_TRACE(content.toStdString());
        startEditor(kPushAddress);
        const QString path = store().filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QStringList logged;
        AppLogger::instance().setConsolePrinter([&logged](const QString& line) { logged << line; });
        runToCompletion(editor().initialize());

        const UnsavedTextRestore restored = runToCompletion(editor().restoreUnsavedText());

        EXPECT_EQ(restored.result, UnsavedTextRestore::Result::unreadable);
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_TRUE(QFile::exists(restored.unreadableFilePath)) << restored.unreadableFilePath.toStdString();
        QFile aside(restored.unreadableFilePath);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), content) << "kept as it was";
        EXPECT_TRUE(restored.notice().value_or(QString()).contains(restored.unreadableFilePath));
        EXPECT_EQ(logged.filter(QStringLiteral("kept text could not be read")).size(), 1);
        runToCompletion(workspace_->shutdown());
        QFile::remove(restored.unreadableFilePath);
    }
}

// Before the window closes the text gets one more chance at the library, then the kept file; only
// when both fail is the user asked, with the cause and the text to copy.
TEST_F(UnsavedTextTest, BeforeTheWindowClosesTextIsWrittenOrKeptOrReportedUnsafe)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("stored"));
    runToCompletion(editor().selectConversation(ConversationId(task)));

    type(QStringLiteral("written at the close"));
    EXPECT_TRUE(runToCompletion(editor().secureUnwrittenText()).isSafe);
    EXPECT_EQ(prompt(stored)->draftText, QStringLiteral("written at the close"));
    EXPECT_FALSE(QFile::exists(store().filePath()));

    fillTheDisk(true);
    const QString typed = longText('k');
    type(typed);
    EXPECT_TRUE(runToCompletion(editor().secureUnwrittenText()).isSafe);
    ASSERT_TRUE(store().read().has_value());
    EXPECT_EQ(store().read()->text, typed);

    // Nowhere to keep it: the kept file's folder cannot be made.
    store().discard();
    const QString folder = QFileInfo(store().filePath()).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    type(typed + QStringLiteral(" and more"));
    const UnwrittenTextSafety safety = runToCompletion(editor().secureUnwrittenText());
    EXPECT_FALSE(safety.isSafe);
    EXPECT_EQ(safety.text, typed + QStringLiteral(" and more"));
    EXPECT_FALSE(safety.cause.isEmpty());
    QFile::remove(folder);
    fillTheDisk(false);
}

} // namespace
} // namespace quillory::testing
