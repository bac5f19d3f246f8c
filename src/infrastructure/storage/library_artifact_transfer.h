#pragma once

#include "infrastructure/storage/app_storage_layout.h"

#include <QString>

#include <functional>

namespace quillory {

// Moves, copies and deletes the library's artifacts (AppStorageLayout::libraryArtifacts) between
// two roots, one artifact after another in their fixed order. Blocking; failures throw
// AppStorageException and leave the artifacts handled so far where they are, so the caller
// decides how to roll back.
class LibraryArtifactTransfer {
public:
    using FileCopy = std::function<void(const QString& sourcePath, const QString& targetPath)>;

    // `copyFile` copies one regular file over its target; the default streams it through a
    // temporary file (tests pass one that fails on purpose).
    explicit LibraryArtifactTransfer(FileCopy copyFile = {});

    // Renames each artifact of `from` that exists onto the same name under `to`. A target that
    // exists already is set aside and deleted only once the artifact is in its place.
    void moveArtifacts(const AppStorageLayout& from, const AppStorageLayout& to) const;
    // Copies each artifact of `from` that exists over the same name under `to`; directories are
    // copied with every sub-directory and file. Symbolic links are never copied.
    void copyArtifacts(const AppStorageLayout& from, const AppStorageLayout& to) const;
    void deleteArtifacts(const AppStorageLayout& layout) const;

    static bool holdsAnyArtifact(const AppStorageLayout& layout);
    // Whether anything, a dangling symbolic link included, is at `path`.
    static bool entryExists(const QString& path);
    // A file or symbolic link is removed itself, a directory with its content; a link is never
    // followed.
    static void deleteIfExists(const QString& path);
    static void renameEntry(const QString& from, const QString& to);
    static void makeDirectory(const QString& path);
    // `path` with a suffix (and a counter when needed) that names nothing yet.
    static QString unusedSibling(const QString& path, const QString& suffix);

private:
    void moveEntry(const QString& source, const QString& target) const;
    void copyDirectory(const QString& source, const QString& target) const;

    FileCopy copyFile_;
};

} // namespace quillory
