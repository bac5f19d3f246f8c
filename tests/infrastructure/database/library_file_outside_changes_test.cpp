#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "support/child_process.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// What a start of the program finds at the library's path.
struct NextStart {
    QString failure;
    QSet<QString> projects;
    qint64 brokenReferences = 0;
};

// The library held open by another process (tests/helpers/library_file_child.cpp), which the test
// drives line by line while it changes the library's files from outside.
class LibraryFileOutsideChangesTest : public ::testing::Test {
protected:
    QString path() const { return root_.filePath(QStringLiteral("data.sqlite")); }

    bool startChild()
    {
        child_ = std::make_unique<testing::ChildProcess>(
            QStringLiteral(QUILLORY_LIBRARY_FILE_CHILD), QStringList{path()},
            testing::ChildProcess::sandboxEnvironment(root_.filePath(QStringLiteral("sandbox"))));
        return child_->waitForStarted() && nextLine() == "ready";
    }

    // The child's next line, or empty when it ended (or crashed) first.
    QByteArray nextLine() { return child_->nextLine().value_or(QByteArray()); }

    QByteArray ask(const QByteArray& command)
    {
        child_->writeLine(command);
        return nextLine();
    }

    bool childEndsNormally()
    {
        child_->writeLine("quit");
        child_->closeInput();
        return child_->waitForExit() && child_->exitStatus() == QProcess::NormalExit && child_->exitCode() == 0;
    }

    void killChild() { child_->killHard(); }

    // A second library, written and closed by this process, with one project of its own.
    QString otherLibrary(const QString& project)
    {
        const QString other = root_.filePath(QStringLiteral("other/data.sqlite"));
        AppDatabase database(other, SystemClock::shared());
        runToCompletion(database.write<void>([project](WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, created_at, "
                               "updated_at) VALUES (?, ?, ?, 0, 1, 1)"),
                {project, project, project});
        }));
        runToCompletion(database.close());
        return other;
    }

    NextStart startAgain()
    {
        NextStart found;
        AppDatabase database(path(), SystemClock::shared());
        try {
            found = runToCompletion(database.read<NextStart>([](SqliteConnection& c) {
                NextStart start;
                for (const SqlRow& row :
                     c.query(QStringLiteral("SELECT id FROM projects WHERE is_default_no_project = 0"))) {
                    start.projects << std::get<QString>(row.at(0));
                }
                start.brokenReferences =
                    static_cast<qint64>(c.query(QStringLiteral("PRAGMA foreign_key_check")).size());
                return start;
            }));
        } catch (const QuilloryError& error) {
            found.failure = error.message();
        }
        runToCompletion(database.close());
        return found;
    }

    testing::TemporaryStorageRoot root_;
    std::unique_ptr<testing::ChildProcess> child_;
};

// The library's file replaced (another file renamed over it) or deleted while the program holds it
// open: the next write is refused with a sentence that says so, and however the program then ends
// (quit, killed, or after writing the open library back), the next start opens one whole library
// (never the other file with the old log replayed onto it, nor a mix), its references intact.
TEST_F(LibraryFileOutsideChangesTest, AMovedLibraryFileStopsWritesAndTheNextStartOpensOneWholeLibrary)
{
    enum class Change { replace, remove };
    enum class Ending { quit, kill, writeBackThenQuit };
    struct Case {
        const char* name;
        Change change;
        Ending ending;
        const char* sentence;
        QSet<QString> projectsAtNextStart;
    };
    const QString before = QStringLiteral("before-move");
    const QString replacement = QStringLiteral("replacement");
    const Case cases[] = {
        {"replaced, then quit", Change::replace, Ending::quit, "was replaced by another file", {replacement}},
        {"replaced, then killed", Change::replace, Ending::kill, "was replaced by another file", {replacement}},
        {"replaced, then written back",
         Change::replace,
         Ending::writeBackThenQuit,
         "was replaced by another file",
         {before}},
        {"deleted, then quit", Change::remove, Ending::quit, "was deleted", {}},
        {"deleted, then killed", Change::remove, Ending::kill, "was deleted", {}},
        {"deleted, then written back", Change::remove, Ending::writeBackThenQuit, "was deleted", {before}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(path() + QString::fromLatin1(suffix));
        }
        const QString other = c.change == Change::replace ? otherLibrary(replacement) : QString();
        ASSERT_TRUE(startChild());
        ASSERT_TRUE(QFile::exists(path() + QStringLiteral("-wal"))) << "the child's edits wait in its log";

        if (c.change == Change::replace) {
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(path()));
        }
        EXPECT_EQ(ask("write after-move"), "moved");
        const QByteArray refusal = nextLine();
        EXPECT_TRUE(refusal.startsWith("refused ")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.sentence)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(path().toUtf8())) << refusal.toStdString();

        switch (c.ending) {
        case Ending::quit:
            EXPECT_TRUE(childEndsNormally());
            break;
        case Ending::kill:
            killChild();
            break;
        case Ending::writeBackThenQuit:
            EXPECT_EQ(ask("write-back"), "written back");
            EXPECT_TRUE(childEndsNormally());
            break;
        }

        const NextStart next = startAgain();
        EXPECT_EQ(next.failure, QString());
        EXPECT_EQ(next.projects, c.projectsAtNextStart);
        EXPECT_EQ(next.brokenReferences, 0);
    }
}

// A file system gone read-only (or the log's shared index cut short) under a program that maps the
// index into memory kills it with SIGBUS at its next write or checkpoint; the library keeps the
// index in the program's own memory, so such a change can only make a write fail.
TEST_F(LibraryFileOutsideChangesTest, TheLogIndexIsNotASharedFileTheProcessCanLoseUnderItself)
{
    ASSERT_TRUE(startChild());
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-shm")));

    (void)ask("truncate-index");
    EXPECT_EQ(ask("write after-truncation"), "saved");
    EXPECT_EQ(ask("checkpoint"), "checkpointed");
    EXPECT_TRUE(childEndsNormally()) << child_->standardError().toStdString();
}

} // namespace
} // namespace quillory
