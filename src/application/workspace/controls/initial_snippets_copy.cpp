/*
 * Tracks whether there are initial snippets to copy and puts their composed text on the clipboard
 * on request. Availability arrives through a watch that lives from start() to stop(), while copy()
 * loads the composition afresh and does not consult isAvailable_.
 */
#include "application/workspace/controls/initial_snippets_copy.h"

#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_prompt_operations.h"
#include "application/services/editor/initial_snippet_composition.h"
#include "application/services/prompt_copy/plain_text_clipboard.h"
#include "core/utils/app_logger.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/query_watch.h"

namespace quillory {

InitialSnippetsCopy::InitialSnippetsCopy(ConversationEditorService& editor, PlainTextClipboard& clipboard,
                                         QObject* parent)
    : QObject(parent)
    , editor_(editor)
    , clipboard_(clipboard)
{
}

InitialSnippetsCopy::~InitialSnippetsCopy() = default;

void InitialSnippetsCopy::start()
{
    // A second start() keeps the running watch, so calling it repeatedly is harmless.
    if (watch_) {
        return;
    }
    watch_ = editor_.prompts().watchHasInitialSnippets([this](bool available) {
        // The signal is sent only when the value flips, so repeated equal results stay silent.
        if (available != isAvailable_) {
            isAvailable_ = available;
            emit availabilityChanged();
        }
    });
}

void InitialSnippetsCopy::stop()
{
    // isAvailable_ keeps its last value, and a later start() signals only a difference from it.
    watch_.reset();
}

QCoro::Task<std::optional<PromptCopyMessage>> InitialSnippetsCopy::copy()
{
    // Loading stands outside the try block, so its exception reaches the awaiting caller, whereas
    // a clipboard failure becomes a message.
    QCoro::Task<InitialSnippetComposition> loading = editor_.loadInitialSnippetComposition();
    const InitialSnippetComposition composition = co_await std::move(loading);
    // Nothing to copy gives no message and leaves the clipboard untouched.
    if (composition.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        clipboard_.setText(composition.copyText());
    } catch (...) {
        AppLogger::instance().warning(QStringLiteral("Copying the initial snippets failed"),
                                      QStringLiteral("workspace"), LogDetails::object(),
                                      exceptionText(std::current_exception()));
        co_return PromptCopyMessage::copyFailed();
    }
    co_return PromptCopyMessage{kCopied, PromptCopyMessage::Tone::success};
}

} // namespace quillory
