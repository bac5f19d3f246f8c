#include "infrastructure/storage/storage_failure_text.h"

#include "core/utils/exception_text.h"
#include "infrastructure/database/damaged_library_file_error.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/database/unreadable_library_file_error.h"
#include "infrastructure/storage/app_storage_exception.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace quillory {
namespace {

QString notALibrary(const QString& file)
{
    return QStringLiteral("The file %1 is not a Quillory library, so it cannot be opened. Move it out of the "
                          "way and start Quillory again to begin a new library.")
        .arg(file);
}

// SQLite needs to create its journal files beside the library, so a folder the user may not write
// stops even a valid library from opening. Said first, so that nobody moves a good library away.
bool folderIsReadOnly(const SqliteError& error, const QString& folder)
{
    if (error.extendedCode() == SQLITE_READONLY_DIRECTORY) {
        return true;
    }
    const QFileInfo info(folder);
    return info.isDir() && !info.isWritable();
}

QString damaged(const QString& file)
{
    return QStringLiteral("The library file %1 is damaged and cannot be opened.").arg(file);
}

QString forSqliteError(const SqliteError& error, const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if ((error.resultCode() == SQLITE_READONLY || error.resultCode() == SQLITE_CANTOPEN ||
         error.resultCode() == SQLITE_PERM) &&
        folderIsReadOnly(error, folder)) {
        return QStringLiteral("The folder %1 that holds the library is read-only, so Quillory cannot open the library "
                              "in it. The library itself is not damaged: allow writing to the folder, then start "
                              "Quillory again.")
            .arg(QDir::toNativeSeparators(folder));
    }
    // SQLite reports a file it may only read in several ways (a read-only error, or an I/O error
    // when it cannot take the file for writing); the file's own permissions say which it is.
    const QFileInfo info(file);
    if (error.resultCode() == SQLITE_IOERR && info.isFile() && !info.isWritable()) {
        return forSqliteError(SqliteError(error.message(), SQLITE_READONLY, SQLITE_READONLY), file);
    }
    switch (error.resultCode()) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("The library file %1 is read-only, so Quillory cannot save to it. Allow writing to "
                              "the file and its folder, then start Quillory again.")
            .arg(file);
    case SQLITE_NOTADB:
        return notALibrary(file);
    case SQLITE_CORRUPT:
        return damaged(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("The library file %1 cannot be opened: check that it and its folder exist and may "
                              "be written to.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("The disk holding the library file %1 is full.").arg(file);
    default: {
        QString detail = error.message();
        if (!detail.isEmpty()) {
            detail[0] = detail[0].toUpper();
        }
        return QStringLiteral("The library file %1 could not be opened. %2").arg(file, detail);
    }
    }
}

} // namespace

QString StorageFailureText::forUser(const std::exception_ptr& failure, const QString& databaseFilePath)
{
    const QString file = QDir::toNativeSeparators(databaseFilePath);
    try {
        std::rethrow_exception(failure);
    } catch (const AppStorageException& error) {
        return error.message();
    } catch (const UnreadableLibraryFileError&) {
        return notALibrary(file);
    } catch (const DamagedLibraryFileError&) {
        return damaged(file);
    } catch (const SqliteError& error) {
        return forSqliteError(error, file);
    } catch (...) {
        return exceptionText(failure);
    }
}

} // namespace quillory
