/*
 * Tests the action that copies the marked snippets to the clipboard and tells whether it can be
 * offered. The first test fills the fixture's database, runs copy() and compares both the returned
 * message and the texts the clipboard received. The second follows the availability through
 * start(), a change in the database and stop(). Writes run to completion before the next step, so
 * the action reads rows that are already stored.
 */
#include "application/editor/editor_service_fixture.h"
#include "application/services/prompt_copy/plain_text_clipboard.h"
#include "application/workspace/controls/initial_snippets_copy.h"
#include "core/quillory_error.h"
#include "infrastructure/database/write_context.h"
#include "support/recording_prompt_clipboard_bundle_channel.h"

#include <QTest>

namespace quillory::testing {
namespace {

// A clipboard the platform refuses to fill.
class RefusingPlainTextClipboard final : public PlainTextClipboard {
public:
    void setText(const QString&) override { throw StateError(QStringLiteral("no clipboard")); }
};

class InitialSnippetsCopyTest : public EditorServiceTest {
protected:
    // The order in which snippets are saved is the order of the calls; their place in the copied
    // text comes from `order`, which may be empty.
    void saveSnippet(const QString& content, bool marked, std::optional<qint64> order)
    {
        runToCompletion(
            repositories().snippets.saveSnippet(content, std::nullopt, marked, order, QStringLiteral("title")));
    }
};

TEST_F(InitialSnippetsCopyTest, TheMarkedTextsGoToTheClipboardInIncludeOrderAndARefusingClipboardIsReported)
{
    struct Snippet {
        QString content;
        bool marked;
        std::optional<qint64> order;
    };
    struct Case {
        const char* name;
        std::vector<Snippet> snippets;
        bool clipboardRefuses;
        QStringList copied;
        std::optional<PromptCopyMessage> message;
    };
    const PromptCopyMessage copied{InitialSnippetsCopy::kCopied, PromptCopyMessage::Tone::success};
    // With nothing to copy there is no message and the clipboard stays untouched. In the third
    // case the snippet of order 2 is saved first, yet the one copied text is "First.\nSecond.";
    // the unmarked snippet is left out although its order 0 is the lowest.
    const std::vector<Case> cases = {
        {"nothing marked", {{"Not marked.", false, 1}}, false, {}, std::nullopt},
        {"only blank ones marked", {{"  \n ", true, 1}}, false, {}, std::nullopt},
        {"in include order, one per line",
         {{"Second.", true, 2}, {"First.", true, 1}, {"Unmarked.", false, 0}},
         false,
         {"First.\nSecond."},
         copied},
        {"a refusing clipboard", {{"First.", true, 1}}, true, {}, PromptCopyMessage::copyFailed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the rows of the case before must go, or its marked
        // snippets would join this copy.
        runToCompletion(storage_.database().write<void>(
            [](WriteContext& context) { context.connection().execute(QStringLiteral("DELETE FROM snippets"), {}); }));
        for (const Snippet& snippet : c.snippets) {
            saveSnippet(snippet.content, snippet.marked, snippet.order);
        }
        RecordingPlainTextClipboard recording;
        RefusingPlainTextClipboard refusing;
        // The casts give both branches their common base type, since two sibling classes do not
        // convert to each other.
        InitialSnippetsCopy copy(editor(), c.clipboardRefuses ? static_cast<PlainTextClipboard&>(refusing)
                                                              : static_cast<PlainTextClipboard&>(recording));
        EXPECT_EQ(runToCompletion(copy.copy()), c.message);
        EXPECT_EQ(recording.texts, c.copied);
    }
}

TEST_F(InitialSnippetsCopyTest, TheActionIsOfferedWhileAnySnippetIsMarked)
{
    RecordingPlainTextClipboard clipboard;
    InitialSnippetsCopy copy(editor(), clipboard);
    int changes = 0;
    QObject::connect(&copy, &InitialSnippetsCopy::availabilityChanged, [&changes] { ++changes; });
    copy.start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(copy.isAvailable());

    saveSnippet(QStringLiteral(" "), true, 1);
    // The availability follows the write asynchronously, hence the polling for up to 2000 ms. A
    // blank snippet is enough to offer the action, even though copy() then finds nothing to copy.
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy.isAvailable(); }, 2000)) << "a blank marked snippet counts";
    EXPECT_EQ(changes, 1);

    copy.stop();
    // The rows are changed by plain SQL, so the change to the table is noted by hand.
    runToCompletion(storage_.database().write<void>([](WriteContext& context) {
        context.connection().execute(QStringLiteral("UPDATE snippets SET include_in_new_prompts = 0"), {});
        context.noteChange(QStringLiteral("snippets"), TableChangeKind::update);
    }));
    // Leaves time for a late notification; without the wait the check could pass merely because
    // nothing had been delivered yet.
    QTest::qWait(100);
    EXPECT_TRUE(copy.isAvailable()) << "a stopped action follows nothing";
}

} // namespace
} // namespace quillory::testing
