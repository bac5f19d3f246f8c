// The program as it runs for a user (its start-up sequence, scopes and quit handling, on the
// storage root and preferences that HOME and the XDG variables name), with a user at the keyboard.
// It prints one line per milestone for the test that started it, which signals or closes it at the
// moment it chooses and then reads what was left on disk.
//
//   typing_session type       opens a new task, then types a character every 50 ms ("typing" once
//                             the first is in) until it is told to quit
//   typing_session disk-full  opens a new task, types a line and prints "saved" once it is in the
//                             library, then waits for "full" on its standard input (the test fills
//                             the disk meanwhile) and pastes on, long lines that need new room
//                             in the library's files; each toast shown is printed as
//                             "toast: <text>", then "typed"
//   typing_session look       prints "toast: <text>" for each toast shown in the first seconds,
//                             then "composer: <text>", then "ready"
// In every mode, a signal's quit prints "quitting: <composer text>" and "closed" before the window
// closes.
#include "app/app_window.h"
#include "app/quillory_app.h"
#include "app/startup/quillory_application.h"
#include "app/startup/quit_signal_watcher.h"
#include "app/startup/startup_sequence.h"
#include "app/storage_scope.h"
#include "app/workspace_scope.h"
#include "app/workspace_scoped_app.h"
#include "application/services/editor/composer_text_controller.h"
#include "application/services/editor/conversation_editor_service.h"
#include "application/services/editor/editor_conversation_operations.h"
#include "application/services/editor/prompt_session.h"
#include "application/workspace/workspace_screen_controller.h"
#include "core/utils/app_logger.h"
#include "presentation/toast/app_toast_controller.h"
#include "presentation/workspace/composer/composer_text_editor.h"

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <poll.h>
#include <unistd.h>

namespace quillory {
namespace {

// The workspace once shown, and whether a quit has started (the typist stops then).
QPointer<WorkspaceScopedApp> shownWorkspaceApp;
bool quitting = false;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString& line)
{
    out() << line << Qt::endl;
}

QCoro::Task<> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

// The workspace once its controller is ready, or none when it does not come within 30 s.
QCoro::Task<WorkspaceScopedApp*> shownWorkspace(StartupSequence& startup)
{
    for (int waited = 0; waited < 30000; waited += 50) {
        if (startup.window() != nullptr) {
            auto* workspace = startup.window()->findChild<WorkspaceScopedApp*>(QStringLiteral("workspaceScopedApp"));
            if (workspace != nullptr && workspace->controller().isReady()) {
                co_return workspace;
            }
        }
        co_await pause(50);
    }
    co_return nullptr;
}

QCoro::Task<ComposerTextEditor*> newTaskComposer(WorkspaceScopedApp& workspace)
{
    workspace.window()->resize(1280, 800);
    QCoro::Task<> create = workspace.controller().editor().tasks().createConversation();
    co_await std::move(create);
    for (int waited = 0; waited < 10000; waited += 50) {
        auto* editor = workspace.findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
        if (editor != nullptr && workspace.controller().editor().session().context().has_value()) {
            co_return editor;
        }
        co_await pause(50);
    }
    co_return nullptr;
}

QCoro::Task<> typeUntilQuit(QPointer<ComposerTextEditor> editor)
{
    for (int index = 0; editor != nullptr && !quitting; ++index) {
        QTest::keyClick(editor.data(), static_cast<char>('a' + index % 26));
        if (index == 0) {
            say(QStringLiteral("typing"));
        }
        co_await pause(50);
    }
}

void printToasts()
{
    const auto print = [] {
        if (const auto& toast = AppToastController::instance().current()) {
            say(QStringLiteral("toast: ") + toast->message);
        }
    };
    print();
    QObject::connect(&AppToastController::instance(), &AppToastController::changed, print);
}

// The test's next command on standard input, once a whole line has come.
QCoro::Task<QByteArray> nextCommand()
{
    static QFile input;
    if (!input.isOpen()) {
        input.open(stdin, QIODevice::ReadOnly);
    }
    while (true) {
        pollfd waiting{STDIN_FILENO, POLLIN, 0};
        if (::poll(&waiting, 1, 0) > 0) {
            co_return input.readLine().trimmed();
        }
        co_await pause(50);
    }
}

QCoro::Task<> typeOntoAFullDisk(WorkspaceScopedApp& workspace, QPointer<ComposerTextEditor> editor)
{
    ConversationEditorService& service = workspace.controller().editor();
    QTest::keyClicks(editor.data(), QStringLiteral("Saved before the disk filled up."));
    for (int waited = 0; waited < 10000 && service.session().hasUnwrittenText(); waited += 50) {
        co_await pause(50);
    }
    say(QStringLiteral("saved"));
    for (QByteArray command; command != "full";) {
        QCoro::Task<QByteArray> reading = nextCommand();
        command = co_await std::move(reading);
    }
    printToasts();
    for (int line = 0; line < 40 && editor != nullptr && !quitting; ++line) {
        // Pasted rather than typed key by key: laying out the one growing paragraph after each key
        // would take minutes. Together the lines need new pages in the library's files.
        editor->insertPlainText(QStringLiteral(" Typed while the disk is full: ") + QString(600, QLatin1Char('x')));
        co_await pause(20);
    }
    co_await pause(1500);
    say(QStringLiteral("typed"));
}

QCoro::Task<> look(WorkspaceScopedApp& workspace)
{
    printToasts();
    co_await pause(3000);
    say(QStringLiteral("composer: ") + workspace.controller().editor().session().composer().text());
    say(QStringLiteral("ready"));
}

// What the composer holds when the quit starts is what the library must hold afterwards.
void reportQuit()
{
    quitting = true;
    if (shownWorkspaceApp != nullptr) {
        say(QStringLiteral("quitting: ") + shownWorkspaceApp->controller().editor().session().composer().text());
    }
    say(QStringLiteral("closed"));
}

QCoro::Task<> act(StartupSequence& startup, QString mode)
{
    QCoro::Task<WorkspaceScopedApp*> showing = shownWorkspace(startup);
    QPointer<WorkspaceScopedApp> workspace = co_await std::move(showing);
    if (workspace == nullptr) {
        say(QStringLiteral("no workspace"));
        co_return;
    }
    shownWorkspaceApp = workspace;
    if (mode == QStringLiteral("look")) {
        co_await look(*workspace);
        co_return;
    }
    QCoro::Task<ComposerTextEditor*> opening = newTaskComposer(*workspace);
    QPointer<ComposerTextEditor> editor = co_await std::move(opening);
    if (editor == nullptr || workspace == nullptr) {
        say(QStringLiteral("no composer"));
        co_return;
    }
    if (mode == QStringLiteral("disk-full")) {
        co_await typeOntoAFullDisk(*workspace, editor);
    } else {
        co_await typeUntilQuit(editor);
    }
}

} // namespace
} // namespace quillory

int main(int argc, char** argv)
{
    quillory::QuilloryApplication app(argc, argv, quillory::AppLogger::instance());
    quillory::QuilloryApplication::setOrganizationName(QStringLiteral("Quillory"));
    quillory::QuilloryApplication::setApplicationName(QStringLiteral("Quillory"));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("type");

    quillory::StartupSequence startup(quillory::StartupSequence::platform());
    quillory::QuitSignalWatcher quitSignals(quillory::AppLogger::instance(), [&startup] { return startup.window(); });
    QObject::connect(&quitSignals, &quillory::QuitSignalWatcher::quitStarted, &quillory::reportQuit);
    auto starting = startup.run();
    auto acting = quillory::act(startup, mode);
    const int exitCode = quillory::QuilloryApplication::exec();
    QCoro::waitFor(quillory::AppLogger::instance().close());
    return exitCode;
}
