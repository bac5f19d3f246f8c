/*
 * Moves, copies and deletes the library's entries between storage roots, driven by the one
 * artifact list in AppStorageLayout, and offers the path helpers that this work is built on. Moves
 * are renames that first put an existing target aside, so it can be restored if the rename fails.
 * Copies go through a replaceable file copy function and leave out symbolic links. Errors surface
 * as exceptions, and a run over several artifacts stops at the first one without undoing earlier
 * artifacts; that is left to the caller.
 */
#include "infrastructure/storage/library_artifact_transfer.h"

#include "infrastructure/storage/app_storage_exception.h"
#include "infrastructure/storage/atomic_file_writer.h"
#include "infrastructure/storage/free_sibling_name.h"
#include "infrastructure/storage/posix_path.h"
#include "infrastructure/storage/storage_log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace quillory {
namespace {

// QFile::encodeName yields the bytes Qt itself uses for file names, so both libraries address the
// same file.
std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

LibraryArtifactTransfer::LibraryArtifactTransfer(FileCopy copyFile)
    : copyFile_(std::move(copyFile))
{
    // An empty function stands for the default, so copyFile_ can be called without a check from
    // here on.
    if (!copyFile_) {
        copyFile_ = [](const QString& sourcePath, const QString& targetPath) {
            AtomicFileWriter::copyFile(sourcePath, targetPath);
        };
    }
}

void LibraryArtifactTransfer::moveArtifacts(const AppStorageLayout& from, const AppStorageLayout& to) const
{
    for (const LibraryArtifact& artifact : AppStorageLayout::libraryArtifacts()) {
        const QString source = from.artifactPath(artifact);
        // An artifact missing from the source is skipped, and one of that name already in the
        // target stays there.
        if (entryExists(source)) {
            moveEntry(source, to.artifactPath(artifact));
        }
    }
}

void LibraryArtifactTransfer::copyArtifacts(const AppStorageLayout& from, const AppStorageLayout& to) const
{
    for (const LibraryArtifact& artifact : AppStorageLayout::libraryArtifacts()) {
        const QFileInfo source(from.artifactPath(artifact));
        // The link test comes first because isDir and isFile follow links and would copy what the
        // link points to.
        if (source.isSymLink()) {
            continue;
        }
        // The entry's kind must match the list: a folder found where a file is expected, or the
        // reverse, is not copied.
        if (artifact.isDirectory && source.isDir()) {
            copyDirectory(source.filePath(), to.artifactPath(artifact));
        } else if (!artifact.isDirectory && source.isFile()) {
            copyFile_(source.filePath(), to.artifactPath(artifact));
        }
    }
}

void LibraryArtifactTransfer::deleteArtifacts(const AppStorageLayout& layout) const
{
    for (const LibraryArtifact& artifact : AppStorageLayout::libraryArtifacts()) {
        deleteIfExists(layout.artifactPath(artifact));
    }
}

bool LibraryArtifactTransfer::holdsAnyArtifact(const AppStorageLayout& layout)
{
    for (const LibraryArtifact& artifact : AppStorageLayout::libraryArtifacts()) {
        if (entryExists(layout.artifactPath(artifact))) {
            return true;
        }
    }
    return false;
}

bool LibraryArtifactTransfer::entryExists(const QString& path)
{
    const QFileInfo entry(path);
    // QFileInfo::exists follows links and is false for a dangling one, which still occupies the
    // name.
    return entry.exists() || entry.isSymLink();
}

void LibraryArtifactTransfer::deleteIfExists(const QString& path)
{
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink()) {
        return;
    }
    // QDir::removeRecursively removes links inside the tree without following them.
    const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed) {
        throw AppStorageException(QStringLiteral("Could not delete %1.").arg(path));
    }
}

void LibraryArtifactTransfer::renameEntry(const QString& from, const QString& to)
{
    std::error_code error;
    // An existing target file is replaced without a word, so callers that must keep it check
    // beforehand. A rename cannot cross file systems and throws in that case.
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (error) {
        throw AppStorageException(
            QStringLiteral("Could not move %1 to %2: %3.").arg(from, to, QString::fromStdString(error.message())));
    }
}

void LibraryArtifactTransfer::makeDirectory(const QString& path)
{
    if (!QDir().mkpath(path)) {
        // mkpath fails the same way when the path, or a folder on the way to it, is a file; say so
        // rather than leave the user to guess.
        for (QFileInfo step(path); !step.isRoot() && !step.filePath().isEmpty();
             step = QFileInfo(step.absolutePath())) {
            // The walk goes from the path upwards. For "/a/b/c" where "/a/b" is a file, "c" does
            // not exist, and the next step finds and names "/a/b".
            if (step.exists() && !step.isDir()) {
                throw AppStorageException(
                    QStringLiteral("Could not create the directory %1: %2 is a file, not a folder.")
                        .arg(path, step.absoluteFilePath()));
            }
        }
        throw AppStorageException(QStringLiteral("Could not create the directory %1.").arg(path));
    }
}

QString LibraryArtifactTransfer::unusedSibling(const QString& path, const QString& suffix)
{
    // With path "lib" and suffix "-old" the candidates are "lib-old", "lib-old-2", "lib-old-3".
    // The claim only looks and creates nothing, so the name is not taken until the caller renames
    // something to it.
    return FreeSiblingName::first(
        [&](int number) {
            return number == 1 ? path + suffix : path + suffix + QLatin1Char('-') + QString::number(number);
        },
        [](const QString& candidate) { return !entryExists(candidate); });
}

void LibraryArtifactTransfer::moveEntry(const QString& source, const QString& target) const
{
    makeDirectory(PosixPath::parent(target));
    QString replaced;
    // An existing target is renamed, not overwritten: a directory cannot be renamed onto one with
    // content, and the old entry must be there to put back if the move fails.
    if (entryExists(target)) {
        replaced = unusedSibling(target, QStringLiteral(".quillory-replaced"));
        renameEntry(target, replaced);
    }
    try {
        renameEntry(source, target);
    } catch (...) {
        // If putting the old entry back fails as well, that error is thrown instead and the entry
        // remains under its ".quillory-replaced" name.
        if (!replaced.isEmpty()) {
            renameEntry(replaced, target);
        }
        throw;
    }
    if (replaced.isEmpty()) {
        return;
    }
    try {
        deleteIfExists(replaced);
    } catch (const AppStorageException& error) {
        // The move itself is done; what is left is clutter, not a broken library.
        StorageLog::warning(QStringLiteral("could not delete a replaced library artifact"),
                            LogDetails{{"path", replaced.toStdString()}}, error.message());
    }
}

void LibraryArtifactTransfer::copyDirectory(const QString& source, const QString& target) const
{
    // The target is created up front, so an empty source directory still gives an empty copy.
    makeDirectory(target);
    const QDir sourceDirectory(source);
    // Without FollowSymlinks the iterator does not descend into linked directories.
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        // Links to files are listed by the iterator too and are left out, as in copyArtifacts.
        if (entry.isSymLink()) {
            continue;
        }
        // The path below the source is kept: from "/s/files", the entry "/s/files/a/b.png" lands
        // in "a/b.png" under the target.
        const QString destination = PosixPath::join(target, sourceDirectory.relativeFilePath(entry.filePath()));
        if (entry.isDir()) {
            makeDirectory(destination);
        } else if (entry.isFile()) {
            // Entries that are neither directories nor regular files, such as sockets, fall
            // through and are not copied.
            copyFile_(entry.filePath(), destination);
        }
    }
}

} // namespace quillory
