/*
 * Runs the program's window over a generated library of long prompts and brings one of them up, in
 * the workspace or in notepad mode, for a benchmark to type into. The constructor passes generate
 * to the running program, which writes one task per prompt. The id at each position of
 * conversationIds_ belongs to the prompt at that position of prompts_, and opening finds its task
 * that way. Opening switches the mode, selects the task and waits until the editor holds the text;
 * showing then also lets the autosave and its follow-up work finish. Without a workspace app_ is
 * null and opening returns null.
 */
#include "long_prompt_window.h"

#include "application_end.h"

#include "app/storage_scope.h"
#include "app/workspace_repositories.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/conversation_upkeep/conversation_status_upkeep.h"
#include "application/services/conversation_upkeep/conversation_summary_upkeep.h"
#include "application/services/editor/checkpoint_and_index_refresh_scheduler.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_autosave.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/dialog_status.h"
#include "core/utils/clock.h"
#include "infrastructure/database/app_database.h"
#include "presentation/notepad/notepad_active_prompt_block.h"
#include "presentation/notepad/notepad_conversation_editor.h"
#include "presentation/notepad/notepad_mode_screen.h"
#include "presentation/workspace/composer/composer_text_editor.h"
#include "support/manual_clock.h"
#include "support/run_to_completion.h"
#include "support/seeded_id_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>

#include <malloc.h>

#include <map>

namespace quillory::bench {
namespace {

constexpr QSize kWindowSize{1440, 900};
// The limit of a single wait, not of a whole call: openInNotepad can go through four such waits,
// so it may take eight minutes to give up.
constexpr int kWaitMs = 120'000;

// Adds whole lines until the length is reached, so the text can run over by part of a line. For
// 2,048 characters of the small pattern, ten lines of 60 and 24 of 61 make 2,064. Callers that
// need the exact length take it from the made text.
QString repeatedLines(int length, const QString& pattern)
{
    QString text;
    // The last line starts below the length and its number has at most ten digits, so this room
    // also covers the overrun and the text is not reallocated while it grows.
    text.reserve(length + pattern.size() + 16);
    for (int line = 0; text.size() < length; ++line) {
        text += pattern.arg(line);
    }
    return text;
}

// QUILLORY_BENCH_LARGE_PROMPT sets the large prompt's length (20,000,000 characters by default),
// QUILLORY_BENCH_ONE_LINE_PROMPT that of the one line (1,000,000).
int lengthFromEnvironment(const char* variable, int fallback)
{
    // An unset variable and one that is not a number both read as 0, so they take the fallback
    // just as zero and negative values do.
    const int length = qEnvironmentVariableIntValue(variable);
    return length > 0 ? length : fallback;
}

QString makeLongPromptText(LongPrompt prompt)
{
    switch (prompt) {
    case LongPrompt::small:
        return repeatedLines(2'048, QStringLiteral("Refactor the parser so that token %1 keeps its source range.\n"));
    // Counted in lines, not characters: 200,000 lines of 7 to 12 characters, newline included,
    // come to 2,288,890.
    case LongPrompt::shortLines: {
        QString text;
        for (int line = 0; line < 200'000; ++line) {
            text += QStringLiteral("line %1\n").arg(line);
        }
        return text;
    }
    case LongPrompt::large:
        return repeatedLines(
            lengthFromEnvironment("QUILLORY_BENCH_LARGE_PROMPT", 20'000'000),
            QStringLiteral("    step %1: check the deploy script of the service and report what failed\n"));
    // The pattern has no newline, so the whole text is one block. Trimming takes off the space
    // after the last word, which can leave the text one character below the length asked for.
    case LongPrompt::oneLine:
        return repeatedLines(lengthFromEnvironment("QUILLORY_BENCH_ONE_LINE_PROMPT", 1'000'000),
                             QStringLiteral("word%1 "))
            .trimmed();
    }
    return {};
}

} // namespace

const QString& longPromptText(LongPrompt prompt)
{
    // Map nodes do not move when others are added, so a reference returned earlier stays valid.
    // The environment is read only when a prompt is first made; changing it later has no effect on
    // that prompt.
    static std::map<LongPrompt, QString> made;
    auto found = made.find(prompt);
    if (found == made.end()) {
        found = made.emplace(prompt, makeLongPromptText(prompt)).first;
    }
    return found->second;
}

const char* longPromptName(LongPrompt prompt)
{
    switch (prompt) {
    case LongPrompt::small:
        return "2 KB";
    case LongPrompt::shortLines:
        return "200,000 short lines";
    case LongPrompt::large:
        return "20 MB";
    case LongPrompt::oneLine:
        return "one long line";
    }
    return "";
}

// sendEvent delivers straight to the editor, whatever has the focus, and returns once the events
// are handled. Repainting and other posted work still wait for the event loop.
void typeCharacter(QWidget& editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&editor, &press);
    QCoreApplication::sendEvent(&editor, &release);
}

void placeCaretInTheMiddle(QPlainTextEdit& editor)
{
    QTextCursor cursor = editor.textCursor();
    // The count includes the closing paragraph separator, so it is at least 1 and half of it is a
    // valid position: 0 in an empty text, 5 in one of ten characters.
    cursor.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(cursor);
}

void placeCaretOnTheNextLine(QPlainTextEdit& editor)
{
    QTextCursor cursor = editor.textCursor();
    if (!cursor.movePosition(QTextCursor::NextBlock)) {
        // Past the last line the first comes again, so that the last does not grow instead.
        cursor.movePosition(QTextCursor::Start);
    }
    // The block is already the new line, with the caret at its start. Its length includes the
    // separator, so a line of 30 characters gives 31 / 2 = 15 steps and an empty line none.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, cursor.block().length() / 2);
    editor.setTextCursor(cursor);
}

// Reads the figure from Linux's /proc. A result of 0 means that it could not be read.
double residentMegabytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = status.readAll().split(' ');
    if (fields.size() < 2) {
        return 0;
    }
    // The second field counts resident pages, not bytes: 25,600 pages of 4,096 bytes are 100 MB.
    return double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The callback uses only prompts_ and conversationIds_, which are declared before running_ and so
// are ready even if it runs while running_ is being constructed. app_ and error_ are initialised
// after running_, so anything generate stored in them could be overwritten.
LongPromptWindow::LongPromptWindow(const std::vector<LongPrompt>& prompts)
    : prompts_(prompts)
    , running_([this](const QString& preferencesPath) { generate(preferencesPath); })
{
    running_.window->resize(kWindowSize);
    app_ = running_.shownWorkspace();
    // A short id list would break the match by position, so it counts as a failure too. Check
    // error() before calling app(), followWrite or settle, which use app_ without testing it.
    if (app_ == nullptr || conversationIds_.size() != qsizetype(prompts_.size())) {
        error_ = QStringLiteral("the workspace did not come up over its tasks");
        app_ = nullptr;
    }
}

LongPromptWindow::~LongPromptWindow() = default;

// The first call makes all four texts and starts the program, so it should stay outside a timed
// section. The static is a pointer, which exit does not destroy; the window is deleted by the
// registered callback, and the reference holds only until then.
LongPromptWindow& LongPromptWindow::shared()
{
    static LongPromptWindow* made = [] {
        auto* window =
            new LongPromptWindow({LongPrompt::small, LongPrompt::shortLines, LongPrompt::large, LongPrompt::oneLine});
        atApplicationEnd([window] { delete window; });
        return window;
    }();
    return *made;
}

// The fixed seed and the hand-moved clock give the same ids and times on every run. Each write is
// waited for before the next begins, so the locals captured by reference outlive it and the ids
// are appended in the order of prompts_.
void LongPromptWindow::generate(const QString& preferencesPath)
{
    const QString file = QFileInfo(preferencesPath).dir().filePath(QStringLiteral("library/data.sqlite"));
    AppDatabase database(file, SystemClock::shared());
    testing::SeededIdGenerator ids(57);
    testing::ManualClock clock(1'700'000'000'000);
    WorkspaceRepositories repositories(database, ids, clock);
    ConversationStatusUpkeep statuses(database, repositories.conversations, repositories.dialogs, ids, clock);
    const QString projectId = testing::runToCompletion(database.write<QString>(
        [&](WriteContext& context) { return repositories.projects.createProject(context, QStringLiteral("Long")); }));
    for (const LongPrompt prompt : prompts_) {
        const QString text = longPromptText(prompt);
        conversationIds_ << testing::runToCompletion(database.write<QString>([&](WriteContext& context) {
            const QString id = repositories.conversations.createConversation(context, 3, projectId);
            repositories.conversations.renameConversation(context, id, QString::fromUtf8(longPromptName(prompt)));
            // Puts the prompts one minute apart: the first is dated 1,700,000,060,000, the second
            // 60,000 ms later. The clock stands still in between, so a prompt's created and
            // updated times are equal.
            clock.advance(60'000);
            repositories.dialogs.upsert(context, {.id = ids.newId(),
                                                  .conversationId = id,
                                                  .status = DialogStatus::open,
                                                  .currentVersionNumber = 0,
                                                  .draftText = text,
                                                  .sortOrder = 1,
                                                  .createdAt = clock.nowMs(),
                                                  .updatedAt = clock.nowMs()});
            // These follow the upsert within the same write, so that they work from the prompt
            // just stored.
            statuses.refreshFromDialogs(context, id);
            ConversationSummaryUpkeep::refreshForConversation(context, id);
            SearchRepository::syncConversationDialogsIndex(context, id);
            return id;
        }));
    }
    // Waits for the close, so that this connection is finished with the file before the program
    // goes on to open it.
    testing::runToCompletion(database.close());
}

// Compares lengths instead of contents, which spares copying up to 20,000,000 characters at every
// poll. A null editor fails at once, without waiting.
bool LongPromptWindow::waitForText(ComposerTextEditor* editor, LongPrompt prompt)
{
    const int length = int(longPromptText(prompt).size());
    return editor != nullptr && QTest::qWaitFor(
                                    [&] {
                                        // Typing may have made the text a little longer.
                                        const int shown = editor->document()->characterCount() - 1;
                                        // The upper bound also tells the prompts apart: at their
                                        // default lengths they differ by far more than 100,000
                                        // characters, so a text left from the previous task does
                                        // not pass for the new one.
                                        return shown >= length && shown < length + 100'000;
                                    },
                                    kWaitMs);
}

// Needs app_ to be set, which both callers test first. The change of mode is waited for, then the
// window is polled until the notepad screen is there or gone to match; false means that this timed
// out.
bool LongPromptWindow::setNotepadMode(bool notepad)
{
    NotepadModeBridge& bridge = app_->notepad().bridge();
    if (bridge.isNotepadMode() != notepad) {
        testing::runToCompletion(notepad ? bridge.enter() : bridge.leave());
    }
    return QTest::qWaitFor(
        [&] {
            const bool shown = running_.window->findChild<NotepadModeScreen*>() != nullptr;
            return !bridge.isTransitioning() && shown == notepad;
        },
        kWaitMs);
}

ComposerTextEditor* LongPromptWindow::openInWorkspace(LongPrompt prompt)
{
    // A prompt this window was not made with gives an index equal to the number of ids and is
    // refused below. With the shared window, large gives 2, the third id.
    const auto index = std::find(prompts_.begin(), prompts_.end(), prompt) - prompts_.begin();
    if (app_ == nullptr || index >= conversationIds_.size() || !setNotepadMode(false)) {
        return nullptr;
    }
    const QString& id = conversationIds_[index];
    const PromptSession& session = app_->controller().editor().session();
    // A task that is already open is not opened again, so repeated calls carry on with the session
    // as it is.
    if (!session.context() || session.context()->conversationId != id) {
        app_->controller().openConversation(id);
    }
    if (!QTest::qWaitFor([&] { return session.context() && session.context()->conversationId == id; }, kWaitMs)) {
        return nullptr;
    }
    auto* editor = running_.window->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
    return waitForText(editor, prompt) ? editor : nullptr;
}

ComposerTextEditor* LongPromptWindow::openInNotepad(LongPrompt prompt)
{
    const auto index = std::find(prompts_.begin(), prompts_.end(), prompt) - prompts_.begin();
    if (app_ == nullptr || index >= conversationIds_.size() || !setNotepadMode(true)) {
        return nullptr;
    }
    const QString& id = conversationIds_[index];
    auto* screen = running_.window->findChild<NotepadModeScreen*>();
    auto* view = running_.window->findChild<NotepadConversationEditor*>(QStringLiteral("notepadConversationEditor"));
    if (screen == nullptr || view == nullptr) {
        return nullptr;
    }
    const PromptSession& session = app_->controller().editor().session();
    if (view->target().conversationId != id) {
        // The task is selected only once the screen accepts interaction, since a switch of mode or
        // task may still be under way.
        if (!QTest::qWaitFor([&] { return !screen->isInteractionBlocked(); }, kWaitMs)) {
            return nullptr;
        }
        screen->selectConversation(id);
    }
    // The session reaching the task is not enough: the view must have followed it, be editable and
    // have an active block, because the editor returned below belongs to that block.
    const bool live = QTest::qWaitFor(
        [&] {
            return session.context() && session.context()->conversationId == id && !screen->isInteractionBlocked() &&
                   view->target().conversationId == id && !view->target().readOnly && view->activeBlock() != nullptr;
        },
        kWaitMs);
    if (!live) {
        return nullptr;
    }
    ComposerTextEditor* editor = &view->activeBlock()->editor();
    return waitForText(editor, prompt) ? editor : nullptr;
}

ComposerTextEditor* LongPromptWindow::showInWorkspace(LongPrompt prompt)
{
    ComposerTextEditor* editor = openInWorkspace(prompt);
    // A null editor can mean that app_ is null, which settle would dereference.
    if (editor != nullptr) {
        settle();
    }
    return editor;
}

ComposerTextEditor* LongPromptWindow::showInNotepad(LongPrompt prompt)
{
    ComposerTextEditor* editor = openInNotepad(prompt);
    if (editor != nullptr) {
        settle();
    }
    return editor;
}

void LongPromptWindow::followWrite()
{
    AppDatabase& database = app_->workspace().storage().database();
    // The worker runs its jobs in order and hands their news back in order: once this read's answer
    // is back, so is every watch's that the write queued. What those start is followed the same way.
    for (int round = 0; round < 2; ++round) {
        // The value read is of no use; the read only marks a place in the worker's queue. Events
        // are processed after it, so that work the window starts in reply is queued before the
        // second round's read.
        testing::runToCompletion(database.read<int>([](SqliteConnection&) { return 0; }));
        QCoreApplication::processEvents();
    }
}

void LongPromptWindow::settle()
{
    ConversationEditorService& editor = app_->controller().editor();
    // The flush comes before the pause because the refresh is timed from the write. In the other
    // order the pause would be over before the refresh was even scheduled.
    testing::runToCompletion(editor.autosave().flush());
    // The checkpoint and the full-text row follow the write; notepad measures a long text after a
    // pause.
    QTest::qWait(CheckpointAndIndexRefreshScheduler::kDelayMs + 300);
    AppDatabase& database = app_->workspace().storage().database();
    // The worker runs its jobs in order: this one ends after everything queued before it.
    testing::runToCompletion(database.read<int>([](SqliteConnection&) { return 0; }));
    // Runs the event loop once more, so that the window takes in the results the worker has just
    // handed back.
    QTest::qWait(100);
}

// Font and size are set before the text, so that it is laid out for its final width. Showing a
// widget posts events that can post others, hence several turns of the event loop.
BarePlainTextEdit::BarePlainTextEdit(const QString& text, QSize size)
{
    editor.setFont(ComposerTextEditor::typography());
    editor.resize(size);
    editor.setPlainText(text);
    editor.show();
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }
}

} // namespace quillory::bench
