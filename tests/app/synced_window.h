#pragma once

#include "app/running_app.h"

#include <QString>

namespace quillory {

class ComposerTextEditor;
class ConversationEditorService;
class PromptSession;
class StorageScope;
class WorkspaceScopedApp;

namespace testing {

class LoopbackSyncServer;

// One library of an account of the loopback service in the program's own window, with its own
// session keys, driven as its user would: the task list, the composer and "Sync now".
class SyncedWindow {
public:
    SyncedWindow(LoopbackSyncServer& server, const QString& keyNamespace);

    StorageScope& storage();
    ConversationEditorService& editor();
    const PromptSession& session();

    void signIn(const QString& email, const QString& password);
    // Presses "Sync now" and waits until the run has ended and said how it went.
    bool syncNow();
    // Clicks the task's tile in the task list and waits until its prompt is in the composer.
    bool openTask(const QString& conversationId);
    ComposerTextEditor* composer();
    // Types at the end of the composer and waits until the autosave has written it and the
    // checkpoint has recorded it for sync.
    bool typeAtEnd(const QString& keys);
    // The first column of the first row of `sql` with `id` bound, read through the library's own
    // connection; empty when there is none.
    QString text(const QString& sql, const QString& id);

    RunningApp running;
    WorkspaceScopedApp* workspace = nullptr;
};

} // namespace testing
} // namespace quillory
