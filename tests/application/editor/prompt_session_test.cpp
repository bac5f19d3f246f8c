/*
 * Drives a prompt session directly, on a manual clock and with rows built in memory. One test
 * opens a prompt twice and offers guarded updates first the ticket of the earlier opening, then
 * the current one. The other follows the typed signal from a session with no prompt, through a
 * fresh draft, to a disposed session.
 */
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/prompt_session.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quillory::testing {
namespace {

Dialog storedRow(const QString& id, const QString& conversationId, const QString& text)
{
    Dialog row;
    row.id = id;
    row.conversationId = conversationId;
    row.status = QStringLiteral("OPEN");
    row.draftText = text;
    row.sortOrder = 1;
    return row;
}

// The baseline is the row's own text, so after an opening baselineText() tells which text was
// opened last.
LoadedPrompt loaded(const QString& id, const QString& text)
{
    return LoadedPrompt{.row = storedRow(id, QStringLiteral("task"), text), .baselineText = text};
}

// Members are built in declaration order, so clock_ has to stay above the session that is
// constructed with it.
class PromptSessionTest : public ::testing::Test {
protected:
    ManualClock clock_;
    PromptSession session_{clock_};
};

// Work that awaited something must not write its outcome into the prompt opened meanwhile, even
// when that is the same prompt opened again: each guarded update refuses a ticket of an earlier
// opening and leaves the open prompt's state as it was.
TEST_F(PromptSessionTest, AStaleTicketChangesNothing)
{
    struct Case {
        const char* name;
        // Returns the session's own answer: true when the ticket was accepted, false when it was
        // refused.
        std::function<bool(PromptSession&, const PromptTicket&)> update;
    };
    // The values differ from what the second opening leaves, such as a count of 5 against 0 or the
    // text "late" against "again", so that an update that slipped through would show.
    const std::vector<Case> cases = {
        {"tags", [](PromptSession& s, const PromptTicket& t) { return s.setTags(t, {QStringLiteral("late")}); }},
        {"attachments", [](PromptSession& s, const PromptTicket& t) { return s.addAttachments(t, 2); }},
        {"attachment count", [](PromptSession& s, const PromptTicket& t) { return s.setAttachmentCount(t, 5); }},
        {"version saved",
         [](PromptSession& s, const PromptTicket& t) { return s.markVersionSaved(t, QStringLiteral("late"), 4); }},
        {"dropped", [](PromptSession& s, const PromptTicket& t) { return s.markDropped(t); }},
        {"written", [](PromptSession& s, const PromptTicket& t) { return s.markWritten(t, 7, false); }},
        {"stored row",
         [](PromptSession& s, const PromptTicket& t) {
             // Same id as the open prompt, but another conversation and an empty text.
             return s.adoptStoredRow(t, storedRow(QStringLiteral("p1"), QStringLiteral("elsewhere"), QString()));
         }},
        {"reopened",
         [](PromptSession& s, const PromptTicket& t) {
             return s.reopen(t, loaded(QStringLiteral("p1"), QStringLiteral("late")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, and the accepted update at the end of each changes it, so
        // every case opens the prompt anew.
        session_.open(loaded(QStringLiteral("p1"), QStringLiteral("first")));
        const PromptTicket stale = *session_.ticket();
        // The id stays p1, so only the new opening can make the ticket stale.
        session_.open(loaded(QStringLiteral("p1"), QStringLiteral("again")));
        // Copies, not references, because the update under test works on the same session.
        const EditorContext before = *session_.context();
        const PersistedDialogState stored = *session_.persistedState();

        EXPECT_FALSE(c.update(session_, stale));

        EXPECT_EQ(session_.context()->isPersisted, before.isPersisted);
        EXPECT_EQ(session_.context()->originalVersionNumber, before.originalVersionNumber);
        EXPECT_EQ(session_.persistedState(), std::optional<PersistedDialogState>(stored));
        EXPECT_TRUE(session_.currentTagNames().isEmpty());
        EXPECT_EQ(session_.currentAttachmentCount(), 0);
        EXPECT_EQ(session_.baselineText(), QStringLiteral("again"));

        // The same update now passes with the current ticket, which shows that the refusal above
        // came from the ticket and not from the values.
        const PromptTicket current = *session_.ticket();
        EXPECT_TRUE(c.update(session_, current));
    }
}

// Typing is what the autosave and the index refresh follow; a value put in by opening a prompt
// or by undo bookkeeping of a selection alone is not typing.
TEST_F(PromptSessionTest, OnlyEditsOfTheOpenPromptAreReportedAsTyping)
{
    QSignalSpy typed(&session_, &PromptSession::typed);
    session_.composer().setValue(TextEditingValue::withCaret(QStringLiteral("no prompt open"), 3));
    EXPECT_EQ(typed.count(), 0);

    // Opening a draft puts a value into the composer too, yet it counts neither as typing nor as
    // unwritten text.
    session_.openFreshDraft(QStringLiteral("task"), QStringLiteral("draft"), TextEditingValue::withCaret(QString(), 0));
    EXPECT_EQ(typed.count(), 0);
    EXPECT_FALSE(session_.hasUnwrittenText());

    session_.composer().setValue(TextEditingValue::withCaret(QStringLiteral("hello"), 5));
    ASSERT_EQ(typed.count(), 1);
    // The signal's first argument is the id of the prompt typed in, not the text.
    EXPECT_EQ(typed.front().front().toString(), QStringLiteral("draft"));
    EXPECT_TRUE(session_.hasUnwrittenText());
    EXPECT_TRUE(session_.context()->hasUnsavedChanges);

    // The caret goes from 5 to 2 while the text stays "hello", so the count stays at 1.
    session_.composer().moveCaretTo(2);
    EXPECT_EQ(typed.count(), 1);

    session_.dispose();
    session_.composer().setValue(TextEditingValue::withCaret(QStringLiteral("after dispose"), 3));
    EXPECT_EQ(typed.count(), 1);
}

} // namespace
} // namespace quillory::testing
