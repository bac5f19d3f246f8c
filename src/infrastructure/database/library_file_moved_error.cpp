/*
 * Words the failure for the user according to whether a file is at the path now.
 */
#include "infrastructure/database/library_file_moved_error.h"

#include <QDir>

namespace quillory {

LibraryFileMovedError LibraryFileMovedError::forPath(const QString& path, bool stillExists)
{
    // Qt paths use forward slashes; the user is shown the platform's own separators, backslashes
    // on Windows.
    const QString file = QDir::toNativeSeparators(path);
    // Restarting is offered only here, where there is another file to open; after a deletion the
    // message names writing back alone.
    if (stillExists) {
        return LibraryFileMovedError(
            QStringLiteral("The library file %1 was replaced by another file while Quillory was open. Quillory has "
                           "stopped saving, so that nothing goes into a file that is no longer there. Write the open "
                           "library back to keep it, or restart Quillory to open the file that is there now.")
                .arg(file));
    }
    return LibraryFileMovedError(
        QStringLiteral("The library file %1 was deleted while Quillory was open. Quillory has stopped saving, because "
                       "what it saved now would be lost. Write the open library back to keep it.")
            .arg(file));
}

} // namespace quillory
