#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <vector>

namespace quillory::testing {

// An HTTP/1.1 server on 127.0.0.1 and a free port for tests. It records every request and answers
// each with what the test's handler returns, then closes the connection.
class LoopbackHttpServer final : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        // The path and query as sent, e.g. "/php/linux_downloads.php".
        QByteArray target;
        // Header names in lower case.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Never answers: the connection stays open until the client gives up.
        bool hang = false;
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler = {});

    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString& path) const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<Request>& requests() const { return requests_; }

    static Response json(const QByteArray& body, int status = 200);
    static Response redirect(const QUrl& location, int status = 302);

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    Handler handler_;
    std::vector<Request> requests_;
};

} // namespace quillory::testing
