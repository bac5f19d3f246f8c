#pragma once

#include "application/workspace/workspace_work.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace quillory {

class AppLifecycleObserver;
class ConversationEditorService;
class PlainTextClipboard;
class PromptClipboardBundleChannel;
class PromptClipboardService;
class ForegroundAutoSyncDispatcher;
class ManualSyncService;
class PendingMutationRepository;
class StorageScope;
class SyncConflictService;
class UnsavedTextStore;
class WorkspaceAttachmentServices;
class WorkspaceSearchService;
struct WorkspaceRepositories;

// The services of one open library, built on the storage scope once its database has opened, in
// dependency order, and destroyed in reverse: the content repositories, the outbox, the auto-sync
// dispatcher, the lifecycle observer, the editor service, "Sync now", the search service and the
// sync conflict service. The views of the workspace hold it.
//
// The editor writes what it holds only when awaited, so whoever owns the scope awaits shutdown()
// before it goes: when the window closes, when local data is reloaded and at application quit.
class WorkspaceScope {
public:
    struct Options {
        // The build's sync push address. Empty while the build has no sync, so autosaves record
        // no prompt mutations for it (the search index is kept all the same).
        QString syncPushAddress;
        // Stand-ins kept by the caller (tests and benchmarks drive their own); none gives the
        // scope's own: the application's lifecycle, and the dispatcher that pushes the outbox a
        // few seconds after edits (the inert one without a sync push address).
        AppLifecycleObserver* lifecycle = nullptr;
        ForegroundAutoSyncDispatcher* autoSyncDispatcher = nullptr;
        // None gives the one that runs the storage scope's orchestrator.
        ManualSyncService* manualSync = nullptr;
        // The clipboard a prompt copy uses; none gives the system's, without a bundle channel.
        PromptClipboardBundleChannel* clipboardBundleChannel = nullptr;
        PlainTextClipboard* plainTextClipboard = nullptr;
    };

    // With the scope's own lifecycle observer and dispatcher, and no sync push address.
    explicit WorkspaceScope(StorageScope& storage);
    WorkspaceScope(StorageScope& storage, Options options);
    ~WorkspaceScope();
    WorkspaceScope(const WorkspaceScope&) = delete;
    WorkspaceScope& operator=(const WorkspaceScope&) = delete;

    StorageScope& storage() { return storage_; }
    WorkspaceRepositories& repositories() { return *repositories_; }
    ForegroundAutoSyncDispatcher& autoSyncDispatcher() { return autoSyncDispatcher_; }
    AppLifecycleObserver& lifecycle() { return lifecycle_; }
    ConversationEditorService& editor() { return *editor_; }
    WorkspaceSearchService& search() { return *search_; }
    // What "Sync now" runs; its outcome also reaches the storage scope's resolution state. Made at
    // the first look-up, which brings the account session into being.
    ManualSyncService& manualSync();
    PendingMutationRepository& pendingMutations() { return *pendingMutations_; }
    // The staged conflicts as the sync alerts page and the drawer's entry see them.
    SyncConflictService& syncConflicts() { return *syncConflicts_; }
    // Keeps the Codex Web copy cycle of every prompt for the scope's life.
    PromptClipboardService& promptClipboard() { return *promptClipboard_; }
    // The clipboard's plain text, for copies that are not prompts.
    PlainTextClipboard& plainTextClipboard() { return plainTextClipboard_; }
    // Opening, preview, download, thumbnails and import of attachments, and the link opener.
    WorkspaceAttachmentServices& attachments() { return *attachments_; }

    // The work of the workspace's views and controllers that nobody awaits (a click's write, a
    // dialog's flow). Whoever closes the workspace waits for it while the views still stand, so no
    // such work resumes into a view or a service that is gone.
    WorkspaceWork& work() { return work_; }
    // Starts work on the scope's services that nobody awaits (a view's first load), counted with
    // work(). A failure is reported to the guarded zone; shutdown() waits for the work before the
    // editor stops.
    void start(std::function<QCoro::Task<>()> work);
    // Waits for the started work and a running search, then has the editor write what it holds and finish its own
    // running work. Never fails; later calls complete at once.
    QCoro::Task<> shutdown();
    bool isShutDown() const { return isShutDown_; }

private:
    std::unique_ptr<ForegroundAutoSyncDispatcher> buildAutoSyncDispatcher(const QString& syncPushAddress);

    StorageScope& storage_;
    std::unique_ptr<WorkspaceRepositories> repositories_;
    std::unique_ptr<UnsavedTextStore> unsavedText_;
    std::unique_ptr<PendingMutationRepository> pendingMutations_;
    std::unique_ptr<ForegroundAutoSyncDispatcher> ownAutoSyncDispatcher_;
    ForegroundAutoSyncDispatcher& autoSyncDispatcher_;
    std::unique_ptr<AppLifecycleObserver> ownLifecycle_;
    AppLifecycleObserver& lifecycle_;
    std::unique_ptr<ConversationEditorService> editor_;
    std::unique_ptr<ManualSyncService> ownManualSync_;
    ManualSyncService* manualSync_;
    std::unique_ptr<WorkspaceSearchService> search_;
    std::unique_ptr<SyncConflictService> syncConflicts_;
    std::unique_ptr<PromptClipboardBundleChannel> ownClipboardBundleChannel_;
    std::unique_ptr<PlainTextClipboard> ownPlainTextClipboard_;
    PlainTextClipboard& plainTextClipboard_;
    std::unique_ptr<PromptClipboardService> promptClipboard_;
    std::unique_ptr<WorkspaceAttachmentServices> attachments_;
    WorkspaceWork work_;
    bool isShutDown_ = false;
};

} // namespace quillory
