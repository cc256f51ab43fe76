// A loopback HTTP server for web tests: serves fixed pages by path from the
// test's own event loop (127.0.0.1, a free port), answering 404 otherwise.
#pragma once

#include <map>

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace zavo::test {

class LocalPageServer : public QObject {
    Q_OBJECT
public:
    LocalPageServer();
    // Serves body (UTF-8 HTML unless told) at path ("/index.html").
    void SetPage(const QString& path, const QByteArray& body,
                 const QByteArray& contentType = "text/html; charset=utf-8");
    // "127.0.0.1:port"
    QString Host() const;
    QString Url(const QString& path) const;
    int Requests() const { return requests_; }
    int RequestsFor(const QString& path) const;

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server_;
    std::map<QString, std::pair<QByteArray, QByteArray>> pages_;
    int requests_ = 0;
    std::map<QString, int> requestsByPath_;
};

}  // namespace zavo::test
