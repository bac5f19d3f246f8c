#pragma once

#include <QString>

namespace quillory {

// Lexical handling of "/"-separated paths. Nothing here touches the file system, so symbolic
// links are not resolved; confinement checks that must hold on disk use canonical paths on top.
class PosixPath {
public:
    PosixPath() = delete;

    // Collapses "." segments and repeated "/", resolves ".." against the segment before it (a
    // leading ".." of a relative path stays, one of an absolute path is dropped) and drops a
    // trailing "/". The empty path and a path that collapses to nothing give ".".
    static QString normalize(const QString& path);
    // `base` and `child` joined with exactly one "/".
    static QString join(const QString& base, const QString& child);
    // The directory part of a normalised path ("/" for a top-level entry, "." for a bare name).
    static QString parent(const QString& path);
    // Whether `path` lies strictly below `directory`; both are normalised first.
    static bool isWithin(const QString& directory, const QString& path);
    // Whether `path` is `directory` itself or lies below it.
    static bool isWithinOrSame(const QString& directory, const QString& path);
};

} // namespace quillory
