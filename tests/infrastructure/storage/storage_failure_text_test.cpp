/*
 * Checks how a stored exception becomes the sentence a user reads when the library fails to open.
 * Each row pairs an exception with the whole expected text, and one loop passes them through the
 * same call with the same library path, so the wording depends on the exception's type and, for
 * SQLite errors, on its codes.
 */
#include "infrastructure/storage/storage_failure_text.h"

#include "infrastructure/database/damaged_library_file_error.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/database/unreadable_library_file_error.h"
#include "infrastructure/storage/app_storage_exception.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quillory {
namespace {

// An exception_ptr keeps the concrete type of what it holds, so unrelated exception classes can
// share one table.
TEST(StorageFailureTextTest, NamesTheFileAndTheCauseInTheUsersTerms)
{
    const QString file = QStringLiteral("/home/u/Quillory/data.sqlite");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString expected;
    };
    // The last SqliteError argument is the extended result code. Two rows share the primary code
    // SQLITE_READONLY and differ just there: plain 8 blames the file, while
    // SQLITE_READONLY_DIRECTORY, which is 8 + 6 * 256 = 1544, blames the folder. Where SQLite's
    // own message is shown, its first letter is raised, so "disk I/O error" ends up as "Disk I/O
    // error".
    const Case cases[] = {
        {"read-only", std::make_exception_ptr(SqliteError("attempt to write a readonly database", SQLITE_READONLY, 8)),
         "The library file /home/u/Quillory/data.sqlite is read-only, so Quillory cannot save to it. Allow writing "
         "to the file and its folder, then start Quillory again."},
        {"not a database",
         std::make_exception_ptr(UnreadableLibraryFileError(
             "The local database could not be opened as plaintext or decrypted with the legacy compatibility keys.")),
         "The file /home/u/Quillory/data.sqlite is not a Quillory library, so it cannot be opened. Move it out of the "
         "way and start Quillory again to begin a new library."},
        // SQLite creates its journal files beside the library: a valid library in a read-only
        // folder must not be called foreign or damaged, or the user would move a good library away.
        {"read-only folder",
         std::make_exception_ptr(
             SqliteError("attempt to write a readonly database", SQLITE_READONLY, SQLITE_READONLY_DIRECTORY)),
         "The folder /home/u/Quillory that holds the library is read-only, so Quillory cannot open the library in it. "
         "The library itself is not damaged: allow writing to the folder, then start Quillory again."},
        {"damaged", std::make_exception_ptr(SqliteError("database disk image is malformed", SQLITE_CORRUPT, 11)),
         "The library file /home/u/Quillory/data.sqlite is damaged and cannot be opened."},
        {"failed quick check",
         std::make_exception_ptr(
             DamagedLibraryFileError("The library file failed SQLite's quick check: row 3 missing")),
         "The library file /home/u/Quillory/data.sqlite is damaged and cannot be opened."},
        {"another SQLite failure", std::make_exception_ptr(SqliteError("disk I/O error", SQLITE_IOERR, 10)),
         "The library file /home/u/Quillory/data.sqlite could not be opened. Disk I/O error"},
        // The storage root's own sentences are already meant for the user.
        {"storage root",
         std::make_exception_ptr(AppStorageException("Could not create the directory /r/attachments: /r/attachments "
                                                     "is a file, not a folder.")),
         "Could not create the directory /r/attachments: /r/attachments is a file, not a folder."},
    };
    // The trace adds the row's name to a failure, since the comparison below reads the same for
    // each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StorageFailureText::forUser(c.failure, file), c.expected);
    }
}

} // namespace
} // namespace quillory
