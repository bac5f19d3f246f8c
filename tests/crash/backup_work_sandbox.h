#pragma once

#include "infrastructure/storage/app_storage_layout.h"
#include "support/child_process.h"
#include "support/temporary_storage_root.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::testing {

// What a start finds when it opens the storage root: the library's prompts and attachment files,
// and whether SQLite vouches for the file.
struct OpenedLibrary {
    QStringList dialogIds;
    QStringList attachmentFiles;
    QString integrity;
    int foreignKeyViolations = 0;

    bool operator==(const OpenedLibrary&) const = default;
};

// A sandbox for a child process that runs backup work on a library as the program would: the
// program's own storage root below the sandbox's data folder, holding a generated library (the
// "old" one), and a backup archive of another generated library (the "new" one) to import. Both
// libraries carry an attachment file of their own, so that a mix of the two shows.
class BackupWorkSandbox {
public:
    BackupWorkSandbox();
    ~BackupWorkSandbox();

    const QProcessEnvironment& environment() const { return environment_; }
    const AppStorageLayout& live() const { return live_; }
    const QString& archivePath() const { return archivePath_; }
    QString exportDestination() const;
    QString temporaryDirectory() const;
    const OpenedLibrary& oldLibrary() const { return oldLibrary_; }
    const OpenedLibrary& newLibrary() const { return newLibrary_; }

    // Puts a fresh copy of the old library into the storage root, without a restore marker, as
    // before any backup work.
    void resetLiveLibrary() const;

    // The helper that runs one import or export (tests/helpers/backup_work_runner).
    std::unique_ptr<ChildProcess> startImport(const QString& stopAt = QString()) const;
    std::unique_ptr<ChildProcess> startExport() const;
    // The program itself on the sandbox's storage root.
    std::unique_ptr<ChildProcess> startProgram() const;

    // Opens the storage root the way the program does (migrations and all) and reads it.
    OpenedLibrary openLive() const;
    // Work folders and unfinished archives of imports and exports, wherever they are kept.
    QStringList leftovers() const;
    // The program's log file in the root, empty when there is none.
    QByteArray liveLog() const;

private:
    static OpenedLibrary open(const AppStorageLayout& layout);
    void generate(const AppStorageLayout& layout, quint64 seed, const QString& attachment) const;

    TemporaryStorageRoot sandbox_;
    QProcessEnvironment environment_;
    AppStorageLayout live_;
    AppStorageLayout template_;
    QString archivePath_;
    OpenedLibrary oldLibrary_;
    OpenedLibrary newLibrary_;
};

} // namespace quillory::testing
