#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QCryptographicHash;

namespace quillory {

// Writes a whole file or nothing: the content goes to a temporary file beside the destination,
// which replaces the destination only once it is complete. The destination's directory is
// created when missing. Blocking; safe to call from any thread. Failures throw
// AppStorageException.
class AtomicFileWriter {
public:
    AtomicFileWriter() = delete;

    static constexpr qint64 kChunkSize = 256 * 1024;

    // Streams `sourcePath` into `destinationPath` chunk by chunk, feeding `hash` when given, so
    // that a large file never sits in memory. Returns the number of bytes copied.
    static qint64 copyFile(const QString& sourcePath, const QString& destinationPath,
                           QCryptographicHash* hash = nullptr);
    static qint64 writeBytes(const QByteArray& bytes, const QString& destinationPath);
};

} // namespace quillory
