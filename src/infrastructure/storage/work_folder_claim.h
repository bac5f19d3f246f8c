#pragma once

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {

// A work folder of a long file operation (a backup export's temporary folder, a backup import's
// folder beside the library) is claimed by the process that works in it: a lock file inside it
// names that process for as long as the operation runs. A start that finds such a folder after a
// crash takes the claim over and deals with what is left; a folder whose claim a live process
// still holds (another library's program, another start) is never touched.
//
// A folder can also carry short notes (which library it belongs to, which file it writes
// elsewhere) for whoever cleans it up after a crash. Blocking; safe on any thread.
class WorkFolderClaim {
public:
    WorkFolderClaim() = delete;

    static constexpr QLatin1String kLockFileName{".quillory_work.lock"};

    // The claim of `folderPath` (an existing folder), taken over from a holder that is gone when
    // needed (also one killed before it wrote its name into the lock file); none while a live
    // process holds it or is taking it, or when the lock cannot be written.
    static std::unique_ptr<QLockFile> tryClaim(const QString& folderPath);

    // Writes the note `name` (a plain file in the folder) whole or not at all; throws
    // AppStorageException.
    static void writeNote(const QString& folderPath, const QString& name, const QString& text);
    // The note's text, or none when the folder has no such note or it cannot be read.
    static std::optional<QString> readNote(const QString& folderPath, const QString& name);
};

} // namespace quillory
