/*
 * Runs the real sync server program as a child process on a free local port and reads its standard
 * output until the expected addresses appear. It then sends one HTTP request without a token to
 * that port and expects status 401, which shows that the server both listens and answers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>

namespace quillory {
namespace {

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick an unused port. The probe stops listening when it is destroyed
    // on return, which leaves the port for the server to bind.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The server program prints where it listens, and answers there.
TEST(SyncServerToolTest, StartsOnTheChosenPortAndPrintsItsAddresses)
{
    const quint16 port = freePort();
    QProcess server;
    server.start(QStringLiteral(QUILLORY_SYNC_SERVER_BINARY), {QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(server.waitForStarted(10'000));

    QByteArray printed;
    const QDeadlineTimer deadline(20'000);
    // Output can arrive in pieces, so it is collected until the last expected line begins, the
    // time runs out or the process ends.
    while (!printed.contains("account service:") && !deadline.hasExpired() && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        printed += server.readAllStandardOutput();
    }
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
    EXPECT_TRUE(printed.contains("QUILLORY_SYNC_PUSH_URL=" + base + "/api/sync/push\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("QUILLORY_SYNC_PULL_URL=" + base + "/api/sync/pull\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("account service: " + base + "/api/auth/")) << printed.toStdString();

    QNetworkAccessManager http;
    // A state request as the protocol has it, without a token.
    QNetworkRequest stateRequest(QUrl(QString::fromLatin1(base + "/api/sync/state")));
    stateRequest.setRawHeader("accept", "application/json");
    QNetworkReply* reply = http.get(stateRequest);
    const QDeadlineTimer answered(10'000);
    // The reply only makes progress while events are processed. Without an answer the status
    // attribute is invalid and reads as 0, so the check for 401 fails.
    while (!reply->isFinished() && !answered.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    reply->deleteLater();

    server.kill();
    server.waitForFinished(5'000);
}

} // namespace
} // namespace quillory
