#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

// What the maker's version file offers, read for the user's language.
struct TUpdateOffer {
    bool offered = false;
    QString version; // the newest version, "major.minor.release.build"
    QString url;     // where its setup program is
    QString info;    // release notes in the user's language
};

// Asks the maker's file host whether a newer version of the suite exists.
// Any failure (no network, time-out, bad status, bad JSON, missing key)
// means nothing newer: the start-up never waits on it for long nor stops.
class TVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kResponseTimeoutMs = 3000;
    // A version reply larger than this is dropped unread (no offer).
    static constexpr qint64 kMaxVersionFileBytes = 64 * 1024;

    // The version file on the maker's host, unless TESSEL_UPDATE_URL names
    // another (a local server for tests and machines without internet). A
    // value that is no http(s) address, e.g. "off", offers nothing at once.
    static QString DefaultUrl();
    static QString VersionFileUrl();

    // The suite's own version as "%d.%d.%d.%d"; "2.0.0.0" when it has none.
    static QString GetProgramVersion();

    // Four non-negative numbers separated by dots; false otherwise.
    static bool ParseVersion(const QString &text, quint32 out[4]);
    // Compared number by number, so 2.0.10.0 is newer than 2.0.9.0. A text
    // that is not a version is never newer.
    static bool IsNewer(const QString &remote, const QString &current);

    // Reads a version file body for the language (0 pt, 1 en, 2 es).
    static TUpdateOffer ParseVersionFile(const QByteArray &body, int language, const QString &current);

    // The address with "t=" and the local time "yyyyMMddhhmmss" added, so no
    // cache answers in place of the host; "&" when it already has a query.
    static QString WithTimeQuery(const QString &url, const QDateTime &now = QDateTime::currentDateTime());

    explicit TVersionCheck(QObject *parent = nullptr);
    ~TVersionCheck() override;

    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    // Tests shorten the time-outs so a silent server is given up quickly.
    void setTimeouts(int connectMs, int responseMs);

    // Starts the check; finished() follows exactly once, also on failure
    // (before this returns when the address is no web address).
    // The request is asynchronous on the caller's thread, so the window stays
    // responsive while it waits without a worker thread of its own.
    void CheckForUpdate(const QString &currentVersion, int language);
    bool busy() const { return !m_reply.isNull(); }

signals:
    void finished(const TUpdateOffer &offer);

private:
    void finish(const TUpdateOffer &offer);

    QString m_url;
    int m_connectMs = kConnectTimeoutMs;
    int m_responseMs = kResponseTimeoutMs;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_deadline = nullptr;
};

// Downloads the offered setup program into the user's temporary folder as
// "TesselSuiteSetup.exe", reporting the progress in percent.
class TSetupDownload : public QObject {
    Q_OBJECT
public:
    static constexpr int kStallTimeoutMs = 30000;
    // Far above any setup program of the suite.
    static constexpr qint64 kMaxSetupBytes = 512LL * 1024 * 1024;

    explicit TSetupDownload(QObject *parent = nullptr);
    ~TSetupDownload() override;

    static QString DefaultDestination();
    void setDestination(const QString &path) { m_destination = path; }
    QString destination() const { return m_destination; }
    void setStallTimeout(int ms) { m_stallMs = ms; }

    // Starts the download; false (with failed()) when one is running.
    bool start(const QString &url);
    bool busy() const { return !m_reply.isNull(); }

signals:
    void progress(int percent);
    void succeeded(const QString &path);
    void failed(const QString &error);

private:
    void fail(const QString &error);

    QString m_destination;
    int m_stallMs = kStallTimeoutMs;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
};

// Starts the downloaded setup program: a shell "open" on Windows; elsewhere
// the desktop's handler for the file, or just the path reported.
class ISetupLauncher {
public:
    virtual ~ISetupLauncher() = default;
    // True when the setup program was started and the suite should end.
    virtual bool Run(const QString &path) = 0;
};
