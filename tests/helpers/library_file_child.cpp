// Holds a library open the way the program does (AppDatabase on its worker) and obeys one command
// per line on its standard input, answering each with one line, so that a test can change the
// library's files from outside at a moment it chooses and see what the program does then:
//   write <id>      adds a project row: "saved", or "refused <sentence>" / "failed <message>"
//   checkpoint      folds the log into the file: "checkpointed" or "failed <message>"
//   truncate-index  cuts the shared log index beside the file to nothing: "truncated" or "no index"
//   write-back      writes the open library back to its path: "written back" or "failed <message>"
//   quit            closes the library and ends the process
// The first line, "ready", comes once the library is open and holds the project "before-move".
// When the library's file moves, "moved" comes, once, before the answer to the write that saw it.
#include "core/utils/clock.h"
#include "core/utils/exception_text.h"
#include "infrastructure/database/app_database.h"
#include "infrastructure/database/library_file_moved_error.h"
#include "support/run_to_completion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <iostream>
#include <string>

namespace {

using quillory::testing::runToCompletion;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void answer(const QString& line)
{
    out() << line << Qt::endl;
}

QString writeProject(quillory::AppDatabase& database, const QString& id)
{
    try {
        runToCompletion(database.write<void>([id](quillory::WriteContext& context) {
            context.connection().execute(
                QStringLiteral("INSERT INTO projects (id, name, normalized_name, is_default_no_project, created_at, "
                               "updated_at) VALUES (?, ?, ?, 0, 1, 1)"),
                {id, id, id});
        }));
        return QStringLiteral("saved");
    } catch (const quillory::LibraryFileMovedError& error) {
        return QStringLiteral("refused ") + error.message();
    } catch (...) {
        return QStringLiteral("failed ") + quillory::exceptionText(std::current_exception());
    }
}

template <typename Work> QString attempt(Work&& work, const QString& success)
{
    try {
        work();
        return success;
    } catch (...) {
        return QStringLiteral("failed ") + quillory::exceptionText(std::current_exception());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    quillory::AppDatabase database(path, quillory::SystemClock::shared());
    QObject::connect(&database.connection(), &quillory::DatabaseConnection::fileMoved,
                     [](const QString&) { answer(QStringLiteral("moved")); });
    const QString first = writeProject(database, QStringLiteral("before-move"));
    if (first != QStringLiteral("saved")) {
        answer(first);
        return 1;
    }
    answer(QStringLiteral("ready"));

    std::string command;
    while (std::getline(std::cin, command)) {
        const QString line = QString::fromStdString(command).trimmed();
        if (line.startsWith(QStringLiteral("write "))) {
            answer(writeProject(database, line.mid(6)));
        } else if (line == QStringLiteral("checkpoint")) {
            answer(attempt([&] { runToCompletion(database.checkpoint()); }, QStringLiteral("checkpointed")));
        } else if (line == QStringLiteral("truncate-index")) {
            QFile index(path + QStringLiteral("-shm"));
            answer(index.exists() && index.resize(0) ? QStringLiteral("truncated") : QStringLiteral("no index"));
        } else if (line == QStringLiteral("write-back")) {
            answer(attempt([&] { runToCompletion(database.writeBack()); }, QStringLiteral("written back")));
        } else if (line == QStringLiteral("quit")) {
            break;
        } else {
            answer(QStringLiteral("unknown ") + line);
        }
    }
    runToCompletion(database.close());
    return 0;
}
