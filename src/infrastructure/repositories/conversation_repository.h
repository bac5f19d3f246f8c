#pragma once

#include "core/id_generator.h"
#include "core/utils/clock.h"
#include "domain/models/conversation_list_order_record.h"
#include "domain/models/conversation_sidebar_scope_card.h"
#include "domain/models/conversation_summary.h"
#include "domain/models/conversation_summary_reading.h"
#include "domain/models/project_task_count.h"
#include "domain/records/conversations_table.h"
#include "domain/schema/value.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/keyed_list_changes.h"
#include "infrastructure/repositories/sync/local_sync_mutation_recorder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class SqliteConnection;
class WriteContext;

// The tasks (`conversations` rows): the edits of a task's own fields, each recorded for sync in
// the same transaction as the row change, and the task lists the views read.
//
// Writes that find no task end quietly, writing and recording nothing. A write that stores the
// value already there still moves `updated_at` but records nothing. While a restore/reset holds
// the library lock the recorder refuses with LocalLibraryWriteBlockedException and the row change
// rolls back with it.
//
// The forms that take a WriteContext or a connection run inside the caller's job (writes inside
// its transaction); the others run one job, writes as one transaction. Lists show only visible
// tasks (ConversationListQueries); reads by id and per project apply no rule. The async forms and
// the watches must not outlive the repository.
class ConversationRepository {
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;
    template <class T> using Watch = std::unique_ptr<QueryWatch<T>>;
    // What a mutation waits for: absent (the recorder's default), a mutation id, or present with
    // none (explicitly nothing).
    using MutationDependency = Value<QString>;

    // A repository built with a NonGeneratingIdGenerator reads only: creating fails.
    ConversationRepository(AppDatabase& database, IdGenerator& ids, const Clock& clock);

    // --- Writes ---

    // A new, untitled, open task in `projectId` (which must exist); an out-of-range priority
    // becomes the default. Answers the new id.
    QString createConversation(WriteContext& context, qint64 priority, const QString& projectId,
                               const MutationDependency& dependency = {});
    QCoro::Task<QString> createConversation(qint64 priority, const QString& projectId,
                                            const MutationDependency& dependency = {});

    // Title and notes are trimmed; nothing left stores NULL.
    void renameConversation(WriteContext& context, const QString& conversationId, const QString& title);
    QCoro::Task<> renameConversation(const QString& conversationId, const QString& title);
    void setTaskNotes(WriteContext& context, const QString& conversationId, const QString& notes);
    // Archives the task at the clock's time (or brings it back); its prompts leave (or rejoin) the
    // full-text index in the same transaction.
    void setArchived(WriteContext& context, const QString& conversationId, bool archived);
    QCoro::Task<> setArchived(const QString& conversationId, bool archived);
    QCoro::Task<> setTaskNotes(const QString& conversationId, const QString& notes);
    // A priority outside 1 to 5 is ignored.
    void setPriority(WriteContext& context, const QString& conversationId, qint64 priority);
    QCoro::Task<> setPriority(const QString& conversationId, qint64 priority);

    // Moving into the project the task is in changes nothing, not even `updated_at`.
    void moveToProject(WriteContext& context, const QString& conversationId, const QString& projectId,
                       const MutationDependency& dependency = {});
    QCoro::Task<> moveToProject(const QString& conversationId, const QString& projectId,
                                const MutationDependency& dependency = {});

    // The pin belongs to the task's whole pack (the task and its conflict copies): pins every
    // member when none is pinned, else unpins them all. Archived members and members on their
    // way to deletion are left alone.
    void togglePinnedForConversation(WriteContext& context, const QString& conversationId);
    QCoro::Task<> togglePinnedForConversation(const QString& conversationId);
    void setPinned(WriteContext& context, const QString& conversationId, bool pinned);
    QCoro::Task<> setPinned(const QString& conversationId, bool pinned);

    // Sets the task's update and activity times; with `recordMutation`, records the activity for
    // sync when the task exists.
    void touchConversation(WriteContext& context, const QString& conversationId, bool recordMutation,
                           qint64 activityAt);
    QCoro::Task<> touchConversation(const QString& conversationId, bool recordMutation, qint64 activityAt);

    // Records the activity time already written to the task. Answers the id of the mutation that
    // carries it, or none when there is no such task (a mutation for a missing task could only fail).
    std::optional<QString> recordActivitySyncMutation(WriteContext& context, const QString& conversationId,
                                                      qint64 activityAt);
    QCoro::Task<std::optional<QString>> recordActivitySyncMutation(const QString& conversationId, qint64 activityAt);

    // --- Reads ---

    static std::optional<Conversation> getById(SqliteConnection& connection, const QString& conversationId);
    QCoro::Task<std::optional<Conversation>> getById(const QString& conversationId);
    Watch<std::optional<Conversation>> watchById(const QString& conversationId,
                                                 std::function<void(const std::optional<Conversation>&)> onResult,
                                                 ErrorCallback onError = {});

    // The visible members of a pack (its first task's id): archived members, members marked
    // pending delete and members with a queued delete are neither counted nor changed by pins.
    static std::vector<Conversation> pinnablePackMembers(SqliteConnection& connection, const QString& packKey);

    // The visible task with the latest activity, within `projectId` when given.
    static std::optional<Conversation> latestConversation(SqliteConnection& connection,
                                                          const std::optional<QString>& projectId = std::nullopt);
    QCoro::Task<std::optional<Conversation>> latestConversation(const std::optional<QString>& projectId = std::nullopt);

    // Every task of the project, hidden ones included, the latest activity first.
    static std::vector<QString> listConversationIdsForProject(SqliteConnection& connection, const QString& projectId);
    QCoro::Task<std::vector<QString>> listConversationIdsForProject(const QString& projectId);

    // Change streams: the current result at once, then again after committed writes to the
    // tables the query reads. They end when the returned watch is destroyed.

    // The list order (in repository pack order) of every project, or of `projectId` when given,
    // each result with how it differs from the one before, compared on the worker; handed on
    // after every run, the first one rearranged (compared whole).
    Watch<KeyedListDelivery<ConversationListOrderRecord>> watchConversationListOrderChanges(
        const std::optional<QString>& projectId,
        std::function<void(const KeyedListDelivery<ConversationListOrderRecord>&)> onResult,
        ErrorCallback onError = {});
    // The visible tasks counted per project, by project id; equal counts are not handed on again.
    Watch<std::vector<ProjectTaskCount>>
    watchProjectTaskCounts(std::function<void(const std::vector<ProjectTaskCount>&)> onResult,
                           ErrorCallback onError = {});
    // In repository pack order; handed on after every run, equal or not.
    Watch<std::vector<ConversationSummary>>
    watchConversationSummaries(std::function<void(const std::vector<ConversationSummary>&)> onResult,
                               ErrorCallback onError = {});
    // In repository pack order, with the tasks that went, came or changed since the reading
    // before, matched by id on the database worker: a reader that follows changes of thousands
    // of tasks neither compares nor copies them on the main thread. Handed on after every run;
    // one whose changes are empty found nothing changed.
    Watch<ConversationSummaryReading>
    watchConversationSummaryReadings(std::function<void(const ConversationSummaryReading&)> onResult,
                                     ErrorCallback onError = {});
    // An equal result is not handed on again.
    Watch<std::optional<ConversationSummary>>
    watchConversationSummaryById(const QString& conversationId,
                                 std::function<void(const std::optional<ConversationSummary>&)> onResult,
                                 ErrorCallback onError = {});
    // In the order SQLite returns them; an equal result is not handed on again.
    Watch<std::vector<ConversationSidebarScopeCard>>
    watchConversationSidebarScopeCards(std::function<void(const std::vector<ConversationSidebarScopeCard>&)> onResult,
                                       ErrorCallback onError = {});

private:
    // What a new task is made of, fixed before its transaction starts.
    struct NewConversation {
        QString id;
        QString projectId;
        qint64 priority = 0;
        qint64 now = 0;
    };

    NewConversation prepareNewConversation(qint64 priority, const QString& projectId);
    void insertConversation(WriteContext& context, const NewConversation& conversation,
                            const MutationDependency& dependency);
    // Writes one column and `updated_at`, and records `field` with the new value when it changed;
    // tells whether it did.
    template <class Field>
    bool updateOwnField(WriteContext& context, const QString& conversationId, Field Conversation::*column,
                        Value<ColumnBaseType<Field>> ConversationsCompanion::*slot, const Field& newValue,
                        const char* field);
    void writePackPinState(WriteContext& context, const QString& conversationId, std::optional<bool> target);
    void recordUpdate(WriteContext& context, const QString& conversationId, const nlohmann::ordered_json& fields,
                      const MutationDependency& dependency = {});
    // The activity mutation of a task known to exist.
    QString recordActivity(WriteContext& context, const QString& conversationId, qint64 activityAt);

    AppDatabase& database_;
    IdGenerator& ids_;
    const Clock& clock_;
    LocalSyncMutationRecorder recorder_;
};

} // namespace quillory
