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
//   typing_session commands   opens a new task, prints "ready" and every toast as "toast: <text>",
//                             then obeys one command per line on its standard input:
//                               type <text>     types the text at the end of the composer and waits
//                                               for the autosave: "typed saved" or "typed unsaved"
//                               paste <n>       pastes n long lines that need new room in the
//                                               library's files: "pasted"
//                               new-task        opens another new task: "new task"
//                               close           closes the window as the user does; a question it
//                                               asks is printed as "question: <name>: <text>"
//                               wait-alert      waits for the library-file alert: "alert: <text>"
//                               answer <name>   clicks the button named so in the open dialog:
//                                               "answered"
//                               wait-reload     waits for the workspace built anew: "reloaded"
//                               composer        "composer: <text>" and "saved: yes" or "saved: no"
// In every mode, a signal's quit prints "quitting: <composer text>" and "closed" before the window
// closes, and any quit prints "quit" once the application starts quitting.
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

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

// The message box with this object name that is on screen, or none.
QMessageBox* shownMessageBox(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && (name.isEmpty() || box->objectName() == name)) {
            return box;
        }
    }
    return nullptr;
}

QCoro::Task<QMessageBox*> waitForMessageBox(QString name, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (QMessageBox* box = shownMessageBox(name)) {
            co_return box;
        }
        co_await pause(50);
    }
    co_return nullptr;
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

WorkspaceScopedApp* currentWorkspace(StartupSequence& startup)
{
    return startup.window() != nullptr
               ? startup.window()->findChild<WorkspaceScopedApp*>(QStringLiteral("workspaceScopedApp"))
               : nullptr;
}

QCoro::Task<> obeyCommands(StartupSequence& startup, QPointer<ComposerTextEditor> editor)
{
    printToasts();
    say(QStringLiteral("ready"));
    while (!quitting) {
        QCoro::Task<QByteArray> reading = nextCommand();
        const QString command = QString::fromUtf8(co_await std::move(reading));
        if (command.isEmpty()) {
            // The input ended (or a blank line): nothing to do until the quit.
            co_await pause(200);
            continue;
        }
        QPointer<WorkspaceScopedApp> workspace = currentWorkspace(startup);
        if (command.startsWith(QStringLiteral("type ")) && editor != nullptr && workspace != nullptr) {
            editor->moveCursor(QTextCursor::End);
            editor->insertPlainText(command.mid(5));
            ConversationEditorService& service = workspace->controller().editor();
            for (int waited = 0; waited < 3000 && service.session().hasUnwrittenText(); waited += 50) {
                co_await pause(50);
            }
            say(service.session().hasUnwrittenText() ? QStringLiteral("typed unsaved") : QStringLiteral("typed saved"));
        } else if (command.startsWith(QStringLiteral("paste ")) && editor != nullptr) {
            const int lines = command.mid(6).toInt();
            for (int line = 0; line < lines && editor != nullptr; ++line) {
                editor->insertPlainText(QStringLiteral(" Typed while the disk is full: ") +
                                        QString(600, QLatin1Char('x')));
                co_await pause(20);
            }
            co_await pause(1500);
            say(QStringLiteral("pasted"));
        } else if (command == QStringLiteral("new-task") && workspace != nullptr) {
            QCoro::Task<ComposerTextEditor*> opening = newTaskComposer(*workspace);
            editor = co_await std::move(opening);
            say(QStringLiteral("new task"));
        } else if (command == QStringLiteral("close") && startup.window() != nullptr) {
            startup.window()->close();
            QCoro::Task<QMessageBox*> asking = waitForMessageBox(QString(), 5000);
            if (QMessageBox* box = co_await std::move(asking)) {
                say(QStringLiteral("question: %1: %2").arg(box->objectName(), oneLine(box->text())));
            }
        } else if (command == QStringLiteral("wait-alert")) {
            QCoro::Task<QMessageBox*> asking = waitForMessageBox(QStringLiteral("libraryFileMovedDialog"), 30000);
            QMessageBox* box = co_await std::move(asking);
            say(box != nullptr ? QStringLiteral("alert: ") + oneLine(box->text()) : QStringLiteral("no alert"));
        } else if (command.startsWith(QStringLiteral("answer "))) {
            QMessageBox* box = shownMessageBox(QString());
            auto* button = box != nullptr ? box->findChild<QPushButton*>(command.mid(7)) : nullptr;
            if (button == nullptr) {
                say(QStringLiteral("no such answer"));
                continue;
            }
            button->click();
            say(QStringLiteral("answered"));
        } else if (command == QStringLiteral("wait-reload")) {
            // Against the workspace last shown: the reload may have come before this command.
            bool reloaded = false;
            for (int waited = 0; waited < 30000 && !reloaded; waited += 50) {
                WorkspaceScopedApp* now = currentWorkspace(startup);
                reloaded = now != nullptr && now != shownWorkspaceApp.data() && now->controller().isReady();
                if (!reloaded) {
                    co_await pause(50);
                }
            }
            // The text kept meanwhile goes back into its prompt once the new workspace has started.
            co_await pause(1500);
            shownWorkspaceApp = currentWorkspace(startup);
            editor = startup.window()->findChild<ComposerTextEditor*>(QStringLiteral("composerTextEditor"));
            say(reloaded ? QStringLiteral("reloaded") : QStringLiteral("not reloaded"));
        } else if (command == QStringLiteral("composer") && workspace != nullptr) {
            const PromptSession& session = workspace->controller().editor().session();
            say(QStringLiteral("composer: ") + session.composer().text());
            say(session.hasUnwrittenText() ? QStringLiteral("saved: no") : QStringLiteral("saved: yes"));
        } else {
            say(QStringLiteral("cannot ") + command);
        }
    }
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
    } else if (mode == QStringLiteral("commands")) {
        co_await obeyCommands(startup, editor);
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
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { quillory::say(QStringLiteral("quit")); });
    auto starting = startup.run();
    auto acting = quillory::act(startup, mode);
    const int exitCode = quillory::QuilloryApplication::exec();
    startup.waitForBackgroundWrites();
    QCoro::waitFor(quillory::AppLogger::instance().close());
    return exitCode;
}
