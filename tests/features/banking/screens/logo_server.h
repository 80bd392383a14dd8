// A tiny HTTP/1.0 server on 127.0.0.1 for logo loading: each path answers with a fixed
// status, headers and body; every request is counted.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

namespace kesto::testing {

struct LogoReply {
    int status = 200;
    // Sent as they stand between the status line and the length, so a missing \r\n would run two
    // headers together.
    QByteArray headers;  // extra header lines, each ending in \r\n
    QByteArray body;
    // With false no Content-Length goes out, and the client learns where the body ends from the
    // closing connection.
    bool sendLength = true;
};

// Fill replies before the client asks, since a path without an entry gets a 404. It answers from
// the event loop of its own thread, so the caller has to keep events running.
class LogoServer : public QTcpServer {
public:
    LogoServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // A request may arrive in pieces; the buffer lives as long as the connection that
                // captures it and collects them until the blank line.
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (!buffer->contains("\r\n\r\n")) return;
                    const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    // "GET /a.png HTTP/1.0" splits into three parts and gives "/a.png"; a line
                    // without a space gives an empty path.
                    const QByteArray path = line.value(1);
                    ++requests[path];
                    respond(socket, replies.value(path, LogoReply{404, {}, "not here", true}));
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free one, which url() reads back through serverPort().
        listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    int totalRequests() const {
        int n = 0;
        for (int c : requests) n += c;
        return n;
    }

    static QByteArray png(const QSize& size, const QColor& color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QHash<QByteArray, LogoReply> replies;
    QHash<QByteArray, int> requests;

private:
    static void respond(QTcpSocket* socket, const LogoReply& reply) {
        QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + " X\r\n" + reply.headers;
        if (reply.sendLength) head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + reply.body);
        // Qt sends what is still queued before it closes the socket.
        socket->disconnectFromHost();
    }
};

}  // namespace kesto::testing
