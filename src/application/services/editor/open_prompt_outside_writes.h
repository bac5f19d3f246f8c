#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "application/services/editor/prompt_ticket.h"
#include "domain/records/dialogs_table.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillory {

class ConversationRepository;
class DialogRepository;
class EditorNavigation;
class PromptLoader;
class PromptSession;
template <class T> class QueryWatch;

// Follows the open prompt's row for writes this editor did not make: a pulled change, or the
// server's version taking a prompt's place after a conflict. Once the row holds another text than
// the editor wrote or loaded, the prompt opens again as it is now stored, so that the composer
// shows the stored text (what it held stays one undo step back) and the next keystroke edits that
// rather than writing over it; the autosave itself writes nothing over such a row
// (EditorAutosaveWriter). A row that went (a delete made elsewhere) closes the prompt the way a
// delete here does: its task opens again, or the latest task when that went too.
class OpenPromptOutsideWrites final : public QObject {
public:
    // Work it starts runs on `tracker`; its failures go to `onFailure`.
    OpenPromptOutsideWrites(DialogRepository& dialogs, ConversationRepository& conversations, PromptSession& session,
                            const PromptLoader& loader, EditorNavigation& navigation, BackgroundWorkTracker& tracker,
                            BackgroundWorkTracker::FailureHandler onFailure, QObject* parent = nullptr);
    ~OpenPromptOutsideWrites() override;

    // Stops following; nothing starts afterwards.
    void dispose();

private:
    void follow(const QString& dialogId);
    void onStoredRow(const std::optional<Dialog>& row);
    void startFollowUp(QString dialogId);
    QCoro::Task<> followUp(PromptTicket ticket);

    DialogRepository& dialogs_;
    ConversationRepository& conversations_;
    PromptSession& session_;
    const PromptLoader& loader_;
    EditorNavigation& navigation_;
    BackgroundWorkTracker& tracker_;
    BackgroundWorkTracker::FailureHandler onFailure_;
    std::unique_ptr<QueryWatch<std::optional<Dialog>>> watch_;
    QString followedId_;
    bool disposed_ = false;
};

} // namespace quillory
