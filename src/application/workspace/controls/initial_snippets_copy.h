#pragma once

#include "application/services/prompt_copy/prompt_copy_message.h"
#include "domain/records/snippets_table.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillory {

class ConversationEditorService;
class PlainTextClipboard;
template <class T> class QueryWatch;

// The quick action "Copy initial snippets": whether any snippet is marked for new prompts (the
// action is offered only then), and the copy of those snippets' texts to the clipboard.
class InitialSnippetsCopy final : public QObject {
    Q_OBJECT

public:
    InitialSnippetsCopy(ConversationEditorService& editor, PlainTextClipboard& clipboard, QObject* parent = nullptr);
    ~InitialSnippetsCopy() override;

    // Follows the marked snippets until stop().
    void start();
    void stop();
    // False until the first answer.
    bool isAvailable() const { return isAvailable_; }

    // Puts the marked snippets' meaningful texts, in include order, on the clipboard, one per
    // line, and answers "Initial snippets copied."; a clipboard that refuses answers the copy
    // failure. With nothing to copy nothing happens and there is no message. Any other failure
    // (reading the snippets) is thrown.
    QCoro::Task<std::optional<PromptCopyMessage>> copy();

    static inline const QString kCopied = QStringLiteral("Initial snippets copied.");

signals:
    void availabilityChanged();

private:
    ConversationEditorService& editor_;
    PlainTextClipboard& clipboard_;
    std::unique_ptr<QueryWatch<std::vector<Snippet>>> watch_;
    bool isAvailable_ = false;
};

} // namespace quillory
