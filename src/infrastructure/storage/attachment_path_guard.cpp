/*
 * Checks stored attachment paths first as text and then on the file system with symbolic links
 * resolved. existingAttachmentFile answers every refusal alike, with no value; checkDeletion is
 * stricter about links and gives a reason. Both look at the disk at the moment of the call, so an
 * answer describes the entries as they were then.
 */
#include "infrastructure/storage/attachment_path_guard.h"

#include "infrastructure/storage/posix_path.h"

#include <QFileInfo>

namespace quillory {

AttachmentPathGuard::AttachmentPathGuard(AppStorageLayout layout)
    : layout_(std::move(layout))
{
}

std::optional<QString> AttachmentPathGuard::existingAttachmentFile(const QString& storagePath) const
{
    // Must come before normalizeStoragePath, which strips leading slashes and would turn "/a/b"
    // into the relative "a/b".
    if (storagePath.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    const QString relative = AppStorageLayout::normalizeStoragePath(storagePath);
    // Climbing paths stop here because resolveStoragePath would throw for them: "a/../../x"
    // normalises to "../x" and is turned away.
    if (relative.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))) {
        return std::nullopt;
    }
    const QString resolved = layout_.resolveStoragePath(relative);
    if (!PosixPath::isWithin(layout_.attachmentsDirectoryPath(), resolved)) {
        return std::nullopt;
    }
    // Empty for a missing file or a dangling link. The directory is made canonical too, since the
    // root itself may lie behind a link.
    const QString canonical = QFileInfo(resolved).canonicalFilePath();
    const QString attachments = canonicalAttachmentsDirectory();
    if (canonical.isEmpty() || attachments.isEmpty() || !QFileInfo(canonical).isFile() ||
        !PosixPath::isWithin(attachments, canonical)) {
        return std::nullopt;
    }
    return resolved;
}

AttachmentPathGuard::DeletionCheck AttachmentPathGuard::checkDeletion(const QString& storagePath) const
{
    if (storagePath.startsWith(QLatin1Char('/'))) {
        return {Verdict::refused, storagePath, QStringLiteral("absolute path")};
    }
    const QString resolved = layout_.resolveStoragePath(storagePath);
    if (!PosixPath::isWithin(layout_.attachmentsDirectoryPath(), resolved)) {
        return {Verdict::refused, resolved, QStringLiteral("outside the attachments directory")};
    }
    const QFileInfo entry(resolved);
    // Asked before exists(), which follows links and would report a dangling one as absent.
    if (entry.isSymLink()) {
        return {Verdict::refused, resolved, QStringLiteral("symbolic link")};
    }
    if (!entry.exists()) {
        return {Verdict::absent, resolved, {}};
    }
    if (!entry.isFile()) {
        return {Verdict::refused, resolved, QStringLiteral("not a regular file")};
    }
    // A directory on the way may be a symbolic link that leads elsewhere.
    const QString canonicalParent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    // The parent may equal "attachments" itself, for a file that lies directly in it.
    const QString attachments = canonicalAttachmentsDirectory();
    if (canonicalParent.isEmpty() || attachments.isEmpty() ||
        !PosixPath::isWithinOrSame(attachments, canonicalParent)) {
        return {Verdict::refused, resolved, QStringLiteral("outside the attachments directory")};
    }
    return {Verdict::deletable, resolved, {}};
}

QString AttachmentPathGuard::canonicalAttachmentsDirectory() const
{
    return QFileInfo(layout_.attachmentsDirectoryPath()).canonicalFilePath();
}

} // namespace quillory
