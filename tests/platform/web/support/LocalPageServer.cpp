/*
 * Answers HTTP requests on the loopback address with pages held in memory. Each new connection is
 * wired to Serve, which gathers the request head, counts the request and looks its path up among
 * the pages set so far. All of this runs on signals, so a test gets replies only while its event
 * loop runs. A connection carries one response and is then closed.
 */
#include "LocalPageServer.h"

#include <QTcpSocket>
#include <QUrl>

namespace zavo::test {

LocalPageServer::LocalPageServer() {
    // Port 0 lets the system pick a free port, which Host() reads back.
    server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void LocalPageServer::SetPage(const QString& path, const QByteArray& body, const QByteArray& contentType) {
    pages_[path] = {contentType, body};
}

QString LocalPageServer::Host() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
}

QString LocalPageServer::Url(const QString& path) const {
    return QStringLiteral("http://") + Host() + path;
}

int LocalPageServer::RequestsFor(const QString& path) const {
    auto it = requestsByPath_.find(path);
    return it == requestsByPath_.end() ? 0 : it->second;
}

void LocalPageServer::Serve(QTcpSocket* socket) {
    // Waits for the whole request head; tests send only GET requests.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // A head may arrive in pieces; the part so far stays with its socket until the blank line
    // comes.
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n")) return;
    ++requests_;
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    // Drops the query, so "/a?x=1" is served and counted as "/a".
    const QString path = words.size() >= 2 ? QUrl(QString::fromLatin1(words[1])).path() : QString();
    // Counted before the lookup, so paths answered with 404 count too.
    ++requestsByPath_[path];
    auto it = pages_.find(path);
    QByteArray status = "200 OK", type, body;
    if (it == pages_.end()) {
        status = "404 Not Found";
        type = "text/html";
        body = "<html><body>not here</body></html>";
    } else {
        type = it->second.first;
        body = it->second.second;
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

}  // namespace zavo::test
