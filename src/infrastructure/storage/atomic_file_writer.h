#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QCryptographicHash;

namespace quillory {

// Writes a whole file or nothing: the content goes to a temporary file beside the destination,
// which replaces the destination only once every byte is known to be in it (written unbuffered,
// synced to the disk and its size confirmed). On any failure, a full disk included, the
// destination keeps what it held. The destination's directory is created when missing. Every
// file the program replaces whole is written through here. Blocking; safe to call from any
// thread. Write failures throw FileWriteError (an AppStorageException carrying the errno); a
// source that cannot be read throws AppStorageException.
class AtomicFileWriter {
public:
    AtomicFileWriter() = delete;

    static constexpr qint64 kChunkSize = 256 * 1024;

    // Streams `sourcePath` into `destinationPath` chunk by chunk, feeding `hash` when given, so
    // that a large file never sits in memory. Returns the number of bytes copied.
    static qint64 copyFile(const QString& sourcePath, const QString& destinationPath,
                           QCryptographicHash* hash = nullptr);
    static qint64 writeBytes(const QByteArray& bytes, const QString& destinationPath);
    // Puts the renames made into `directory` on the disk (a rename is durable only once the
    // directory that holds it is). Best effort: a directory that cannot be opened is left as is.
    static void syncDirectory(const QString& directory);
};

} // namespace quillory
