/*
 * Assembles the services of an open library and controls how they start and stop. The constructor
 * takes each replaceable service from the options or makes its own, then passes references down
 * the chain from repositories and dispatcher to the editor, and from the editor to conflicts and
 * attachments. Unawaited work enters through start() and is collected in work_, which shutdown()
 * drains before it stops the search and then the editor. The owner must let shutdown() complete
 * before destroying the scope, because the destructor only frees the members.
 */
#include "app/workspace_scope.h"

#include "app/storage_scope.h"
#include "app/workspace_attachment_services.h"
#include "app/workspace_repositories.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/lifecycle/qt_app_lifecycle_observer.h"
#include "application/services/prompt_copy/prompt_attachment_files.h"
#include "application/services/prompt_copy/prompt_clipboard_service.h"
#include "application/services/search/workspace_search_service.h"
#include "application/services/sync/disabled_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/local_foreground_auto_sync_dispatcher.h"
#include "application/services/sync/manual_sync_service.h"
#include "application/services/sync/sync_conflict_service.h"
#include "core/utils/unhandled_error_zone.h"
#include "infrastructure/repositories/sync/pending_mutation_repository.h"
#include "infrastructure/storage/unsaved_text_store.h"
#include "presentation/platform/qt_plain_text_clipboard.h"
#include "presentation/platform/unavailable_prompt_clipboard_bundle_channel.h"

namespace quillory {
namespace {

// Returns null when the caller supplied the service, leaving the arguments unused; otherwise it
// builds Own from them. The owning member is therefore filled exactly when no service was given,
// and the reference member initialized after it may dereference the owner only in that case.
template <class Service, class Own, class... Args>
std::unique_ptr<Service> ownUnlessGiven(Service* given, Args&&... args)
{
    if (given != nullptr) {
        return nullptr;
    }
    return std::make_unique<Own>(std::forward<Args>(args)...);
}

} // namespace

// Called from the constructor's initializer list, so it may read only members declared before
// ownAutoSyncDispatcher_: storage_ and pendingMutations_. An address of spaces alone counts as
// empty and gives the disabled dispatcher.
std::unique_ptr<ForegroundAutoSyncDispatcher> WorkspaceScope::buildAutoSyncDispatcher(const QString& syncPushAddress)
{
    // Without a push address nothing would be pushed, and the editor records no mutations for it.
    if (syncPushAddress.trimmed().isEmpty()) {
        return std::make_unique<DisabledForegroundAutoSyncDispatcher>();
    }
    return std::make_unique<LocalForegroundAutoSyncDispatcher>(*pendingMutations_, storage_.syncOrchestrator(),
                                                               storage_.syncResolution(), storage_.clock(),
                                                               storage_.timers());
}

WorkspaceScope::WorkspaceScope(StorageScope& storage)
    : WorkspaceScope(storage, Options{})
{
}

// Members are initialized in the order the header declares them, and several initializers
// dereference earlier ones, so moving a declaration can make one read a member that does not exist
// yet. The dispatcher does not go through ownUnlessGiven because its concrete class depends on the
// push address. Services given in the options are kept by reference or pointer and not owned, so
// the caller must keep them alive longer than the scope. A null manualSync_ is allowed here and is
// filled on the first call of manualSync().
WorkspaceScope::WorkspaceScope(StorageScope& storage, Options options)
    : storage_(storage)
    , repositories_(std::make_unique<WorkspaceRepositories>(storage.database(), storage.idGenerator(), storage.clock()))
    , unsavedText_(
          std::make_unique<UnsavedTextStore>(UnsavedTextStore::defaultFilePathFor(storage.layout().appRootPath())))
    , pendingMutations_(std::make_unique<PendingMutationRepository>(storage.database(), storage.clock()))
    , ownAutoSyncDispatcher_(options.autoSyncDispatcher != nullptr ? nullptr
                                                                   : buildAutoSyncDispatcher(options.syncPushAddress))
    , autoSyncDispatcher_(options.autoSyncDispatcher != nullptr ? *options.autoSyncDispatcher : *ownAutoSyncDispatcher_)
    , ownLifecycle_(ownUnlessGiven<AppLifecycleObserver, QtAppLifecycleObserver>(options.lifecycle, *qGuiApp))
    , lifecycle_(options.lifecycle != nullptr ? *options.lifecycle : *ownLifecycle_)
    , editor_(std::make_unique<ConversationEditorService>(ConversationEditorCollaborators{
          .database = storage.database(),
          .projects = repositories_->projects,
          .conversations = repositories_->conversations,
          .dialogs = repositories_->dialogs,
          .versions = repositories_->versions,
          .tags = repositories_->tags,
          .snippets = repositories_->snippets,
          .attachments = repositories_->attachments,
          .search = repositories_->search,
          .attachmentStorage = storage.attachmentStorage(),
          .deletePurge = storage.deletePurge(),
          .ids = storage.idGenerator(),
          .autoSyncDispatcher = autoSyncDispatcher_,
          .lifecycle = lifecycle_,
          .timers = storage.timers(),
          .clock = storage.clock(),
          .syncPushAddress = options.syncPushAddress,
          .unsavedText = unsavedText_.get(),
      }))
    , manualSync_(options.manualSync)
    , search_(std::make_unique<WorkspaceSearchService>(repositories_->search, storage.timers()))
    , syncConflicts_(std::make_unique<SyncConflictService>(*editor_, repositories_->conversations, storage.database(),
                                                           repositories_->dialogs, storage.clock()))
    , ownClipboardBundleChannel_(ownUnlessGiven<PromptClipboardBundleChannel, UnavailablePromptClipboardBundleChannel>(
          options.clipboardBundleChannel))
    , ownPlainTextClipboard_(ownUnlessGiven<PlainTextClipboard, QtPlainTextClipboard>(options.plainTextClipboard))
    , plainTextClipboard_(options.plainTextClipboard != nullptr ? *options.plainTextClipboard : *ownPlainTextClipboard_)
    , promptClipboard_(std::make_unique<PromptClipboardService>(
          buildDefaultPromptClipboardCopies(std::make_shared<PromptAttachmentFiles>(storage.layout())),
          options.clipboardBundleChannel != nullptr ? *options.clipboardBundleChannel : *ownClipboardBundleChannel_,
          plainTextClipboard_))
    , attachments_(std::make_unique<WorkspaceAttachmentServices>(storage.layout(), *editor_))
{
}

// Members go in reverse order: the editor before the observer, the dispatcher and the repositories
// it uses.
WorkspaceScope::~WorkspaceScope() = default;

ManualSyncService& WorkspaceScope::manualSync()
{
    if (manualSync_ == nullptr) {
        // The lambda holds a bare pointer to the repository, which is valid because
        // pendingMutations_ is declared before ownManualSync_ and so is destroyed after it. Later
        // calls find manualSync_ set and return the same object.
        ownManualSync_ = std::make_unique<LocalManualSyncService>(
            storage_.syncOrchestrator(), storage_.syncResolution(),
            [pending = pendingMutations_.get()] { return pending->countFailedMutations(); });
        manualSync_ = ownManualSync_.get();
    }
    return *manualSync_;
}

// The function object dies when start() returns, while the task may still be suspended. Pass a
// lambda that returns the task of a member coroutine, as the callers here do; a lambda that is
// itself a coroutine would lose its captures at that point.
void WorkspaceScope::start(std::function<QCoro::Task<>()> work)
{
    QCoro::Task<> started;
    try {
        // This catches only what the call itself throws, before there is a task to hand over. An
        // exception raised inside a coroutine is stored in its task and travels with it to work_.
        started = work();
    } catch (...) {
        UnhandledErrorZone::report(std::current_exception());
        return;
    }
    work_.start(std::move(started));
}

QCoro::Task<> WorkspaceScope::shutdown()
{
    // Started work comes first because it may still use the search and the editor; the editor goes
    // last, when neither can bring it anything more.
    QCoro::Task<> started = work_.waitUntilIdle();
    co_await std::move(started);
    QCoro::Task<> search = search_->waitUntilIdle();
    co_await std::move(search);
    QCoro::Task<> editor = editor_->shutdown();
    co_await std::move(editor);
    // A dispatcher given by the caller is left alone, since ownAutoSyncDispatcher_ is then null.
    // The editor holds a reference to the dispatcher, so disposal waits until the editor has
    // finished. Nothing suspends between this test and setting the flag, so two overlapping calls
    // still dispose it once.
    if (!isShutDown_ && ownAutoSyncDispatcher_) {
        ownAutoSyncDispatcher_->dispose();
    }
    isShutDown_ = true;
}

} // namespace quillory
