/*
 * Keeps a filtered copy of the stored snippets and passes the library's actions on. The watch
 * replaces all_ with each list it delivers and setFilter() replaces the query; both end in
 * refilter(), which rebuilds visible_. The actions leave both lists alone, so a save or delete
 * reaches them only through the watch.
 */
#include "application/workspace/snippet_library_controller.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "core/quillory_error.h"
#include "core/utils/text_normalizer.h"
#include "infrastructure/database/query_watch.h"
#include "infrastructure/repositories/snippet_repository.h"

namespace quillory {

SnippetLibraryController::SnippetLibraryController(SnippetRepository& snippets, ConversationEditorService& editor,
                                                   QObject* parent)
    : QObject(parent)
    , snippets_(snippets)
    , editor_(editor)
{
    watch_ = snippets_.watchSnippets([this](const std::vector<Snippet>& rows) {
        all_ = rows;
        refilter();
    });
}

// Defined here because the header only forward-declares QueryWatch, and the unique_ptr needs the
// complete type to delete it.
SnippetLibraryController::~SnippetLibraryController() = default;

void SnippetLibraryController::setFilter(const QString& filter)
{
    filter_ = filter;
    refilter();
}

void SnippetLibraryController::refilter()
{
    // Replaced before the signal, so a slot that calls visibleSnippets() reads the new list.
    visible_ = filtered(all_, filter_);
    emit changed();
}

std::vector<Snippet> SnippetLibraryController::filtered(const std::vector<Snippet>& snippets, const QString& filter)
{
    const QString query = TextNormalizer::normalizeComparableText(filter);
    // Tested after normalising, so a filter that normalises to nothing also keeps every snippet.
    if (query.isEmpty()) {
        return snippets;
    }
    std::vector<Snippet> kept;
    for (const Snippet& snippet : snippets) {
        if (TextNormalizer::normalizeComparableText(snippet.title).contains(query) ||
            TextNormalizer::normalizeComparableText(snippet.content).contains(query)) {
            kept.push_back(snippet);
        }
    }
    return kept;
}

QCoro::Task<> SnippetLibraryController::insert(QString snippetId)
{
    QCoro::Task<> inserting = editor_.prompts().insertSnippet(std::move(snippetId));
    co_await std::move(inserting);
}

QCoro::Task<> SnippetLibraryController::save(SnippetDraft draft)
{
    if (draft.problems().any()) {
        // Thrown inside a coroutine, so the caller meets it when awaiting the returned task, not
        // at the call itself.
        throw ArgumentError(QStringLiteral("The snippet is not complete."));
    }
    // The draft is a by-value parameter and lives in the coroutine frame, so it remains valid
    // until the awaited save has finished.
    QCoro::Task<std::optional<QString>> saving = snippets_.saveSnippet(
        draft.content, draft.id, draft.includeInNewPrompts, draft.includeOrder(), draft.title.trimmed());
    co_await std::move(saving);
}

QCoro::Task<> SnippetLibraryController::remove(QString snippetId)
{
    QCoro::Task<> deleting = snippets_.deleteSnippet(snippetId);
    co_await std::move(deleting);
}

} // namespace quillory
