#pragma once

#include "domain/records/conversations_table.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/pending_mutations_table.h"
#include "infrastructure/database/app_database.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillory::testing {

// A fresh library database ("data.sqlite" at the current schema) in its own temporary root, with
// a manual clock, driven synchronously: each read or write runs one job and waits for it. The
// seeding helpers write rows directly, so tests of one repository do not depend on another.
class TestLibraryDatabase {
public:
    TestLibraryDatabase();

    AppDatabase& database() { return database_; }
    // The directory that holds "data.sqlite", as a storage root.
    QString rootPath() const { return root_.path(); }
    ManualClock& clock() { return clock_; }

    template <class T> T read(std::function<T(SqliteConnection&)> work)
    {
        return runToCompletion(database_.read<T>(std::move(work)));
    }
    template <class T> T write(std::function<T(WriteContext&)> work)
    {
        return runToCompletion(database_.write<T>(std::move(work)));
    }
    // Every job issued before has run and every watch result it produced has been delivered.
    void settle();

    qint64 scalar(const QString& sql, const std::vector<SqlValue>& parameters = {});
    QString text(const QString& sql, const std::vector<SqlValue>& parameters = {});

    void insertProject(const QString& id, const QString& name);
    void insertConversation(const QString& id, const QString& projectId = QStringLiteral("project_no_project"),
                            const std::optional<QString>& title = std::nullopt);
    // A prompt at the clock's time unless the row says otherwise.
    void insertDialog(const DialogsCompanion& values);
    void insertVersion(const QString& dialogId, qint64 versionNumber, const QString& text);
    void insertAttachment(const QString& id, const QString& dialogId, const QString& originalFilename);
    // An entity_sync_meta row with pending_delete = 1 ("dialog", "conversation" or "project").
    void markPendingDelete(const QString& entityType, const QString& entityId);
    void archiveConversation(const QString& conversationId);
    // The entity as the server knows it: its outbox emptied and its row version known, so that
    // later changes are recorded as updates and deletes of their own.
    void markSynced(const QString& entityType, const QString& entityId, qint64 serverRowVersion = 1);
    // Takes the restore/reset lock: every recording of a local change is refused from now on.
    void lockLibrary();
    // The entity's outbox rows in queue order.
    std::vector<PendingMutation> mutationsFor(const QString& entityId);
    // Rows changed by every statement on the connection so far ("SELECT total_changes()").
    qint64 totalChanges();

private:
    TemporaryStorageRoot root_;
    ManualClock clock_;
    AppDatabase database_;
};

} // namespace quillory::testing
