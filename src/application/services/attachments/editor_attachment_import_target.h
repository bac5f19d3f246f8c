/*
 * Adapts the conversation editor to the interface that the import flow attaches files through,
 * with the editor only forward-declared here.
 */
#pragma once

#include "application/services/attachments/attachment_import_target.h"

namespace quillory {

class ConversationEditorService;

// Imports into the prompt open in the editor.
class EditorAttachmentImportTarget final : public AttachmentImportTarget {
public:
    explicit EditorAttachmentImportTarget(ConversationEditorService& editor);

    QString activeDialogId() const override;
    QCoro::Task<> ensureActiveDialogExists() override;
    QCoro::Task<> attachSources(std::vector<AttachmentImportSource> sources) override;
    QCoro::Task<> attachPaths(QStringList paths) override;

private:
    // Not owned; the editor has to outlive this object.
    ConversationEditorService& editor_;
};

} // namespace quillory
