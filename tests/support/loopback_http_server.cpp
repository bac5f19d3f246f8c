/*
 * Serves scripted HTTP answers over Qt sockets, driven by the event loop. Each readyRead adds
 * bytes to a buffer kept on the socket until a whole request is there; the request is then parsed,
 * recorded, and matched first against the planted faults and then given to the handler. The
 * observer hears the outcome before anything is written, and the answer goes out at once, after a
 * delay, or not at all. Large answers are fed to the socket in pieces as it drains, so the writing
 * outlives the call that started it.
 */
#include "support/loopback_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quillory::testing {

namespace {

// One write of padding, 1 MiB. The refill limit in answer() is a multiple of it, so raising it
// raises the memory held for each connection too.
constexpr qint64 kPaddingPiece = 1024 * 1024;

// A status that is not listed still gets a word, so the status line keeps its three parts whatever
// number a test picks.
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 423:
        return "Locked";
    case 426:
        return "Upgrade Required";
    case 428:
        return "Precondition Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Status";
    }
}

} // namespace

// Works in any letter case because serve() stores the names in lower case and the asked name is
// lowered here. The first of repeated headers wins, and a missing header reads the same as an
// empty one.
QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key == name.toLower()) {
            return value;
        }
    }
    return {};
}

QByteArray LoopbackHttpServer::Request::path() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

// Splits at the first "?" as path() does, so "/a?x=1?y" has the path "/a" and the query "x=1?y".
QByteArray LoopbackHttpServer::Request::query() const
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, quint16 port)
    : handler_(std::move(handler))
{
    server_.listen(QHostAddress::LocalHost, port);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // gives null.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // The socket now belongs to this object instead of the QTcpServer, and goes earlier
            // than that when the client disconnects.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    // The path is filled in last, so a "%" followed by digits inside it is not taken for a place
    // marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

LoopbackHttpServer::Response LoopbackHttpServer::json(const QByteArray& body, int status)
{
    // The values are positional: after the body come `hang` and `delayMs`, so fields added to
    // Response before these would shift them. Padding and the announced length keep their
    // defaults.
    return Response{status, {{"Content-Type", "application/json"}}, body, false, 0};
}

LoopbackHttpServer::Response LoopbackHttpServer::redirect(const QUrl& location, int status)
{
    return Response{status, {{"Location", location.toEncoded()}}, {}, false, 0};
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // Requests are small: wait until the head (and any announced body) is complete.
    QByteArray buffered = socket->property("buffered").toByteArray() + socket->readAll();
    socket->setProperty("buffered", buffered);
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return;
    }
    Request request;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimming below
    // takes off.
    const QList<QByteArray> lines = buffered.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        // A value that is not a number reads as 0, as does a missing header; of repeated ones the
        // last counts here.
        if (name == "content-length") {
            contentLength = value.toLongLong();
        }
    }
    // The 4 is the blank line that ends the head. With the head ending at 40 and a length of 10,
    // nothing happens until 54 bytes are there.
    if (buffered.size() < headEnd + 4 + contentLength) {
        return;
    }
    request.body = buffered.mid(headEnd + 4, contentLength);
    // Emptied before the answer, so that later data on this socket would start a new request
    // instead of repeating this one.
    socket->setProperty("buffered", QByteArray());
    requests_.push_back(request);

    // A fault goes before the handler, which then never sees the request, though requests() lists
    // it. With neither, the answer is a bare 404.
    const std::optional<Response> fault = takeFault(request);
    const Response response = fault ? *fault : handler_ ? handler_(request) : Response{404, {}, {}, false, 0};
    if (observer_) {
        observer_(request, response.hang ? 0 : response.status);
    }
    if (response.hang) {
        return;
    }
    if (response.delayMs > 0) {
        // The client may leave during the delay and the socket be deleted, so the timer holds a
        // guarded pointer. Request and response are copied, as the originals end with serve().
        QTimer::singleShot(response.delayMs, this, [socket = QPointer<QTcpSocket>(socket), request, response] {
            if (socket) {
                answer(socket, request, response);
            }
        });
        return;
    }
    answer(socket, request, response);
}

std::optional<LoopbackHttpServer::Response> LoopbackHttpServer::takeFault(const Request& request)
{
    // Faults are tried in the order they were planted and the first match is used up first. One
    // with `times` 2 answers two matching requests, is erased with the second, and lets the next
    // fault or the handler take over.
    for (auto fault = faults_.begin(); fault != faults_.end(); ++fault) {
        if ((!fault->method.isEmpty() && fault->method != request.method) ||
            (!fault->path.isEmpty() && fault->path != request.path())) {
            continue;
        }
        // Copied before the erase below, which destroys the fault that holds it.
        Response response = fault->response;
        if (--fault->times <= 0) {
            faults_.erase(fault);
        }
        return response;
    }
    return std::nullopt;
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request, const Response& response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonFor(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    if (response.announcesLength) {
        // The padding counts as body: 10 bytes of body with 1,000 blanks announce 1010.
        out += "Content-Length: " + QByteArray::number(response.body.size() + response.paddingBytes) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    // A HEAD request gets the same head as a GET, length included, but no body.
    if (request.method == "HEAD") {
        socket->write(out);
        socket->disconnectFromHost();
        return;
    }
    if (response.paddingBytes <= 0) {
        socket->write(out + response.body);
        // The disconnect waits until the queued bytes are written, so closing right after a write
        // does not cut the answer.
        socket->disconnectFromHost();
        return;
    }
    socket->write(out + response.body.left(response.paddingAt));
    // The blanks follow as the client reads, a little ahead of it, then the rest of the body.
    const QByteArray blanks(kPaddingPiece, ' ');
    // Shared because the lambda is copied into the connection below: the direct call and the later
    // signals must count down the same number.
    auto remaining = std::make_shared<qint64>(response.paddingBytes);
    const QByteArray rest = response.body.mid(response.paddingAt);
    const auto writeAhead = [socket, remaining, blanks, rest] {
        // Stops queueing at 4 MiB waiting, so one more piece leaves less than 5 MiB in the socket.
        // Padding of 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB.
        while (*remaining > 0 && socket->bytesToWrite() < 4 * kPaddingPiece) {
            const qint64 size = std::min(kPaddingPiece, *remaining);
            socket->write(blanks.constData(), size);
            *remaining -= size;
        }
        if (*remaining == 0) {
            *remaining = -1;
            socket->write(rest);
            socket->disconnectFromHost();
        }
    };
    // With the socket as context, the connection ends with it, and so does the use of the raw
    // pointer.
    connect(socket, &QTcpSocket::bytesWritten, socket, writeAhead);
    writeAhead();
}

} // namespace quillory::testing
