#pragma once

#include "application/services/editor/editor_write_tools.h"
#include "application/services/editor/prompt_ticket.h"
#include "domain/records/dialogs_table.h"
#include "domain/records/snippets_table.h"

#include "core/entity_id.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class AppDatabase;
class Clock;
class ConversationRepository;
class DialogRepository;
class CheckpointAndIndexRefreshScheduler;
class EditorAutosave;
class PromptLoader;
class PromptSession;
class SnippetRepository;
class TagRepository;
class WriteContext;
struct ConversationEditorCollaborators;
template <typename T> class QueryWatch;

// The editor's operations on prompts besides typing: statuses, tags, order and snippets. They
// read and update the open prompt only through the session, and write what is pending through
// the autosave first when a reload would otherwise lose it.
class EditorPromptOperations {
public:
    EditorPromptOperations(const ConversationEditorCollaborators& collaborators, const EditorWriteTools& tools,
                           PromptSession& session, EditorAutosave& autosave,
                           CheckpointAndIndexRefreshScheduler& scheduler, const PromptLoader& loader);

    // A status outside the five codes, a missing prompt or its current status change nothing.
    QCoro::Task<> setDialogStatus(DialogId promptId, QString status);
    QCoro::Task<> setAllDialogsStatus(ConversationId taskId, QString status);
    // Blank names are dropped; a prompt given a tag gets its row even while the composer is empty.
    QCoro::Task<> replaceCurrentTags(QStringList tagNames);
    QCoro::Task<> removeTagFromDialog(DialogId promptId, QString tagName);
    // Moves the prompt past its visible neighbour (prompts hidden while their delete waits for the
    // server are stepped over) and numbers every prompt of the task from 1.
    QCoro::Task<> moveDialogUp(DialogId promptId);
    QCoro::Task<> moveDialogDown(DialogId promptId);
    // Appends the snippet after a blank line (none when the composer holds only blanks) as an
    // undo step of its own, and counts the use. A missing snippet changes nothing.
    QCoro::Task<> insertSnippet(QString snippetId);
    // Whether any snippet is marked for new prompts, reported when it changes (and once at start).
    std::unique_ptr<QueryWatch<std::vector<Snippet>>>
    watchHasInitialSnippets(std::function<void(bool)> onChange, std::function<void(std::exception_ptr)> onError = {});

    // Writes the status with its times (a completion or reopening time is stamped once and never
    // cleared) and answers the changed fields, keyed as sync sends them.
    static nlohmann::ordered_json applyDialogStatusTransition(WriteContext& context, const Dialog& row,
                                                              const QString& status, qint64 now);

private:
    QCoro::Task<> moveDialogByOffset(QString dialogId, int offset);
    QCoro::Task<> writePendingTypingBeforeReload();
    // Opens the prompt again as stored, while the ticket still names it.
    QCoro::Task<> reloadIfStillOpen(PromptTicket ticket);
    // Gives the prompt these tags and drops its former tags that no prompt uses any more.
    QCoro::Task<> replaceDialogTags(QString dialogId, QStringList tagNames);

    AppDatabase& database_;
    ConversationRepository& conversations_;
    DialogRepository& dialogs_;
    TagRepository& tags_;
    SnippetRepository& snippets_;
    const Clock& clock_;
    EditorWriteTools tools_;
    PromptSession& session_;
    EditorAutosave& autosave_;
    CheckpointAndIndexRefreshScheduler& scheduler_;
    const PromptLoader& loader_;
};

} // namespace quillory
