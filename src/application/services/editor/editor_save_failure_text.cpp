/*
 * Turns a failed write, held as an exception pointer, into words for the user. The failure is
 * rethrown to sort it by type, its cause is trimmed to fit inside a sentence, and forUser sets
 * that cause into the full message.
 */
#include "application/services/editor/editor_save_failure_text.h"

#include "core/utils/exception_text.h"
#include "infrastructure/database/sqlite/sqlite_error.h"
#include "infrastructure/storage/file_write_error.h"

#include <sqlite3.h>

namespace quillory {
namespace {

QString describedCause(const std::exception_ptr& failure)
{
    try {
        // Rethrowing gives access to the concrete type; the pointer must hold an exception, since
        // std::rethrow_exception does not accept a null one.
        std::rethrow_exception(failure);
    } catch (const FileWriteError& error) {
        if (error.isDiskFull()) {
            return QStringLiteral("the disk is full");
        }
        // The sentence goes after a colon.
        QString sentence = error.message();
        // An empty message has no first character to lower.
        if (!sentence.isEmpty()) {
            sentence[0] = sentence[0].toLower();
        }
        return sentence;
    } catch (const SqliteError& error) {
        switch (error.resultCode()) {
        case SQLITE_FULL:
            return QStringLiteral("the disk is full");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return QStringLiteral("the library file is read-only");
        case SQLITE_IOERR:
            return QStringLiteral("the library file could not be written");
        default:
            return error.message();
        }
    } catch (...) {
        return exceptionText(failure);
    }
}

} // namespace

QString EditorSaveFailureText::causeOf(const std::exception_ptr& failure)
{
    QString cause = describedCause(failure).trimmed();
    // The caller's sentence brings its own full stop, so every closing one goes: "Access
    // denied..." becomes "Access denied". Trimming comes first because a trailing space would hide
    // the stop.
    while (cause.endsWith(QLatin1Char('.'))) {
        cause.chop(1);
    }
    return cause;
}

QString EditorSaveFailureText::forUser(const std::exception_ptr& failure)
{
    const QString cause = causeOf(failure);
    return QStringLiteral("Quillory could not save your text: %1. It stays in the composer and is saved as soon "
                          "as that is possible again.")
        .arg(cause);
}

} // namespace quillory
