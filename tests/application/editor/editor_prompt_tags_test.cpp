/*
 * Runs the editor's tag operations on a fresh library and checks the result in the session, in the
 * database and by the changed signal. A test makes a task, opens a prompt or an unsaved draft in
 * it, and then sets or removes tags by name. The operations are coroutines, so a test decides
 * whether one finishes before the next step or overlaps it.
 */
#include "editor_service_fixture.h"

#include <QSignalSpy>

namespace quillory::testing {
namespace {

using PromptTagsTest = EditorServiceTest;

TEST_F(PromptTagsTest, BlankNamesOnAnUnsavedDraftCreateNoRowButOneNameDoes)
{
    struct Case {
        const char* name;
        QStringList names;
        bool createsRow;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"blank names", {QStringLiteral("  "), QString()}, false, {}},
        {"one name",
         {QStringLiteral("  Needs   review "), QStringLiteral(" ")},
         true,
         {QStringLiteral("Needs review")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a task of its own, so the row made for one cannot count for another.
        const QString task = createTask();
        runToCompletion(editor().selectConversation(ConversationId(task)));
        // Attached after the selection, so that signals from opening the task are not counted.
        QSignalSpy notified(&editor(), &ConversationEditorService::changed);

        runToCompletion(editor().prompts().replaceCurrentTags(c.names));

        EXPECT_EQ(prompt(openDialogId()).has_value(), c.createsRow);
        EXPECT_EQ(editor().session().currentTagNames(), c.expected);
        EXPECT_EQ(editor().session().context()->isPersisted, c.createsRow);
        // One signal comes in both cases, even when blank names leave the draft without a row.
        EXPECT_EQ(notified.count(), 1);
    }
}

// Giving a new draft its row (here for a tag) writes the text typed so far; a keystroke that
// arrives while that write is under way is still autosaved afterwards.
TEST_F(PromptTagsTest, TypingDuringTheRowsCreationIsStillAutosaved)
{
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    type(QStringLiteral("first words"));

    // A QCoro task starts running when called, so the row's creation is under way when the next
    // line types.
    QCoro::Task<> tagging = editor().prompts().replaceCurrentTags({QStringLiteral("draft")});
    type(QStringLiteral("first words and more"));
    runToCompletion(std::move(tagging));
    advance(ConversationEditorService::kAutosaveDelayMs);

    EXPECT_EQ(prompt(openDialogId())->draftText, QStringLiteral("first words and more"));
}

// A tag no prompt uses any more is removed with the last link to it; tags record nothing for sync.
TEST_F(PromptTagsTest, RemovingATagPrunesItOnceNoPromptUsesIt)
{
    const QString task = createTask();
    const QString stored = insertPrompt(task, QStringLiteral("text"));
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(stored)));
    runToCompletion(editor().prompts().replaceCurrentTags({QStringLiteral("alpha"), QStringLiteral("beta")}));
    // Placed after the tags are set, so the mutation check at the end concerns the removals.
    library_.markSynced(QStringLiteral("dialog"), stored);
    QSignalSpy notified(&editor(), &ConversationEditorService::changed);

    // A name the prompt does not carry and a blank name both end without a signal.
    runToCompletion(editor().prompts().removeTagFromDialog(DialogId(stored), QStringLiteral("  missing ")));
    runToCompletion(editor().prompts().removeTagFromDialog(DialogId(stored), QStringLiteral(" ")));
    EXPECT_EQ(notified.count(), 0);

    // The padded name still finds the tag stored as "alpha".
    runToCompletion(editor().prompts().removeTagFromDialog(DialogId(stored), QStringLiteral(" alpha  ")));

    EXPECT_EQ(editor().session().currentTagNames(), QStringList{QStringLiteral("beta")});
    // Two tags were stored; alpha's row went with its only link, and beta's remains.
    EXPECT_EQ(library_.scalar(QStringLiteral("SELECT COUNT(*) FROM tags")), 1);
    EXPECT_TRUE(library_.mutationsFor(stored).empty());
    EXPECT_EQ(notified.count(), 1);
}

} // namespace
} // namespace quillory::testing
