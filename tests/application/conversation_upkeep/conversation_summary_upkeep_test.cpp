/*
 * Checks how a task's stored summary (preview text, prompt counts, activity times) is brought up
 * to date in a test database. Two paths run through the same service: a full recompute from the
 * stored prompts, and a light refresh from a draft handed in by an autosave. They shorten text
 * differently: the recompute keeps inner white space and cuts plainly, while the autosave
 * collapses it and ends a cut with dots. Tests arrange rows, run a path to completion and read the
 * task row back.
 */
#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"

#include "infrastructure/database/schema/table_operations.h"
#include "support/test_library_database.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::runToCompletion;

class ConversationSummaryUpkeepTest : public ::testing::Test {
protected:
    ConversationSummaryUpkeepTest() { library.insertConversation(QStringLiteral("c1")); }

    void addPrompt(const QString& id, qint64 updatedAt, const QString& draft,
                   const QString& status = QStringLiteral("OPEN"))
    {
        library.insertDialog({.id = id,
                              .conversationId = QStringLiteral("c1"),
                              .status = status,
                              .draftText = draft,
                              .updatedAt = updatedAt});
    }

    // Reads the row afresh on each call, so an earlier result stays a snapshot to compare with.
    // The optional is dereferenced unchecked, so "c1" must exist.
    Conversation task()
    {
        return *library.read<std::optional<Conversation>>([](SqliteConnection& c) {
            return TableOperations<ConversationsTable>(c).selectByKey({QStringLiteral("c1")});
        });
    }

    void recompute() { runToCompletion(service.refreshForConversation(QStringLiteral("c1"))); }

    // The draft travels as an argument and this helper does not touch the prompt's row, so the
    // previews come from the text passed in. Leaving out activityAt reports no activity.
    void autosave(const QString& dialogId, const QString& draft, std::optional<qint64> activityAt = std::nullopt)
    {
        runToCompletion(service.refreshPreviewForAutosavedDialog(QStringLiteral("c1"), activityAt, dialogId, draft));
    }

    // Declared before the service because members are built in order and the service takes its
    // database from here.
    testing::TestLibraryDatabase library;
    ConversationSummaryUpkeep service{library.database()};
};

TEST_F(ConversationSummaryUpkeepTest, TheNewestPromptAloneGivesThePreviewAndCountsSkipPromptsAwaitingDelete)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString preview;
        qint64 dialogCount;
        qint64 openDialogCount;
    };
    const QString letters200 = QString(200, QLatin1Char('a'));
    const std::vector<Case> cases = {
        {"newest prompt empty without attachments",
         [this] {
             addPrompt(QStringLiteral("old"), 10, QStringLiteral("older text"));
             // The newest prompt is blank, and the preview stays empty instead of falling back to
             // "older text". Both prompts count, and "DONE" leaves one open.
             addPrompt(QStringLiteral("new"), 20, QStringLiteral("   "), QStringLiteral("DONE"));
         },
         QString(), 2, 1},
        {"newest prompt with attachments only",
         [this] {
             addPrompt(QStringLiteral("new"), 20, QString());
             library.insertAttachment(QStringLiteral("a1"), QStringLiteral("new"), QStringLiteral("shot.png"));
         },
         QStringLiteral("shot.png"), 1, 1},
        {"inner white space kept, spaces trimmed",
         [this] { addPrompt(QStringLiteral("new"), 20, QStringLiteral("  line one\n\n  line two  ")); },
         QStringLiteral("line one\n\n  line two"), 1, 1},
        {"long draft cut without a mark", [this, letters200] { addPrompt(QStringLiteral("new"), 20, letters200); },
         QString(160, QLatin1Char('a')), 1, 1},
        {"newest prompt awaiting delete",
         [this] {
             addPrompt(QStringLiteral("kept"), 10, QStringLiteral("kept text"));
             addPrompt(QStringLiteral("going"), 20, QStringLiteral("going text"));
             // The mark takes "going" out of both the preview choice and the counts: two rows
             // exist, but the stored counts are 1 and 1.
             library.markPendingDelete(QStringLiteral("dialog"), QStringLiteral("going"));
         },
         QStringLiteral("kept text"), 1, 1},
    };
    for (const Case& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        // Cases share one database and reuse ids such as "new", so prompts and sync records go
        // first. The task row stays, which means the recompute must overwrite the summary of the
        // case before.
        library.write<int>([](WriteContext& context) {
            context.connection().execute(QStringLiteral("DELETE FROM entity_sync_meta"));
            return context.connection().execute(QStringLiteral("DELETE FROM dialogs"));
        });
        scenario.arrange();
        recompute();
        const Conversation stored = task();
        EXPECT_EQ(stored.previewText, scenario.preview);
        EXPECT_EQ(stored.dialogCount, scenario.dialogCount);
        EXPECT_EQ(stored.openDialogCount, scenario.openDialogCount);
    }
}

TEST_F(ConversationSummaryUpkeepTest, RecomputingAnUnchangedSummaryWritesNothing)
{
    addPrompt(QStringLiteral("d1"), 20, QStringLiteral("text"));
    recompute();
    const Conversation before = task();
    const qint64 changesBefore = library.totalChanges();

    recompute();
    // A task id without a row must complete quietly and write nothing either.
    runToCompletion(service.refreshForConversation(QStringLiteral("missing")));
    EXPECT_EQ(library.totalChanges(), changesBefore);
    EXPECT_EQ(task(), before);
}

TEST_F(ConversationSummaryUpkeepTest, AnAutosaveCollapsesAndMarksItsCutAndMovesActivityOnlyWhenGiven)
{
    addPrompt(QStringLiteral("d1"), 20, QString());
    library.insertAttachment(QStringLiteral("a1"), QStringLiteral("d1"), QStringLiteral("notes.txt"));
    const Conversation initial = task();

    // 157 letters and three dots make 160 units, the same length the recompute cuts to.
    autosave(QStringLiteral("d1"), QString(200, QLatin1Char('b')));
    EXPECT_EQ(task().previewText, QString(157, QLatin1Char('b')) + QStringLiteral("..."));
    EXPECT_EQ(task().updatedAt, initial.updatedAt);

    autosave(QStringLiteral("d1"), QStringLiteral("  two\n\nwords  "));
    EXPECT_EQ(task().previewText, QStringLiteral("two words"));

    // A blank draft falls back to the attachment names.
    autosave(QStringLiteral("d1"), QStringLiteral(" \n "));
    EXPECT_EQ(task().previewText, QStringLiteral("notes.txt"));

    // A cut that would split a surrogate pair keeps one unit less.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes units 156 and 157, so a cut after 157 units would keep half of it. The
    // preview drops to 156 letters and the dots, 159 units.
    autosave(QStringLiteral("d1"), QString(156, QLatin1Char('c')) + emoji + QString(10, QLatin1Char('c')));
    EXPECT_EQ(task().previewText, QString(156, QLatin1Char('c')) + QStringLiteral("..."));

    const qint64 changesBefore = library.totalChanges();
    autosave(QStringLiteral("d1"), QString(156, QLatin1Char('c')) + emoji + QString(10, QLatin1Char('c')));
    EXPECT_EQ(library.totalChanges(), changesBefore) << "the same preview without activity writes nothing";

    // The preview is unchanged, but a given activity time is enough to cause a write, and it lands
    // in both time fields.
    autosave(QStringLiteral("d1"), QString(156, QLatin1Char('c')) + emoji + QString(10, QLatin1Char('c')), 5000);
    EXPECT_EQ(task().updatedAt, 5000);
    EXPECT_EQ(task().lastActivityAt, 5000);
    EXPECT_EQ(task().dialogCount, initial.dialogCount) << "an autosave leaves the counters alone";

    // The prompt id exists but the task id does not; "c1" must not pick up the 6000.
    runToCompletion(service.refreshPreviewForAutosavedDialog(QStringLiteral("missing"), 6000, QStringLiteral("d1"),
                                                             QStringLiteral("x")));
    EXPECT_EQ(task().updatedAt, 5000);
}

} // namespace
} // namespace quillory
