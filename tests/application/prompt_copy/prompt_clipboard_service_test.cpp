/*
 * Checks what copying a saved prompt puts on the clipboards for each target, with attachment files
 * written below a temporary root. A test calls copy, which runs the service to its end, and then
 * compares the bundles recorded by the channel, the texts recorded by the plain clipboard and the
 * flags of the result. One service lives for a whole test and remembers how far a Codex Web copy
 * has come, so the order of the calls matters there. Clearing the recordings between cases does
 * not clear that memory.
 */
#include "application/services/prompt_copy/prompt_attachment_files.h"
#include "application/services/prompt_copy/prompt_clipboard_service.h"
#include "support/recording_prompt_clipboard_bundle_channel.h"
#include "support/run_to_completion.h"
#include "support/temporary_storage_root.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

using testing::RecordingPlainTextClipboard;
using testing::RecordingPromptClipboardBundleChannel;
using Answer = RecordingPromptClipboardBundleChannel::Answer;

const QString kShot = QStringLiteral("shot.png");
const QString kNotes = QStringLiteral("notes.md");

// A storage root with stored attachment files, and the service over it.
class PromptClipboardServiceTest : public ::testing::Test {
protected:
    PromptClipboardServiceTest()
        : layout_(root_.filePath("library"))
        , files_(std::make_shared<PromptAttachmentFiles>(layout_))
        , service_(buildDefaultPromptClipboardCopies(files_), channel_, clipboard_)
    {
    }

    // Stores a file below "attachments" and answers the attachment row's values.
    SavedDialogAttachment stored(const QString& name, const QByteArray& content,
                                 std::optional<QString> mimeType = std::nullopt)
    {
        // The storage path is relative to "library", the directory layout_ was built on. The file
        // is therefore written with that prefix, while the attachment keeps the path without it.
        const QString storagePath = QStringLiteral("attachments/ab/") + name;
        root_.writeFile(QStringLiteral("library/") + storagePath, content);
        // Without a MIME type the name has to tell what the attachment is: shot.png is stored that
        // way and still counts as an image.
        return {name, storagePath, std::move(mimeType)};
    }
    QString absolute(const QString& name) const
    {
        // Asks the layout that files_ was built on, so an expected path is resolved by the same
        // rules and not joined by hand a second time.
        return layout_.resolveStoragePath(QStringLiteral("attachments/ab/") + name);
    }

    // Here reset comes last so that it can default to false; copySavedDialog takes it before the
    // target.
    PromptClipboardCopyResult copy(const SavedDialogSnapshot& snapshot, PromptTarget target, bool reset = false)
    {
        return testing::runToCompletion(service_.copySavedDialog(snapshot, reset, target));
    }

    // The order of these fields matters, as they are initialised in it: layout_ needs the path of
    // root_, files_ needs layout_, and service_ needs the three before it. The tests change
    // channel_.answer after construction and expect the service to follow.
    testing::TemporaryStorageRoot root_;
    AppStorageLayout layout_;
    std::shared_ptr<PromptAttachmentFiles> files_;
    RecordingPromptClipboardBundleChannel channel_;
    RecordingPlainTextClipboard clipboard_;
    PromptClipboardService service_;
};

TEST_F(PromptClipboardServiceTest, TerminalTargetsNameImagesAndCarryTextFilesInline)
{
    const SavedDialogSnapshot snapshot{"d1", "Fix the bug", {stored(kShot, "png"), stored(kNotes, "# Notes\n")}};
    // The stored content ends in a line break of its own, yet only one break stands before the
    // closing fence: "# Notes\n" does not leave an empty line there.
    const QString notesBlock = QStringLiteral("\n\nText attachment: notes.md\n```markdown\n# Notes\n```");
    struct Case {
        const char* name;
        PromptTarget target;
        Answer answer;
        QString expectedText;
        bool onPlainClipboard;
        bool copiedAll;
    };
    // The two sentences differ by whether the channel placed the bundle. Both name shot.png alone,
    // since notes.md travels inside the text.
    const QString included = "Fix the bug\n\nAttachments included in this paste as separate images/files: shot.png.";
    const QString notCopied =
        "Fix the bug\n\nAttachments that could not be copied as images/files on this platform: shot.png.";
    // Claude Code CLI gets this line in addition, directly below the sentence about the image and
    // before the block of the text file. It appears whether or not the bundle was placed.
    const QString paths = "\nAttachment file paths: " + absolute(kShot) + ".";
    // Without a placed bundle the text goes to the plain clipboard and copiedAll is false,
    // although the content of notes.md did arrive: the image left out is enough to make the copy
    // incomplete.
    const std::vector<Case> cases = {
        {"codex cli, bundle placed", PromptTarget::codexCli, Answer::placed, included + notesBlock, false, true},
        {"codex cli, no channel", PromptTarget::codexCli, Answer::notPlaced, notCopied + notesBlock, true, false},
        {"claude code cli adds the paths", PromptTarget::claudeCodeCli, Answer::placed, included + paths + notesBlock,
         false, true},
        {"claude code cli, no channel", PromptTarget::claudeCodeCli, Answer::notPlaced, notCopied + paths + notesBlock,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel_.bundles.clear();
        clipboard_.texts.clear();
        channel_.answer = c.answer;
        const PromptClipboardCopyResult result = copy(snapshot, c.target);
        // The channel is asked first in all four cases, so a bundle is recorded even when the
        // answer is notPlaced. The check must stop the test on failure because the next lines
        // index the first bundle.
        ASSERT_EQ(channel_.bundles.size(), 1);
        EXPECT_EQ(channel_.bundles[0].imagePaths, QStringList{absolute(kShot)});
        EXPECT_TRUE(channel_.bundles[0].filePaths.isEmpty());
        EXPECT_EQ(channel_.bundles[0].target, c.target);
        const QString bundleText = channel_.bundles[0].text;
        // The expected text is looked for where it should have ended up. If the plain clipboard
        // recorded nothing, value(0) gives an empty string and the case fails as a mismatch
        // instead of reading out of range.
        EXPECT_EQ(c.onPlainClipboard ? clipboard_.texts.value(0) : bundleText, c.expectedText);
        EXPECT_EQ(clipboard_.texts.size(), c.onPlainClipboard ? 1 : 0);
        EXPECT_EQ(result.copiedAllAttachments, c.copiedAll);
        EXPECT_TRUE(result.hadExternalAttachments);
        EXPECT_EQ(result.externalAttachmentsCopied, c.answer == Answer::placed);
        EXPECT_FALSE(result.awaitingMoreCopySteps);
    }
}

TEST_F(PromptClipboardServiceTest, TerminalTextAttachmentsKeepTheirShapeAtTheEdges)
{
    struct Case {
        const char* name;
        QString prompt;
        SavedDialogAttachment attachment;
        // Trailing white space is trimmed from the content, but an empty file and one that
        // trimming empties stay distinct: "" gives "```python\n```", while three spaces give
        // "```json\n\n```" with one empty line. A blank prompt is dropped together with the empty
        // line that would separate it from the attachment.
        QString expected;
    };
    // The literals of the last case are split because a hex escape takes in every hex digit after
    // it: written in one piece, \xff followed by b would be read as a single, larger escape. The
    // lone byte 0xFF comes out as U+FFFD, which is EF BF BD in UTF-8.
    const std::vector<Case> cases = {
        {"a blank prompt starts with the attachment", " \n", stored("a.txt", "x"),
         "Text attachment: a.txt\n```text\nx\n```"},
        {"an empty file has nothing between the fences", "P", stored("e.py", ""),
         "P\n\nText attachment: e.py\n```python\n```"},
        {"a file of spaces leaves one empty line", "P", stored("s.json", "   "),
         "P\n\nText attachment: s.json\n```json\n\n```"},
        {"a text type with an unknown extension is text", "P", stored("notes.cfg", "k=v", "text/plain"),
         "P\n\nText attachment: notes.cfg\n```text\nk=v\n```"},
        {"the prompt loses trailing white space only", "  P  \n\n", stored("a.rs", "fn"),
         "  P\n\nText attachment: a.rs\n```rust\nfn\n```"},
        {"malformed UTF-8 is replaced, not rejected", "P",
         stored("b.txt", QByteArray("a\xff"
                                    "b")),
         QString::fromUtf8("P\n\nText attachment: b.txt\n```text\na\xEF\xBF\xBD"
                           "b\n```")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard_.texts.clear();
        const PromptClipboardCopyResult result = copy({"d1", c.prompt, {c.attachment}}, PromptTarget::codexCli);
        // Text attachments travel in the text, so there is nothing to bundle and the channel is
        // not used. The recorded bundles are not cleared in this loop, so the check also covers
        // the cases before.
        EXPECT_TRUE(channel_.bundles.isEmpty());
        EXPECT_EQ(clipboard_.texts, QStringList{c.expected});
        EXPECT_TRUE(result.copiedAllAttachments);
        EXPECT_FALSE(result.hadExternalAttachments);
    }
}

TEST_F(PromptClipboardServiceTest, ItemsAreSortedIntoImagesAndFilesPerTarget)
{
    // Images, files and text are mixed on purpose: the bundle must sort them into its lists and
    // keep their order within each. PHOTO.JPG has no MIME type, so its extension must be
    // recognised in capitals too.
    const SavedDialogSnapshot snapshot{"d1",
                                       "P",
                                       {stored("logo.svg", "<svg/>", "image/svg+xml"), stored("r.pdf", "%PDF"),
                                        stored("PHOTO.JPG", "jpg"), stored("n.md", "m")}};
    struct Case {
        PromptTarget target;
        QStringList images;
        QStringList files;
    };
    const std::vector<Case> cases = {
        // A terminal copy carries the Markdown inline; Codex Web sends it as a file.
        {PromptTarget::codexCli, {absolute("logo.svg"), absolute("PHOTO.JPG")}, {absolute("r.pdf")}},
        {PromptTarget::codexWeb, {absolute("logo.svg"), absolute("PHOTO.JPG")}, {absolute("r.pdf"), absolute("n.md")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(promptTargetName(c.target).toStdString());
        channel_.bundles.clear();
        // Codex Web places its items on the second press.
        copy(snapshot, c.target, true);
        // The copy above resets the cycle, so for Codex Web it places the text and no bundle,
        // whatever the previous case left behind. Codex CLI has its bundle after one copy; a
        // second would record another and break the size check below.
        if (c.target == PromptTarget::codexWeb) {
            copy(snapshot, c.target);
        }
        ASSERT_EQ(channel_.bundles.size(), 1);
        EXPECT_EQ(channel_.bundles[0].imagePaths, c.images);
        EXPECT_EQ(channel_.bundles[0].filePaths, c.files);
    }
}

TEST_F(PromptClipboardServiceTest, BrowserChatsGetTextWithANoteOnWhatWasLeftOut)
{
    const QList<SavedDialogAttachment> two{stored(kShot, "png"), stored(kNotes, "# Notes\n")};
    struct Case {
        PromptTarget target;
        QString prompt;
        QList<SavedDialogAttachment> attachments;
        QString expected;
        bool copiedAll;
    };
    // Browser chats get no text files inline, so notes.md is listed as left out next to the image.
    // The note follows a prompt after an empty line, but stands alone when the prompt is empty or
    // blank.
    const std::vector<Case> cases = {
        {PromptTarget::chatGptWeb, "Fix the bug", two,
         "Fix the bug\n\nAttachments not copied for ChatGPT Web: shot.png, notes.md", false},
        {PromptTarget::claudeWeb, "  \n", two, "Attachments not copied for Claude Web: shot.png, notes.md", false},
        {PromptTarget::claudeCodeWeb, "", {two[0]}, "Attachments not copied for Claude Code Web: shot.png", false},
        // Without attachments the text is left exactly as it is.
        {PromptTarget::chatGptWeb, " Fix \n", {}, " Fix \n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        clipboard_.texts.clear();
        const PromptClipboardCopyResult result = copy({"d1", c.prompt, c.attachments}, c.target);
        EXPECT_EQ(clipboard_.texts, QStringList{c.expected});
        EXPECT_EQ(result.copiedAllAttachments, c.copiedAll);
    }
    // The loop does not clear the bundles, so this one check covers all the cases.
    EXPECT_TRUE(channel_.bundles.isEmpty());
}

TEST_F(PromptClipboardServiceTest, CodexWebAlternatesTextAndAttachmentsUntilThePromptChanges)
{
    const SavedDialogSnapshot snapshot{"d1", "Fix", {stored(kShot, "png")}};
    SavedDialogSnapshot edited = snapshot;
    // The id stays "d1" and only the text changes, so a restart of the cycle cannot come from the
    // id.
    edited.text = "Fix it";
    enum class Step { text, attachments };
    struct Press {
        const char* name;
        SavedDialogSnapshot snapshot;
        PromptTarget target;
        bool reset;
        Step expected;
    };
    // Each press starts from the state the one before left, so the rows cannot be reordered. The
    // edit arrives when the attachments would have been next, and so does the reset in the last
    // row; both give the text instead.
    const std::vector<Press> presses = {
        {"first press", snapshot, PromptTarget::codexWeb, false, Step::text},
        {"second press", snapshot, PromptTarget::codexWeb, false, Step::attachments},
        {"third press", snapshot, PromptTarget::codexWeb, false, Step::text},
        {"an edit starts over", edited, PromptTarget::codexWeb, false, Step::text},
        {"then the attachments", edited, PromptTarget::codexWeb, false, Step::attachments},
        {"text again", edited, PromptTarget::codexWeb, false, Step::text},
        {"a reset always copies the text", edited, PromptTarget::codexWeb, true, Step::text},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        channel_.bundles.clear();
        clipboard_.texts.clear();
        const PromptClipboardCopyResult result = copy(press.snapshot, press.target, press.reset);
        if (press.expected == Step::text) {
            EXPECT_EQ(clipboard_.texts, QStringList{press.snapshot.text});
            EXPECT_TRUE(channel_.bundles.isEmpty());
            EXPECT_TRUE(result.awaitingMoreCopySteps);
        } else {
            EXPECT_TRUE(clipboard_.texts.isEmpty());
            ASSERT_EQ(channel_.bundles.size(), 1);
            // The text went out alone in the step before, so the bundle of this step carries only
            // the attachments.
            EXPECT_EQ(channel_.bundles[0].text, QString());
            EXPECT_EQ(channel_.bundles[0].target, PromptTarget::codexWeb);
            EXPECT_TRUE(result.copiedAllAttachments);
            EXPECT_FALSE(result.awaitingMoreCopySteps);
        }
    }
}

TEST_F(PromptClipboardServiceTest, ACopyToAnotherTargetRestartsTheCodexWebCycle)
{
    const SavedDialogSnapshot snapshot{"d1", "Fix", {stored(kShot, "png")}};
    copy(snapshot, PromptTarget::codexWeb);
    // The prompt is the same, so only the change of target can end the cycle. Without this copy
    // the next press for Codex Web would place the attachments.
    copy(snapshot, PromptTarget::claudeWeb);
    clipboard_.texts.clear();
    channel_.bundles.clear();
    EXPECT_TRUE(copy(snapshot, PromptTarget::codexWeb).awaitingMoreCopySteps);
    EXPECT_EQ(clipboard_.texts, QStringList{"Fix"});
}

TEST_F(PromptClipboardServiceTest, CodexWebAttachmentsThatCannotBePlacedAreTriedAgainOnTheNextPress)
{
    const SavedDialogSnapshot snapshot{"d1", "Fix", {stored(kShot, "png")}};
    copy(snapshot, PromptTarget::codexWeb);
    channel_.answer = Answer::notPlaced;
    clipboard_.texts.clear();
    // A refused bundle does not move the cycle on, or the next press would copy the text again.
    // Nor does the text go to the plain clipboard as it does for the terminal targets, because
    // this step has none.
    const PromptClipboardCopyResult refused = copy(snapshot, PromptTarget::codexWeb);
    EXPECT_FALSE(refused.copiedAllAttachments);
    EXPECT_FALSE(refused.externalAttachmentsCopied);
    EXPECT_TRUE(clipboard_.texts.isEmpty());
    channel_.answer = Answer::placed;
    EXPECT_TRUE(copy(snapshot, PromptTarget::codexWeb).copiedAllAttachments);
    // The refused attempt and the successful one are both recorded; the first press copied text
    // and adds no bundle.
    EXPECT_EQ(channel_.bundles.size(), 2);
}

TEST_F(PromptClipboardServiceTest, CodexWebWithoutAttachmentsAlwaysCopiesTheText)
{
    // The second press would be the turn of the attachments. With none to place, the cycle has a
    // single step, so each press gives the text and announces nothing further.
    for (int press = 0; press < 2; ++press) {
        const PromptClipboardCopyResult result = copy({"d1", "Fix", {}}, PromptTarget::codexWeb);
        EXPECT_FALSE(result.awaitingMoreCopySteps);
        EXPECT_TRUE(result.copiedAllAttachments);
    }
    EXPECT_EQ(clipboard_.texts, (QStringList{"Fix", "Fix"}));
}

TEST_F(PromptClipboardServiceTest, AttachmentsOutsideTheAttachmentsDirectoryAreNeverRead)
{
    // Both files exist, so a refusal comes from where they lie and not from their absence. One is
    // inside the library directory but not below "attachments", the other is a level above the
    // library.
    root_.writeFile("library/data.txt", "secret");
    root_.writeFile("outside.txt", "secret");
    const QString outside = root_.filePath("outside.txt");
    struct Case {
        const char* name;
        SavedDialogAttachment attachment;
    };
    // The climbing path starts below "library": "attachments/.." leads back to it and the next
    // ".." to the root, where outside.txt lies. A missing file ends in the same result as a path
    // that is refused.
    const std::vector<Case> cases = {
        {"an absolute path", {"o.txt", outside, std::nullopt}},
        {"a path that climbs out", {"o.txt", "attachments/../../outside.txt", std::nullopt}},
        {"a file of the root outside attachments", {"d.txt", "data.txt", std::nullopt}},
        {"a missing file", {"m.txt", "attachments/ab/missing.txt", std::nullopt}},
        {"an image outside", {"o.png", outside, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard_.texts.clear();
        channel_.bundles.clear();
        const PromptClipboardCopyResult result = copy({"d1", "P", {c.attachment}}, PromptTarget::claudeCodeCli);
        // Claude Code CLI would normally add file paths to the text. The bare "P" shows that a
        // refused attachment leaves neither its content nor its path there.
        EXPECT_EQ(clipboard_.texts, QStringList{"P"});
        EXPECT_TRUE(channel_.bundles.isEmpty());
        EXPECT_FALSE(result.copiedAllAttachments);
    }
}

TEST_F(PromptClipboardServiceTest, AChannelFailureOtherThanNotPlacedReachesTheCallerAndPlacesNoText)
{
    channel_.answer = Answer::fail;
    // Falling back to the plain clipboard belongs to notPlaced alone. With any other failure the
    // exception leaves through copy, and the check after it shows that the text was not placed on
    // the way.
    EXPECT_THROW(copy({"d1", "P", {stored(kShot, "png")}}, PromptTarget::codexCli), std::runtime_error);
    EXPECT_TRUE(clipboard_.texts.isEmpty());
}

TEST_F(PromptClipboardServiceTest, AnUnknownTargetIsCopiedForCodexCli)
{
    copy({"d1", "P", {stored(kShot, "png")}}, static_cast<PromptTarget>(42));
    ASSERT_EQ(channel_.bundles.size(), 1);
    // The bundle names codexCli and not the value passed in, so the channel receives a target it
    // can know.
    EXPECT_EQ(channel_.bundles[0].target, PromptTarget::codexCli);
}

} // namespace
} // namespace quillory
