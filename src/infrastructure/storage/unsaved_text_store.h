#pragma once

#include "infrastructure/storage/app_storage_exception.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// When the text was kept: at a quit, for the next start; or before the open library was written
// back to its file and reopened, for the workspace built over it a moment later.
enum class UnsavedTextOccasion { quit, libraryWriteBack };

// Text the editor could not write into the library (the disk was full, the file refused writes or
// was gone): the prompt it belongs to and the text itself.
struct UnsavedText {
    QString conversationId;
    QString dialogId;
    QString text;
    qint64 keptAt = 0;
    UnsavedTextOccasion occasion = UnsavedTextOccasion::quit;

    bool operator==(const UnsavedText&) const = default;
};

// A kept file that holds no text this store can read (empty, cut short, damaged, or not one it
// wrote). It has been moved aside so that nothing overwrites it; the message names where.
class UnreadableUnsavedTextError : public AppStorageException {
public:
    UnreadableUnsavedTextError(const QString& message, QString keptAsPath)
        : AppStorageException(message)
        , keptAsPath_(std::move(keptAsPath))
    {
    }

    // Where the file is now; empty when it could not be moved.
    const QString& keptAsPath() const { return keptAsPath_; }

private:
    QString keptAsPath_;
};

// Keeps unsaved text in a small file outside the library, so that it survives a library that
// cannot be written, until it is back in the library. One file per library, named after a hash of
// the library's folder, under "unsaved" in the configuration directory; written whole or not at
// all, so a full disk leaves the last good file.
class UnsavedTextStore {
public:
    // The file for the library at `storageRootPath`, under the user's configuration directory
    // (QStandardPaths::AppConfigLocation).
    static QString defaultFilePathFor(const QString& storageRootPath);

    explicit UnsavedTextStore(QString filePath);

    const QString& filePath() const { return filePath_; }

    // Replaces what was kept before. Throws FileWriteError when the file cannot be written; the
    // file kept before is then untouched.
    void keep(const UnsavedText& text) const;
    // What was kept, or none when there is no file. A file that is there but holds no readable
    // text is moved aside (its name followed by ".unreadable") and reported by throwing
    // UnreadableUnsavedTextError: it may hold the user's words, so it is never ignored or replaced.
    std::optional<UnsavedText> read() const;
    // Once the text is back in the library.
    void discard() const;

private:
    QString filePath_;
};

} // namespace quillory
