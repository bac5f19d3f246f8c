#pragma once

#include <QString>

namespace quillory {

// A short name for one library folder, the same for every spelling of its path (symbolic links,
// "..", a trailing slash): the first 32 hex digits of the SHA-256 of its canonical path. Names
// that must be one per library outside the library itself (the single-instance socket, the
// unsaved-text file) are made from it.
class StorageRootDigest {
public:
    StorageRootDigest() = delete;

    static QString of(const QString& storageRootPath);
};

} // namespace quillory
