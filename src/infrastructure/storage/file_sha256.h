#pragma once

#include <QString>

namespace quillory {

class FileSha256 {
public:
    FileSha256() = delete;

    // The SHA-256 of a file read as a stream, as 64 lower-case hexadecimal digits. Blocking;
    // failures throw AppStorageException.
    static QString hexDigest(const QString& path);
};

} // namespace quillory
