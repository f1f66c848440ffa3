/*
 * Runs a small HTTPS server for tests that handles one request per connection. start() makes a
 * self-signed EC certificate with the openssl command, then moves a worker onto the server's own
 * thread and blocks until the worker listens on a free localhost port. The worker accepts TLS
 * sockets and buffers each one until a full request with its Content-Length body has arrived. It
 * then records the request, writes the routed response and closes the connection. Routes and
 * recorded requests are shared between the test thread and the worker thread, so each access to
 * them goes through m_lock.
 */
#include "HttpsTestServer.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

class HttpsTestServerWorker : public QObject {
public:
    explicit HttpsTestServerWorker(HttpsTestServer &owner) : m_owner(owner) {}

    // Runs on the worker thread through start(), so the server and every socket it accepts belong
    // to that thread; port 0 lets the system pick a free port.
    bool listen(const QSslConfiguration &config, quint16 &port, QString &error)
    {
        m_server = new QSslServer(this);
        m_server->setSslConfiguration(config);
        m_server->setHandshakeTimeout(10000);
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Drains every waiting connection. The QPointer ends the loop if the server has been
            // deleted, and a null connection means none are left.
            while (QTcpServer *s = m_server) {
                auto *socket = qobject_cast<QSslSocket *>(s->nextPendingConnection());
                if (!socket)
                    return;
                serve(socket);
            }
        });
        if (!m_server->listen(QHostAddress::LocalHost, 0)) {
            error = m_server->errorString();
            return false;
        }
        port = m_server->serverPort();
        return true;
    }

private:
    void serve(QSslSocket *socket)
    {
        // The buffer is shared with the lambda, so it lives as long as the connection and collects
        // partial reads.
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself on disconnect, and because it is the context of the readyRead
        // connection, that connection goes with it.
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpsTestServer::Request r;
            // Lines are split on '\n' and trimmed, which drops the '\r'; a first line such as "GET
            // /fw HTTP/1.1" yields method and path.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // A line without a name before its colon is skipped; header names are stored in
                // lower case.
                if (colon > 0)
                    r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // A missing Content-Length counts as 0. For example, with headers ending at 100 and a
            // length of 10, the buffer needs at least 114 bytes before the request is handled.
            const qsizetype length = r.headers.value("content-length", "0").toLongLong();
            if (buffer->size() - end - 4 < length)
                return;
            r.body = buffer->mid(end + 4, length);
            // The buffer is cleared after one request, since the response closes the connection.
            buffer->clear();
            m_owner.record(r);
            const HttpsTestServer::Response a = m_owner.responseFor(r.path);
            QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
            out += "Content-Type: application/octet-stream\r\n";
            // The announced length is the body plus missing, so a nonzero missing promises bytes
            // that are never sent, and the disconnect below cuts the download short.
            out += "Content-Length: " + QByteArray::number(a.body.size() + a.missing) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += a.body;
            socket->write(out);
            socket->flush();
            socket->disconnectFromHost();
        });
    }

    HttpsTestServer &m_owner;
    QPointer<QSslServer> m_server;
};

HttpsTestServer::HttpsTestServer() = default;

HttpsTestServer::~HttpsTestServer()
{
    // The worker, and its server as a child, are deleted on the thread that owns them; the call
    // blocks until that is done, before the thread is stopped.
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString HttpsTestServer::caFile() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QString HttpsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

bool HttpsTestServer::start()
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), caFile(), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Fails if openssl cannot start, takes over 30 s, crashes or exits nonzero; the error text
    // includes its stderr.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl: ") + openssl.errorString() + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile certFile(caFile()), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the certificate");
        return false;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    // The server does not ask clients for certificates.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);

    // The thread must be running its event loop before the blocking queued call below; without it,
    // that call would wait forever.
    m_thread.start();
    m_worker = new HttpsTestServerWorker(*this);
    m_worker->moveToThread(&m_thread);
    bool ok = false;
    // Capturing by reference works because the call blocks until listen has returned on the worker
    // thread.
    QMetaObject::invokeMethod(
        m_worker, [&] { ok = m_worker->listen(config, m_port, m_error); }, Qt::BlockingQueuedConnection);
    return ok;
}

void HttpsTestServer::route(const QByteArray &path, const Response &response)
{
    QMutexLocker lock(&m_lock);
    m_routes.insert(path, response);
}

QList<HttpsTestServer::Request> HttpsTestServer::requests() const
{
    QMutexLocker lock(&m_lock);
    return m_requests;
}

HttpsTestServer::Response HttpsTestServer::responseFor(const QByteArray &path) const
{
    QMutexLocker lock(&m_lock);
    // An unknown path gets 404 "Not Found" with the body "no such thing" and nothing missing.
    return m_routes.value(path, Response{404, "Not Found", "no such thing", 0});
}

void HttpsTestServer::record(const Request &r)
{
    QMutexLocker lock(&m_lock);
    // Called from the worker thread; requests() hands the test thread a copy taken under the same
    // lock.
    m_requests << r;
}
