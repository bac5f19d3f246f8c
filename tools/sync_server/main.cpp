// A sync and account server on this machine, for trying sync between two copies of Quillory by
// hand. It keeps everything in memory: stopping it forgets every account and library.
//
//   quillory_sync_server [--port N]
//
// Build Quillory with -DQUILLORY_LOCAL_SYNC_SERVER_PORT=N (or the two URLs it prints) to use it.

#include "support/loopback_sync_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory_sync_server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sync and account server on 127.0.0.1 for local testing."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8787)."),
                                        QStringLiteral("N"), QStringLiteral("8787"));
    parser.addOption(portOption);
    parser.process(app);

    QTextStream out(stdout);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        QTextStream(stderr) << "The port must be a number from 0 to 65535.\n";
        return 2;
    }

    quillory::testing::LoopbackSyncServer server(static_cast<quint16>(port));
    if (!server.listening()) {
        QTextStream(stderr) << "Could not listen on 127.0.0.1:" << port << ".\n";
        return 1;
    }
    // Codes a real service would send by e-mail.
    server.setMailHandler([&out](const QString& email, const QString& message) {
        out << "mail to " << email << ": " << message << Qt::endl;
    });
    // One line per request: method and path only, never headers or bodies (tokens, passwords).
    server.http().setObserver([&out](const quillory::testing::LoopbackHttpServer::Request& request, int status) {
        out << request.method << ' ' << request.path() << " -> " << status << Qt::endl;
    });

    out << "Quillory sync server on 127.0.0.1:" << server.pushUrl().port() << Qt::endl;
    out << "QUILLORY_SYNC_PUSH_URL=" << server.pushUrl().toString() << Qt::endl;
    out << "QUILLORY_SYNC_PULL_URL=" << server.pullUrl().toString() << Qt::endl;
    out << "account service: " << server.apiUrl(QStringLiteral("auth/")).toString() << Qt::endl;
    return QCoreApplication::exec();
}
