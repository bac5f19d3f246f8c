#pragma once

#include <QString>

namespace quillory {

class AppDatabase;
class AppLifecycleObserver;
class AttachmentRepository;
class AttachmentStorageService;
class Clock;
class ConversationRepository;
class DialogRepository;
class DialogVersionRepository;
class ForegroundAutoSyncDispatcher;
class IdGenerator;
class LocalDeletePurgeService;
class ProjectRepository;
class SearchRepository;
class SnippetRepository;
class TagRepository;
class TimerFactory;
class UnsavedTextStore;

// What the editor is built from; all owned by the workspace scope and outliving the editor.
struct ConversationEditorCollaborators {
    AppDatabase& database;
    ProjectRepository& projects;
    ConversationRepository& conversations;
    DialogRepository& dialogs;
    DialogVersionRepository& versions;
    TagRepository& tags;
    SnippetRepository& snippets;
    AttachmentRepository& attachments;
    SearchRepository& search;
    AttachmentStorageService& attachmentStorage;
    LocalDeletePurgeService& deletePurge;
    IdGenerator& ids;
    // Woken when the application returns to the foreground or has written its state at a
    // lifecycle boundary.
    ForegroundAutoSyncDispatcher& autoSyncDispatcher;
    AppLifecycleObserver& lifecycle;
    TimerFactory& timers;
    const Clock& clock;
    // The build's sync push address (QUILLORY_SYNC_PUSH_URL). Empty, or with the disabled
    // dispatcher, autosaves record no prompt mutations for sync; the search index is kept all
    // the same.
    QString syncPushAddress;
    // Where text that the library cannot take is kept for the next start (or for the workspace
    // over a library written back); none keeps nothing.
    const UnsavedTextStore* unsavedText = nullptr;
};

} // namespace quillory
