#pragma once

#include "application/services/editor/editor_write_tools.h"
#include "core/conversation_priority.h"
#include "domain/schema/value.h"

#include "core/entity_id.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillory {

class AppDatabase;
class Clock;
class ConversationRepository;
class ConversationStatusUpkeep;
class DialogSyncMutationRecorder;
class EntityHardDeleteRule;
class EditorNavigation;
class EntitySyncMetaRepository;
class LocalDeletePurgeService;
class PromptSession;
class SqliteConnection;
struct ConversationEditorCollaborators;

// The editor's operations on tasks: creating one in the filtered project, its own fields, a status
// set directly, moving it to another project and deleting it. They read the selection from the
// session and change it only through the navigation.
class EditorConversationOperations {
public:
    EditorConversationOperations(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                                 PromptSession& session, EditorNavigation& navigation);
    ~EditorConversationOperations();

    // Creates the task, then selects it on a new draft seeded with the snippets for new prompts.
    QCoro::Task<> createConversation(qint64 priority = ConversationPriority::kDefault);
    // A new untitled task in the filtered project (the default project when the filter is unset or
    // names a project that is gone or waiting for its delete to reach the server). Answers its id.
    QCoro::Task<QString> createConversationWithoutSelection(qint64 priority);

    QCoro::Task<> renameConversation(ConversationId taskId, QString title);
    QCoro::Task<> renameSelectedConversation(QString title);
    QCoro::Task<> setConversationTaskNotes(ConversationId taskId, QString notes);
    QCoro::Task<> setConversationPriority(ConversationId taskId, qint64 priority);
    // Unpins the task and its visible conflict copies; never pins (the action is offered on pinned
    // tasks only, so it keeps its name).
    QCoro::Task<> togglePinned(ConversationId taskId);
    QCoro::Task<> togglePinnedForConversation(ConversationId taskId);
    // A status outside the five codes or a missing task changes nothing. A task turned back to
    // work ("OPEN" or "EXECUTING") moves to the top of recent activity.
    QCoro::Task<> setConversationStatus(ConversationId taskId, QString status);
    // A missing task, or the task's own project, changes nothing; a project that is gone (deleted
    // while a menu or a drag offered it) fails with a StateError and changes nothing either. The
    // selected task leaves the filtered list, so the selection is cleared unless the caller keeps it.
    QCoro::Task<> moveConversationToProject(ConversationId taskId, ProjectId projectKey,
                                            bool preserveActiveSelection = false);
    // Removes the task with its prompts at once while nothing of them reached the server, else
    // records its delete for the server. A deleted selected task hands the selection to the latest
    // task of the filtered project; its unsaved composer text is dropped.
    QCoro::Task<> deleteConversation(ConversationId taskId);

    // Whether the task and each of its prompts may be removed without telling the server.
    static bool canHardDeleteConversation(SqliteConnection& connection, const EntityHardDeleteRule& rule,
                                          const QString& conversationId);

private:
    // Where a new task goes: the filtered project while it is there and not on its way out, else
    // the default project.
    static QString creationProjectId(SqliteConnection& connection, const EntitySyncMetaRepository& metadata,
                                     const std::optional<QString>& projectFilter);
    // What a task's mutation that puts it into the project waits for: the project's create while
    // the server has not accepted it, else explicitly nothing (never for the default project).
    static Value<QString> projectCreateDependency(SqliteConnection& connection,
                                                  const DialogSyncMutationRecorder& mutations,
                                                  const QString& projectId);

    AppDatabase& database_;
    ConversationRepository& conversations_;
    LocalDeletePurgeService& deletePurge_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    EditorNavigation& navigation_;
    // Shared with the jobs on the database worker.
    std::shared_ptr<const ConversationStatusUpkeep> statusUpkeep_;
};

} // namespace quillory
