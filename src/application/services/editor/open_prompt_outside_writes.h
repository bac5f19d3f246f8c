#pragma once

#include "application/services/editor/background_work_tracker.h"
#include "application/services/editor/prompt_ticket.h"
#include "infrastructure/repositories/draft_text_match.h"

#include <QObject>
#include <QString>

#include <functional>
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
// server's version taking a prompt's place after a conflict. The database worker judges the row
// after every write to the prompts against the text the editor knows it to hold
// (KnownStoredDraft), so a long prompt's text is read on the GUI thread only once it really was
// written elsewhere, never for the editor's own autosaves or another prompt's change. Once the
// row holds another text than the editor wrote or loaded, the prompt opens again as it is now
// stored, so that the composer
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
    std::function<KnownDraftText()> knownText() const;
    void onJudged(const DraftTextJudgement& judged);
    void startFollowUp(QString dialogId);
    // Follows up until no verdict arrived while it ran.
    QCoro::Task<> followUps(PromptTicket ticket);
    QCoro::Task<> followUp(PromptTicket ticket);

    DialogRepository& dialogs_;
    ConversationRepository& conversations_;
    PromptSession& session_;
    const PromptLoader& loader_;
    EditorNavigation& navigation_;
    BackgroundWorkTracker& tracker_;
    BackgroundWorkTracker::FailureHandler onFailure_;
    std::unique_ptr<QueryWatch<DraftTextJudgement>> watch_;
    QString followedId_;
    // One follow-up runs at a time: two in flight could adopt their readings out of order, the
    // later adoption refused as stale, leaving the composer on the older text. A verdict that
    // arrives meanwhile has the running one judge the row once more.
    bool followingUp_ = false;
    bool followUpAgain_ = false;
    bool disposed_ = false;
};

} // namespace quillory
