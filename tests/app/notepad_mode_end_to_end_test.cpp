/*
 * Drives the real widgets through one notepad session, closes its window, and starts a second app
 * on the same library and preferences files to compare what was kept. Clicks go to widgets found
 * by object name, while results are read from the controllers, the editor session and the stored
 * text. The steps depend on their order: notepad mode is entered before a tab is selected, and a
 * tab is selected before typing, because the keys go to whichever widget has the focus.
 */
#include "app/running_app.h"
#include "app/workspace_scoped_app.h"
#include "application/notepad/notepad_mode_bridge.h"
#include "application/notepad/notepad_mode_controller.h"
#include "application/notepad/notepad_mode_parts.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "infrastructure/preferences/json_file_preference_store.h"
#include "presentation/notepad/notepad_mode_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace quillory {
namespace {

using testing::RunningApp;

// Types `text` as a keyboard would: one key event per character (an emoji is one), Return for a
// line break.
void type(QWidget* widget, const QString& text)
{
    // QString counts UTF-16 units, so an emoji takes two: at its high surrogate the step is 2 and
    // both halves travel in one event. Sent singly, each half would be an invalid character.
    for (qsizetype index = 0; index < text.size();) {
        const qsizetype length = text[index].isHighSurrogate() ? 2 : 1;
        const QString character = text.mid(index, length);
        index += length;
        if (character == QLatin1String("\n")) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // The character travels only in the event's text, since letters such as "ü" and emoji need
        // no key code here. sendEvent delivers synchronously, so events on the stack are enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Keeps a reference to the running app, which must therefore outlive it. `app` can be null, and
// the accessors dereference it unchecked, so a test asserts it first.
struct Notepad {
    explicit Notepad(RunningApp& running)
        : running(running)
        , app(running.shownWorkspace())
    {
    }

    NotepadModeBridge& bridge() const { return app->notepad().bridge(); }
    NotepadModeController& tabs() const { return app->notepad().controller(); }
    ConversationEditorService& editor() const { return app->controller().editor(); }
    template <typename T = QWidget> T* find(const QString& key) const { return running.window->findChild<T*>(key); }
    NotepadModeScreen* screen() const { return find<NotepadModeScreen>("notepadModeScreen"); }
    // False while there is no screen yet, so it can be polled at any time.
    bool settled() const { return screen() != nullptr && !screen()->isInteractionBlocked(); }

    bool enter() const
    {
        auto* button = find<QAbstractButton>("notepadModeEntryButton");
        if (button == nullptr || !button->isVisible()) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return QTest::qWaitFor([&] { return bridge().isNotepadMode() && !bridge().isTransitioning() && settled(); },
                               10000);
    }

    bool select(const QString& id) const
    {
        // The tab is looked up in the same poll that finds the screen settled, so the click gets a
        // pointer no older than that check.
        QWidget* tab = nullptr;
        if (!QTest::qWaitFor([&] { return settled() && (tab = find("notepadHorizontalTask-" + id)) != nullptr; },
                             10000)) {
            return false;
        }
        QTest::mouseClick(tab, Qt::LeftButton);
        return QTest::qWaitFor(
            [&] {
                // Read before the local `editor` below, which hides the member function of that
                // name. Waiting for a writable focus inside the editor as well lets callers type
                // into focusWidget() as soon as this returns true.
                const auto& context = editor().session().context();
                QWidget* editor = find("notepadConversationEditor");
                QWidget* focus = QApplication::focusWidget();
                return settled() && context && context->conversationId == id && editor != nullptr && focus != nullptr &&
                       editor->isAncestorOf(focus) && !focus->property("readOnly").toBool();
            },
            10000);
    }

    RunningApp& running;
    WorkspaceScopedApp* app;
};

// The user's road: from the task list into notepad, three new tasks typed into one after another,
// back and forth between their tabs, then the window closes; the next start finds the tabs, the
// active one and every character typed.
TEST(NotepadModeEndToEndTest, TabsTheActiveTabAndEveryTypedCharacterSurviveAQuitAndAStart)
{
    auto first = std::make_unique<RunningApp>();
    first->window->resize(1200, 800);
    Notepad before(*first);
    ASSERT_NE(before.app, nullptr);
    ASSERT_NE(before.find("sidebar-pane"), nullptr);
    ASSERT_TRUE(before.enter());

    QStringList tasks;
    for (int index = 0; index < 3; ++index) {
        QTest::mouseClick(before.find<QAbstractButton>("notepadTopNewTaskButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The former task can stay selected for a while after the click. Rejecting known
                // ids keeps the second round from recording the first task again.
                const auto selected = before.editor().session().selectedConversationId();
                return before.settled() && selected && !tasks.contains(*selected) &&
                       before.editor().session().context();
            },
            10000));
        tasks.append(*before.editor().session().selectedConversationId());
    }
    const std::map<int, QString> typed = {
        {0, "first task, typed in notepad"}, {1, "second: ünïcödé and 😀"}, {2, "third\nwith two lines"}};
    std::map<QString, QString> dialogOf;
    for (const auto& [index, text] : typed) {
        ASSERT_TRUE(before.select(tasks[index]));
        type(QApplication::focusWidget(), text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return before.editor().session().composer().text() == text; }, 5000));
        // The context covers just the selected task, so its dialog id is noted now for reading the
        // stored text after the restart.
        dialogOf[tasks[index]] = before.editor().session().context()->dialogId;
    }
    // Ends on the middle tab, so that falling back to the first or last one after the restart
    // would not pass.
    ASSERT_TRUE(before.select(tasks[0]));
    ASSERT_TRUE(before.select(tasks[1]));
    EXPECT_EQ(before.tabs().state().openConversationIds, tasks);

    const QString libraryPath = first->libraryPath();
    const QString preferencesPath = first->preferencesPath();
    first->window.reset();

    RunningApp second({}, [&](QuilloryApp::Options& options) {
        options.preferences = std::make_unique<JsonFilePreferenceStore>(preferencesPath);
        // The captured path lives in the lambda object, not in the coroutine's frame, so the
        // callable must outlive the task it returns.
        options.loadStorageLayout = [libraryPath]() -> QCoro::Task<AppStorageLayout> {
            co_return AppStorageLayout(libraryPath);
        };
    });
    second.window->resize(1200, 800);
    Notepad after(second);
    ASSERT_NE(after.app, nullptr);
    // Checked before notepad mode is entered: the tabs and the active one must already be back
    // from the start itself.
    EXPECT_EQ(after.tabs().state().openConversationIds, tasks);
    EXPECT_EQ(after.tabs().state().activeConversationId, tasks[1]);
    for (const auto& [index, text] : typed) {
        EXPECT_EQ(second.storedText(dialogOf[tasks[index]]), text);
    }

    ASSERT_TRUE(after.enter());
    for (const QString& id : tasks) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return after.find("notepadHorizontalTask-" + id) != nullptr; }, 10000));
    }
    // Nothing was selected by hand in this run, so the selection and its text come from the
    // restored state.
    EXPECT_EQ(after.editor().session().selectedConversationId(), tasks[1]);
    EXPECT_EQ(after.editor().session().composer().text(), typed.at(1));
}

} // namespace
} // namespace quillory
