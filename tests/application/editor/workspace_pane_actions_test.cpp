/*
 * Runs the pane's copy actions and checks three results of each copy: what reached the clipboard,
 * which message came back, and what became of the prompt's status. A test selects a conversation,
 * calls copyPrimary, copyComposer or copyDialog through actions_, and then reads the recorders.
 * The actions ask for the target and the executing-on-copy setting through callbacks, so a test
 * changes either between copies without building the actions again. Typed text reaches the
 * database only after the autosave delay, so a test that reads a typed draft's row advances time
 * first.
 */
#include "editor_service_fixture.h"

#include "application/services/prompt_copy/prompt_attachment_files.h"
#include "application/services/prompt_copy/prompt_clipboard_service.h"
#include "application/workspace/workspace_pane_actions.h"
#include "core/dialog_status.h"
#include "support/recording_prompt_clipboard_bundle_channel.h"

#include <QDir>
#include <QFile>

namespace quillory::testing {
namespace {

using Tone = PromptCopyMessage::Tone;

// The pane's copy actions on a real editor, with a recording clipboard and remembered settings
// the test sets.
class WorkspacePaneActionsTest : public EditorServiceTest {
protected:
    // The callbacks capture this and read target_ and executingOnCopy_ when they are called, not
    // here. A test can therefore set those fields after construction, and the fixture must outlive
    // actions_.
    WorkspacePaneActionsTest()
        : clipboardService_(buildDefaultPromptClipboardCopies(
                                std::make_shared<PromptAttachmentFiles>(AppStorageLayout(library_.rootPath()))),
                            channel_, clipboard_)
        , actions_(WorkspacePaneActions::Services{
              .editor = editor(),
              .database = storage_.database(),
              .attachments = repositories().attachments,
              .clipboard = clipboardService_,
              .promptTarget = [this] { return target_; },
              .recordPromptTarget = [this](PromptTarget target) { recorded_.push_back(target); },
              .setExecutingOnCopyWhenOpen = [this] { return executingOnCopy_; },
          })
    {
    }

    // Blocks until the copy's task has finished. An empty result means that nothing was copied and
    // there is nothing to tell the user, which differs from a failure, where a message comes back.
    std::optional<PromptCopyMessage> copyPrimary(bool composerFocused)
    {
        return runToCompletion(actions_.copyPrimary(composerFocused));
    }

    // The declaration order matters: clipboardService_ is built from the two recorders above it,
    // and actions_ from the service. Members are destroyed in reverse, so actions_ goes before
    // what it uses.
    RecordingPromptClipboardBundleChannel channel_;
    RecordingPlainTextClipboard clipboard_;
    PromptClipboardService clipboardService_;
    // The default explains the "Copied for Codex CLI." text expected in tests that set no target.
    PromptTarget target_ = PromptTarget::codexCli;
    // Grows by one entry per recordPromptTarget call, so comparing the whole vector also proves
    // that a target was recorded once.
    std::vector<PromptTarget> recorded_;
    bool executingOnCopy_ = false;
    WorkspacePaneActions actions_;
};

TEST_F(WorkspacePaneActionsTest, CopyingAnOpenPromptMovesItToExecutingOnlyWhenAsked)
{
    struct Case {
        QString status;
        bool executingOnCopy;
        QString statusAfter;
    };
    // The first row alone changes status. The second shows that the setting is needed; the last
    // three show that a prompt which is not open keeps its status even with the setting on.
    const std::vector<Case> cases = {
        {DialogStatus::open, true, DialogStatus::executing}, {DialogStatus::open, false, DialogStatus::open},
        {DialogStatus::draft, true, DialogStatus::draft},    {DialogStatus::executing, true, DialogStatus::executing},
        {DialogStatus::done, true, DialogStatus::done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.status + (c.executingOnCopy ? " with" : " without")).toStdString());
        const QString task = createTask();
        const QString prompt = insertPrompt(task, QStringLiteral("Fix the bug"), c.status);
        runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
        executingOnCopy_ = c.executingOnCopy;
        // The second pass copies the same prompt again without resetting its status, so the first
        // row also covers a repeated copy.
        for (const bool composerFocused : {true, false}) {
            clipboard_.texts.clear();
            const std::optional<PromptCopyMessage> message = copyPrimary(composerFocused);
            ASSERT_TRUE(message.has_value());
            EXPECT_EQ(*message, (PromptCopyMessage{"Copied for Codex CLI.", Tone::success}));
            EXPECT_EQ(clipboard_.texts, QStringList{"Fix the bug"});
        }
        settle();
        // The local id named prompt hides the fixture's method of that name, hence this->.
        EXPECT_EQ(this->prompt(prompt)->status, c.statusAfter);
    }
}

TEST_F(WorkspacePaneActionsTest, TheComposerIsCopiedAsTypedAndADraftNeverStoredKeepsItsStatus)
{
    executingOnCopy_ = true;
    const QString task = createTask();
    runToCompletion(editor().selectConversation(ConversationId(task)));
    // The id is taken now because the draft has no stored row yet; it finds the row later, once
    // the autosave has written it.
    const QString draft = openDialogId();
    // Time is not advanced after typing, so the text exists only in the composer when it is
    // copied.
    type(QStringLiteral("Not written yet"));

    target_ = PromptTarget::claudeCodeCli;
    EXPECT_EQ(copyPrimary(true), (PromptCopyMessage{"Copied for Claude CLI.", Tone::success}));
    EXPECT_EQ(clipboard_.texts, QStringList{"Not written yet"});
    EXPECT_EQ(recorded_, std::vector<PromptTarget>{PromptTarget::claudeCodeCli});
    // Without focus the open prompt is copied as listed; a draft never stored is not listed.
    EXPECT_EQ(copyPrimary(false), std::nullopt);
    // Lets the autosave store the draft. Its status must be open although executingOnCopy_ was on
    // during the copy.
    advance(400);
    EXPECT_EQ(prompt(draft)->status, DialogStatus::open);
}

TEST_F(WorkspacePaneActionsTest, AnEmptyComposerOrPromptCopiesNothingAndClaimsNothing)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QString(), DialogStatus::open);
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
    for (const bool composerFocused : {true, false}) {
        SCOPED_TRACE(composerFocused);
        EXPECT_EQ(copyPrimary(composerFocused), std::nullopt);
    }
    // The third way in, by dialog id and with an explicit target, must stay as silent as the two
    // above.
    EXPECT_EQ(runToCompletion(actions_.copyDialog(prompt, PromptTarget::codexWeb, true)), std::nullopt);
    // Plain text and bundles are recorded separately, so both must be empty to prove that nothing
    // was copied.
    EXPECT_TRUE(clipboard_.texts.isEmpty());
    EXPECT_TRUE(channel_.bundles.isEmpty());
}

TEST_F(WorkspacePaneActionsTest, WithoutFocusTheLatestSavedVersionStandsInForAnEmptyDraft)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QString(), DialogStatus::open);
    // The draft stays empty and version 1 holds the only text, so "Saved text" on the clipboard
    // can come only from the version.
    library_.insertVersion(prompt, 1, QStringLiteral("Saved text"));
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
    copyPrimary(false);
    EXPECT_EQ(clipboard_.texts, QStringList{"Saved text"});
}

TEST_F(WorkspacePaneActionsTest, FailuresBeforeOrDuringTheCopyShowTheCopyFailureAndAFailedStatusChangeItsOwn)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QStringLiteral("Fix"), DialogStatus::open);
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
    executingOnCopy_ = true;

    // The copy worked; the status change after it did not.
    library_.write<int>([](WriteContext& context) {
        // The trigger aborts only updates that set the status column, so reading and copying the
        // prompt still work and the failure falls on the step after the copy.
        context.connection().executeScript(QStringLiteral("CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON "
                                                          "dialogs BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
        return 0;
    });
    const std::optional<PromptCopyMessage> statusFailed = copyPrimary(true);
    ASSERT_TRUE(statusFailed.has_value());
    EXPECT_EQ(statusFailed->tone, Tone::error);
    // The message is an error but opens with the success text, because the clipboard does hold the
    // prompt by then.
    EXPECT_TRUE(statusFailed->text.startsWith(QStringLiteral("Copied for Codex CLI. ")));
    EXPECT_NE(statusFailed->text, PromptCopyMessage::kCopyFailed);

    // The attachments cannot be read: nothing is copied, and the user is told.
    clipboard_.texts.clear();
    library_.write<int>([](WriteContext& context) {
        // With the table renamed, a query that names attachments fails. Both ways of copying must
        // report that rather than copy the text without its files.
        context.connection().executeScript(QStringLiteral("ALTER TABLE attachments RENAME TO attachments_gone;"));
        return 0;
    });
    for (const bool composerFocused : {true, false}) {
        EXPECT_EQ(copyPrimary(composerFocused), PromptCopyMessage::copyFailed());
    }
    EXPECT_TRUE(clipboard_.texts.isEmpty());
}

TEST_F(WorkspacePaneActionsTest, AFailingClipboardIsACopyFailureButTheTargetStaysRemembered)
{
    const QString task = createTask();
    const QString prompt = insertPrompt(task, QStringLiteral("Fix"), DialogStatus::open);
    runToCompletion(editor().selectConversation(ConversationId(task), DialogId(prompt)));
    // The file lies where the row's storage_path points, relative to the library root, and its
    // three bytes match file_size_bytes.
    ASSERT_TRUE(QDir(library_.rootPath()).mkpath(QStringLiteral("attachments/ab")));
    QFile image(library_.rootPath() + QStringLiteral("/attachments/ab/shot.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("png");
    image.close();
    // The row goes in through the same database object that actions_ was given.
    runToCompletion(storage_.database().write<int>([prompt](WriteContext& context) {
        context.connection().execute(
            QStringLiteral("INSERT INTO attachments (id, dialog_id, original_filename, file_size_bytes, storage_path, "
                           "created_at, updated_at) VALUES ('a1', ?, 'shot.png', 3, 'attachments/ab/shot.png', 0, 0)"),
            {prompt});
        return 0;
    }));
    // A prompt with an attachment goes out through the bundle channel, so making the channel fail
    // is enough to fail the copy.
    channel_.answer = RecordingPromptClipboardBundleChannel::Answer::fail;
    EXPECT_EQ(runToCompletion(actions_.copyComposer(PromptTarget::claudeCodeCli, true)),
              PromptCopyMessage::copyFailed());
    // Remembering the target must not depend on the copy succeeding.
    EXPECT_EQ(recorded_, std::vector<PromptTarget>{PromptTarget::claudeCodeCli});
}

} // namespace
} // namespace quillory::testing
