#pragma once

namespace quillory {

class AppDatabase;
class AttachmentRepository;
class PlainTextClipboard;
class PromptClipboardService;

// Where the workspace copies to, as the workspace scope provides it: prompts go to their AI-tool
// targets with their stored attachments (read through the database), other text (the initial
// snippets) goes to the clipboard as plain text. The screen's controller composes its copy actions
// from it.
struct WorkspaceClipboards {
    PromptClipboardService& prompts;
    PlainTextClipboard& plainText;
    AppDatabase& database;
    AttachmentRepository& attachments;
};

} // namespace quillory
