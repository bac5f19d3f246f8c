/*
 * Tests the step that runs before a library is opened: deciding whether a file is plain SQLite,
 * and converting it with a legacy key if it is not. The tests write random bytes, empty files or
 * small plain databases, call the converter directly or through openAppDatabaseConnection, and
 * then compare the files with what was there before. The main rule is that a probe or a refused
 * file changes nothing on disk, while a successful conversion leaves one file without a log beside
 * it.
 */
#include "infrastructure/database/legacy_database_converter.h"

#include "core/quillory_error.h"
#include "infrastructure/database/open_app_database_connection.h"
#include "infrastructure/database/sqlite/sqlite_connection.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/database/unreadable_library_file_error.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quillory {
namespace {

using testing::runToCompletion;

// A well-formed key with letters among its digits, so that toUpper() really gives a different
// string.
const QString someKey = QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
const QString unreadableMessage = QStringLiteral(
    "The local database could not be opened as plaintext or decrypted with the legacy compatibility keys.");

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The array may
// start uninitialised because the loop fills every byte.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20240611);
    for (char& byte : bytes) {
        byte = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

TEST(LegacyDatabaseKeyTest, AcceptsOnlySixtyFourLowerCaseHexDigits)
{
    struct Case {
        QString candidate;
        bool accepted;
    };
    // The refused candidates cover upper case, 63 and 65 characters, a letter beyond f, and a
    // quote with a semicolon that still adds up to 64 characters, so checking the length alone is
    // not enough.
    const Case cases[] = {
        {someKey, true},
        {QString(64, QLatin1Char('0')), true},
        {someKey.toUpper(), false},
        {someKey.left(63), false},
        {someKey + QLatin1Char('0'), false},
        {someKey.left(63) + QLatin1Char('g'), false},
        {someKey.left(62) + QStringLiteral("';"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate.toStdString());
        const LegacyDatabaseKey key(c.candidate);
        // A malformed key does not throw: the object simply holds no key, just as none() does.
        EXPECT_EQ(key.currentHexKey().has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*key.currentHexKey(), c.candidate);
        }
    }
    EXPECT_FALSE(LegacyDatabaseKey::none().currentHexKey().has_value());
}

class LegacyDatabaseConverterTest : public ::testing::Test {
protected:
    // A plain database with one row in table `notes`.
    void createPlainDatabase(bool leaveWriteAheadLog) const
    {
        // The connection closes when this function returns, so the tests find a finished file that
        // nobody holds open.
        SqliteConnection connection(path_);
        if (leaveWriteAheadLog) {
            // Keep the log beside the file, as a program that stopped without a checkpoint would.
            sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            connection.query(QStringLiteral("PRAGMA journal_mode = WAL;"));
        }
        connection.executeScript(QStringLiteral("CREATE TABLE notes (body TEXT);"));
        connection.execute(QStringLiteral("INSERT INTO notes (body) VALUES (?);"), {QStringLiteral("kept")});
    }

    testing::TemporaryStorageRoot root_;
    QString path_ = root_.filePath(QStringLiteral("data.sqlite"));
};

TEST_F(LegacyDatabaseConverterTest, AnUnreadableFileFailsAndIsLeftByteForByte)
{
    const QByteArray original = randomBytes(8192);
    for (const LegacyDatabaseKey& key : {LegacyDatabaseKey::none(), LegacyDatabaseKey(someKey)}) {
        SCOPED_TRACE(key.currentHexKey() ? "with a key the system SQLite ignores" : "without a key");
        // Written again for each key, so the second round does not depend on what the first left
        // behind.
        root_.writeFile(QStringLiteral("data.sqlite"), original);
        const LegacyDatabaseConverter converter(key);

        try {
            converter.preparePlaintextDatabaseFile(path_);
            ADD_FAILURE() << "an unreadable file must not pass";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), unreadableMessage);
        }
        EXPECT_EQ(root_.readFile(QStringLiteral("data.sqlite")), original);
        // Opening a database can create side files even when nothing is written, so their absence
        // is checked as well as the bytes.
        EXPECT_FALSE(root_.exists(QStringLiteral("data.sqlite-wal")));
        EXPECT_FALSE(root_.exists(QStringLiteral("data.sqlite-journal")));
    }
}

// A library in write-ahead mode needs its "-wal" file beside it to be read; when that cannot be
// made (a read-only folder, here a folder in its place) the probe reports SQLite's cause rather
// than calling a valid library foreign.
TEST_F(LegacyDatabaseConverterTest, AProbeThatCannotOpenTheFileReportsWhyInsteadOfCallingItForeign)
{
    {
        // The inner scope closes this connection before the folder is made. A normal last close
        // folds the log in and removes it, which frees the name for mkdir.
        SqliteConnection connection(path_);
        connection.query(QStringLiteral("PRAGMA journal_mode = WAL;"));
        connection.executeScript(QStringLiteral("CREATE TABLE notes (body TEXT);"));
    }
    // SQLite cannot open a log where a folder stands, and this works whatever rights the test runs
    // with, unlike a read-only folder.
    ASSERT_TRUE(QDir().mkdir(path_ + QStringLiteral("-wal")));

    try {
        LegacyDatabaseConverter(LegacyDatabaseKey(someKey)).preparePlaintextDatabaseFile(path_);
        ADD_FAILURE() << "the probe cannot have read the file";
    } catch (const UnreadableLibraryFileError& error) {
        ADD_FAILURE() << "called foreign: " << error.message().toStdString();
    } catch (const SqliteError& error) {
        // SQLITE_NOTADB would say that the content is no database, which is the wrong verdict for
        // this valid file.
        EXPECT_NE(error.resultCode(), SQLITE_NOTADB);
    }
}

// The probe runs before the opening checks the file, so it must not fold a log left beside the
// file into it.
TEST_F(LegacyDatabaseConverterTest, TheProbeLeavesALogBesideTheFileAsItIs)
{
    createPlainDatabase(true);
    const QByteArray file = root_.readFile(QStringLiteral("data.sqlite"));
    const QByteArray log = root_.readFile(QStringLiteral("data.sqlite-wal"));
    // With an empty log the comparison below would prove little, since there would be nothing to
    // fold in.
    ASSERT_FALSE(log.isEmpty());

    // Merely opening and closing the file could run a checkpoint, so both the file and the log are
    // compared byte for byte afterwards.
    EXPECT_TRUE(LegacyDatabaseConverter::canOpenPlaintext(path_));

    EXPECT_EQ(root_.readFile(QStringLiteral("data.sqlite")), file);
    EXPECT_EQ(root_.readFile(QStringLiteral("data.sqlite-wal")), log);
}

TEST_F(LegacyDatabaseConverterTest, APlainFileIsProbedAndLeftAlone)
{
    createPlainDatabase(false);
    const QByteArray original = root_.readFile(QStringLiteral("data.sqlite"));

    EXPECT_TRUE(LegacyDatabaseConverter::canOpenPlaintext(path_));
    // A key is supplied, but the file can be read without one, so it must not be rewritten.
    LegacyDatabaseConverter(LegacyDatabaseKey(someKey)).preparePlaintextDatabaseFile(path_);

    EXPECT_EQ(root_.readFile(QStringLiteral("data.sqlite")), original);
}

TEST_F(LegacyDatabaseConverterTest, MissingAndEmptyFilesAreNotTouched)
{
    const LegacyDatabaseConverter converter(LegacyDatabaseKey::none());
    converter.preparePlaintextDatabaseFile(path_);
    EXPECT_FALSE(QFileInfo::exists(path_)) << "SQLite creates the file later";

    // SQLite takes a file of zero bytes for a new, empty database, so it is accepted and not
    // reported as unreadable.
    root_.writeFile(QStringLiteral("data.sqlite"), QByteArray());
    converter.preparePlaintextDatabaseFile(path_);
    EXPECT_EQ(QFileInfo(path_).size(), 0);
}

TEST_F(LegacyDatabaseConverterTest, ConversionFoldsAPendingLogAndLeavesRollbackJournalMode)
{
    // The system SQLite ignores the key pragmas, so a plain file stands in for an encrypted one:
    // it exercises the same steps up to the rewrite.
    createPlainDatabase(true);
    // Makes sure that the row is still in the log, so that the conversion has something to fold
    // in.
    ASSERT_GT(QFileInfo(path_ + QStringLiteral("-wal")).size(), 0);

    EXPECT_TRUE(LegacyDatabaseConverter::decryptWithHexKey(path_, someKey));

    EXPECT_FALSE(QFileInfo::exists(path_ + QStringLiteral("-wal")));
    // Opened read-only so that the check itself cannot change the journal mode it is about to
    // read.
    SqliteConnection reopened(path_, SqliteConnection::OpenMode::ReadOnly);
    // Write-ahead mode is stored in the file and survives reopening, so "delete" shows that the
    // conversion switched it back.
    EXPECT_EQ(reopened.query(QStringLiteral("PRAGMA journal_mode;")).at(0).at(0), SqlValue(QStringLiteral("delete")));
    EXPECT_EQ(reopened.query(QStringLiteral("SELECT body FROM notes;")).at(0).text(QStringLiteral("body")),
              QStringLiteral("kept"));
}

TEST_F(LegacyDatabaseConverterTest, KeyChecksRefuseMalformedKeysWithoutOpeningTheFile)
{
    root_.writeFile(QStringLiteral("data.sqlite"), randomBytes(4096));
    // This text is no valid key, and the answer is a plain false, not an exception.
    EXPECT_FALSE(LegacyDatabaseConverter::canOpenWithHexKey(path_, QStringLiteral("x'; ATTACH 'evil")));
    // A well-formed key passes the format check, but random bytes still cannot be read with it, so
    // both calls answer false.
    EXPECT_FALSE(LegacyDatabaseConverter::canOpenWithHexKey(path_, someKey));
    EXPECT_FALSE(LegacyDatabaseConverter::decryptWithHexKey(path_, someKey));
    // Unlike the two checks above, decryptDatabase treats a malformed key as a caller's mistake
    // and throws.
    EXPECT_THROW(LegacyDatabaseConverter::decryptDatabase(path_, QStringLiteral("not a key")), ArgumentError);
}

TEST_F(LegacyDatabaseConverterTest, TheAppConnectionFailsEveryJobOnAnUnreadableFile)
{
    const QByteArray original = randomBytes(4096);
    root_.writeFile(QStringLiteral("data.sqlite"), original);
    auto database = openAppDatabaseConnection(path_, {}, LegacyDatabaseKey(someKey));

    // The second attempt shows that the failed opening stays failed: a later job gets the same
    // error as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            runToCompletion(database->read<int>([](SqliteConnection&) { return 1; }));
            ADD_FAILURE() << "the job should fail";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), unreadableMessage);
        }
    }
    runToCompletion(database->close());
    // Compared after closing, so that anything written on the way out would be noticed too.
    EXPECT_EQ(root_.readFile(QStringLiteral("data.sqlite")), original);
}

TEST_F(LegacyDatabaseConverterTest, TheAppConnectionOpensAnEmptyFileAndThenRunsTheCallersPreparation)
{
    root_.writeFile(QStringLiteral("data.sqlite"), QByteArray());
    bool callerPrepared = false;
    DatabaseConnectionSetup setup;
    // The caller's own prepare must still run beside the legacy check that
    // openAppDatabaseConnection adds.
    setup.prepare = [&callerPrepared](const QString&) { callerPrepared = true; };
    auto database = openAppDatabaseConnection(path_, std::move(setup), LegacyDatabaseKey::none());

    runToCompletion(database->write<void>([](WriteContext& context) {
        context.connection().executeScript(
            QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');"));
    }));
    // Closed before the file is probed, so that the checks below look at its final state.
    runToCompletion(database->close());

    EXPECT_TRUE(callerPrepared);
    EXPECT_TRUE(LegacyDatabaseConverter::canOpenPlaintext(path_));
    EXPECT_GT(QFileInfo(path_).size(), 0);
}

} // namespace
} // namespace quillory
