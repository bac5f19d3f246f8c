#pragma once

#include "domain/records/dialogs_table.h"
#include "domain/records/snippets_table.h"
#include "infrastructure/database/query_watch.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

namespace quillory {

class ConversationEditorService;
class WriteContext;

// The editor's operations on prompts besides typing, starting with statuses. They live
// apart from the service so that its typing and selection paths stay readable; they work on the
// service's own state and are reached only through its public operations.
class EditorPromptOperations {
public:
    explicit EditorPromptOperations(ConversationEditorService& editor);

    QCoro::Task<> setDialogStatus(QString dialogId, QString status);
    QCoro::Task<> setAllDialogsStatus(QString conversationId, QString status);
    QCoro::Task<> replaceCurrentTags(QStringList tagNames);
    QCoro::Task<> removeTagFromDialog(QString dialogId, QString tagName);
    // Moves the prompt past its visible neighbour (prompts hidden while their delete waits for the
    // server are stepped over) and numbers every prompt of the task from 1.
    QCoro::Task<> moveDialogByOffset(QString dialogId, int offset);
    QCoro::Task<> insertSnippet(QString snippetId);
    std::unique_ptr<QueryWatch<std::vector<Snippet>>>
    watchHasInitialSnippets(std::function<void(bool)> onChange, std::function<void(std::exception_ptr)> onError);

    // Writes the status with its times (a completion or reopening time is stamped once and never
    // cleared) and answers the changed fields, keyed as sync sends them.
    static nlohmann::ordered_json applyDialogStatusTransition(WriteContext& context, const Dialog& row,
                                                              const QString& status, qint64 now);

private:
    QCoro::Task<> writePendingTypingBeforeReload();
    // Gives the prompt these tags and drops its former tags that no prompt uses any more.
    QCoro::Task<> replaceDialogTags(QString dialogId, QStringList tagNames);

    ConversationEditorService& editor_;
};

} // namespace quillory
