/*
 * Gives purge tests one library to work on, with helpers that write and look up stored files,
 * record and list cleanup jobs, and run the file cleanup to its end. The helpers and the purge
 * service share the same database and the same storage layout, so a test can set up rows and files
 * and then compare both after a purge.
 */
#pragma once

#include "application/services/sync/library_operation_coordinator.h"
#include "application/services/sync/local_delete_purge_service.h"
#include "core/id_generator.h"
#include "core/utils/app_logger.h"
#include "infrastructure/database/write_context.h"
#include "infrastructure/repositories/sync/attachment_cleanup_job_repository.h"
#include "infrastructure/storage/app_storage_layout.h"
#include "infrastructure/storage/attachment_storage_service.h"
#include "support/manual_timer_factory.h"
#include "support/run_to_completion.h"
#include "support/test_library_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace quillory::testing {

// A purge service over a fresh library whose storage root holds the database and the stored
// files, with a manual clock and manual timers. Log lines are collected while the test runs.
class LocalDeletePurgeFixture : public ::testing::Test {
public:
    // Members are set up in the order of their declaration: the layout takes its root from the
    // directory of the database file, so library_ comes first, and purge_ follows the objects it
    // is built from.
    LocalDeletePurgeFixture()
        : layout_(QFileInfo(library_.database().path()).absolutePath())
        , storage_(ids_, layout_)
        , timers_(library_.clock())
        , purge_(std::make_unique<LocalDeletePurgeService>(library_.database(), storage_, operations_, library_.clock(),
                                                           timers_))
    {
        AppLogger::instance().setConsolePrinter([this](const QString& line) { logLines_ << line; });
    }

    ~LocalDeletePurgeFixture() override
    {
        // The service goes first, while the database, the storage and the timers still exist and
        // its last log lines can be collected. The printer holds this fixture, and the logger
        // outlives it, so it has to be taken out afterwards.
        purge_.reset();
        AppLogger::instance().setConsolePrinter({});
    }

    LocalDeletePurgeService& purge() { return *purge_; }

    QString absolute(const QString& storagePath) const { return layout_.resolveStoragePath(storagePath); }

    void writeStoredFile(const QString& storagePath, const QByteArray& content = "stored bytes") const
    {
        const QString path = absolute(storagePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed ASSERT leaves just this helper; the test itself runs on with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    bool storedEntryExists(const QString& storagePath) const
    {
        const QFileInfo entry(absolute(storagePath));
        // exists() follows a link and is false when its target is gone, so a broken link has to be
        // asked for separately to count as an entry.
        return entry.exists() || entry.isSymLink();
    }

    void scheduleJobs(const AttachmentPathsByDialogId& paths)
    {
        // Records jobs without any purge, so a test can start with files left over from earlier.
        library_.write<void>([&repository = jobs_, paths](WriteContext& context) {
            repository.scheduleInCurrentTransaction(context, paths);
        });
    }

    std::vector<AttachmentCleanupJob> jobs()
    {
        return library_.read<std::vector<AttachmentCleanupJob>>(
            [](SqliteConnection& connection) { return AttachmentCleanupJobRepository::listOldestFirst(connection); });
    }

    void cleanup() { runToCompletion(purge().cleanupAttachmentFiles()); }

    // The collected log lines that contain `message`.
    QStringList logLinesWith(const QString& message) const { return logLines_.filter(message); }

    TestLibraryDatabase library_;
    IdGenerator ids_;
    AppStorageLayout layout_;
    AttachmentStorageService storage_;
    LibraryOperationCoordinator operations_;
    ManualTimerFactory timers_;
    AttachmentCleanupJobRepository jobs_{library_.database(), library_.clock()};
    std::unique_ptr<LocalDeletePurgeService> purge_;
    QStringList logLines_;
};

} // namespace quillory::testing
