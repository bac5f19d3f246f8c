#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::testing {

// An HTTP/1.1 server on 127.0.0.1 (a free port unless one is asked for) for tests and the local
// sync server. It records every request and answers each with what the handler returns, or with a
// fault the test planted for it, then closes the connection.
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
        // The target before any "?", still percent-encoded.
        QByteArray path() const;
        // The target after the "?", still percent-encoded; empty without one.
        QByteArray query() const;
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Never answers: the connection stays open until the client gives up.
        bool hang = false;
        // Answers only after this many milliseconds of the event loop.
        int delayMs = 0;
        // Blanks written after the first `paddingAt` bytes of `body`, piece by piece as the client
        // takes them, so that an answer of any size costs the server no memory (JSON allows blanks
        // between its tokens).
        qint64 paddingBytes = 0;
        qsizetype paddingAt = 0;
        // Without, the head names no length and the body ends when the connection closes.
        bool announcesLength = true;
    };

    // Answers the next `times` requests whose method and path match (an empty method or path
    // matches any) with `response` instead of asking the handler.
    struct Fault {
        QByteArray method;
        QByteArray path;
        Response response;
        int times = 1;
    };

    using Handler = std::function<Response(const Request&)>;

    // Port 0 takes a free one; listening() is false when the port was taken.
    explicit LoopbackHttpServer(Handler handler = {}, quint16 port = 0);

    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString& path) const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void addFault(Fault fault) { faults_.push_back(std::move(fault)); }
    // Told of every request and the status it is answered with (0 for no answer).
    void setObserver(std::function<void(const Request&, int)> observer) { observer_ = std::move(observer); }
    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    static Response json(const QByteArray& body, int status = 200);
    static Response redirect(const QUrl& location, int status = 302);

private:
    void serve(QTcpSocket* socket);
    std::optional<Response> takeFault(const Request& request);
    static void answer(QTcpSocket* socket, const Request& request, const Response& response);

    QTcpServer server_;
    Handler handler_;
    std::vector<Request> requests_;
    std::vector<Fault> faults_;
    std::function<void(const Request&, int)> observer_;
};

} // namespace quillory::testing
