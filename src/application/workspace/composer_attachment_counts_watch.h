#pragma once

#include "application/workspace/composer_attachment_counts.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {

class AttachmentRepository;
class ConversationEditorService;
template <class T> class QueryWatch;

// Keeps the open prompt's attachment counts current: it watches the attachments of whichever
// prompt the editor has open, and moves its watch when another prompt opens.
class ComposerAttachmentCountsWatch final : public QObject {
    Q_OBJECT

public:
    ComposerAttachmentCountsWatch(AttachmentRepository& attachments, ConversationEditorService& editor,
                                  QObject* parent = nullptr);
    ~ComposerAttachmentCountsWatch() override;

    const ComposerAttachmentCounts& counts() const { return counts_; }

signals:
    void changed();

private:
    void followOpenPrompt();
    void publish(const ComposerAttachmentCounts& counts);

    AttachmentRepository& attachments_;
    ConversationEditorService& editor_;
    std::optional<QString> watchedDialogId_;
    std::unique_ptr<QueryWatch<std::vector<Attachment>>> watch_;
    ComposerAttachmentCounts counts_;
};

} // namespace quillory
