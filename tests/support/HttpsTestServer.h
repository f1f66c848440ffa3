#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

// A small HTTPS server on 127.0.0.1 for tests, on a thread of its own (so a
// child process the test waits for can talk to it). Its certificate is made
// with the openssl command for 127.0.0.1; caFile() is the PEM to trust.
class HttpsTestServer {
public:
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        // Content-Length announces this many more bytes than are sent, and
        // the connection is closed after the body: a cut download.
        int missing = 0;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    HttpsTestServer();
    ~HttpsTestServer();

    // Makes the certificate and starts listening; false (and error()) on failure.
    bool start();
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString url(const QString &path = {}) const;
    QString caFile() const;

    // The answer for a path (any method); other paths get 404.
    void route(const QByteArray &path, const Response &response);
    QList<Request> requests() const;

private:
    friend class HttpsTestServerWorker;
    Response responseFor(const QByteArray &path) const;
    void record(const Request &r);

    QTemporaryDir m_dir;
    QString m_error;
    quint16 m_port = 0;
    mutable QMutex m_lock;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    QThread m_thread;
    class HttpsTestServerWorker *m_worker = nullptr;
};
