#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillory {

// Text the editor could not write into the library when the program closed (the disk was full,
// the file refused writes): the prompt it belongs to and the text itself.
struct UnsavedText {
    QString conversationId;
    QString dialogId;
    QString text;
    qint64 keptAt = 0;

    bool operator==(const UnsavedText&) const = default;
};

// Keeps unsaved text in a small file outside the library, so that it survives a library that
// cannot be written, until the next start puts it back. One file per library, named after a hash
// of the library's folder, under "unsaved" in the configuration directory; written whole or not
// at all.
class UnsavedTextStore {
public:
    // The file for the library at `storageRootPath`, under the user's configuration directory
    // (QStandardPaths::AppConfigLocation).
    static QString defaultFilePathFor(const QString& storageRootPath);

    explicit UnsavedTextStore(QString filePath);

    const QString& filePath() const { return filePath_; }

    // Replaces what was kept before. Throws AppStorageException when the file cannot be written.
    void keep(const UnsavedText& text) const;
    // What was kept, or none when there is nothing (or the file is not one this store wrote).
    std::optional<UnsavedText> read() const;
    // Once the text is back in the library.
    void discard() const;

private:
    QString filePath_;
};

} // namespace quillory
