/*
 * Checks a JSON version file over http(s) for a newer suite version, and downloads the offered
 * setup program. TVersionCheck fetches the file once per call and bounds the wait with a
 * single-shot deadline and a size cap. It answers through finished() and turns any failure into an
 * empty offer. Its static helpers parse and compare four-part versions and read the file body
 * without a network. TSetupDownload streams the setup program into a QSaveFile and commits it only
 * after the status, emptiness and size checks pass.
 */
#include "update/VersionCheck.h"

#include "i18n/Translation.h"
#include "update/HttpsTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

QString FromEnvironment()
{
    // Surrounding spaces are dropped, so a value of only blanks counts as unset and the default
    // address is used.
    return qEnvironmentVariable("TESSEL_UPDATE_URL").trimmed();
}

// Only web addresses are fetched or downloaded; a version file naming
// anything else (a local file, a script) offers nothing.
bool IsWebAddress(const QString &text)
{
    // StrictMode makes malformed text invalid rather than repaired, and a host is required, so
    // "https:" alone or a bare path is refused.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A setup program is started once downloaded: it must come over https. Plain
// http is taken only from this computer itself, which never crosses a network.
bool IsSecureAddress(const QString &text)
{
    if (!IsWebAddress(text))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (url.scheme().toLower() == QLatin1String("https"))
        return true;
    const QHostAddress host(url.host());
    return url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host.isLoopback();
}

} // namespace

// ---------------------------------------------------------------- check

QString TVersionCheck::DefaultUrl()
{
    return QStringLiteral("https://files.orvane.example/suite/TesselSuite.json");
}

QString TVersionCheck::VersionFileUrl()
{
    const QString env = FromEnvironment();
    return env.isEmpty() ? DefaultUrl() : env;
}

QString TVersionCheck::GetProgramVersion()
{
    QString text = QCoreApplication::applicationVersion();
    if (text.isEmpty())
        text = QStringLiteral(TESSEL_VERSION);
    quint32 v[4];
    if (!ParseVersion(text, v))
        return QStringLiteral("2.0.0.0");
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

bool TVersionCheck::ParseVersion(const QString &text, quint32 out[4])
{
    // At most nine digits per part keeps each value below 1,000,000,000 and inside quint32, so
    // toUInt cannot overflow; signs, inner spaces or a fifth part fail the match.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = m.captured(i + 1).toUInt();
    return true;
}

bool TVersionCheck::IsNewer(const QString &remote, const QString &current)
{
    quint32 r[4], c[4];
    if (!ParseVersion(remote, r) || !ParseVersion(current, c))
        return false;
    for (int i = 0; i < 4; ++i)
        if (r[i] != c[i])
            return r[i] > c[i];
    return false;
}

TUpdateOffer TVersionCheck::ParseVersionFile(const QByteArray &body, int language, const QString &current)
{
    TUpdateOffer none;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return none;
    const QJsonObject o = doc.object();
    // Language 0 reads "info", 2 reads "infoES", and any other value, 1 included, reads "infoEN".
    const char *infoKey = language == 0 ? "info" : language == 2 ? "infoES" : "infoEN";
    for (const char *key : {"version", "url", infoKey})
        if (!o.value(QLatin1String(key)).isString())
            return none;
    TUpdateOffer offer;
    offer.version = o.value(QLatin1String("version")).toString().trimmed();
    offer.url = o.value(QLatin1String("url")).toString().trimmed();
    offer.info = o.value(QLatin1String(infoKey)).toString();
    // Version and url are trimmed before the checks, but the notes are kept as written; a non-web
    // url or a version not above current gives no offer.
    if (!IsWebAddress(offer.url) || !IsNewer(offer.version, current))
        return none;
    offer.offered = true;
    return offer;
}

QString TVersionCheck::WithTimeQuery(const QString &url, const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmss"));
    return url + (url.contains(QLatin1Char('?')) ? QStringLiteral("&t=") : QStringLiteral("?t=")) + stamp;
}

TVersionCheck::TVersionCheck(QObject *parent)
    : QObject(parent)
    , m_url(VersionFileUrl())
    , m_net(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort(); // finished() of the reply then reports nothing newer
    });
}

TVersionCheck::~TVersionCheck()
{
    if (m_reply) {
        // Disconnecting first keeps the finished() that abort triggers from calling back into an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void TVersionCheck::setTimeouts(int connectMs, int responseMs)
{
    m_connectMs = qMax(1, connectMs);
    m_responseMs = qMax(1, responseMs);
}

void TVersionCheck::CheckForUpdate(const QString &currentVersion, int language)
{
    if (m_reply)
        return; // one check at a time; its finished() answers this call too
    const QString address = WithTimeQuery(m_url);
    if (!IsWebAddress(m_url)) {
        // Nothing to ask (the check is off): the start-up goes on at once.
        finish({});
        return;
    }
    QNetworkRequest request{QUrl(address)};
    request.setRawHeader("Cache-Control", "no-cache");
    request.setSslConfiguration(https::Configuration());
    // Qt has no separate connection time-out: a stalled transfer is dropped
    // after the response time-out, and the whole exchange after both.
    request.setTransferTimeout(m_responseMs);
    QNetworkReply *reply = m_net->get(request);
    // m_reply marks a running check; busy() and the guard above read it, and each path that ends
    // the check clears it.
    m_reply = reply;
    m_deadline->start(m_connectMs + m_responseMs);
    // A version file is a few hundred bytes: anything far larger is no
    // version file and is not held in memory.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // total is -1 when the length is unknown, which passes; either the bytes received or the
        // announced length above 64 KiB ends the check.
        if (received <= kMaxVersionFileBytes && total <= kMaxVersionFileBytes)
            return;
        m_deadline->stop();
        // Disconnecting before abort keeps finished() of the reply from answering a second time,
        // so the caller still gets exactly one empty offer.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_reply = nullptr;
        finish({});
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, currentVersion, language] {
        m_deadline->stop();
        reply->deleteLater();
        m_reply = nullptr;
        // A missing status reads as 0, so anything but exactly 200, including other 2xx codes,
        // gives no offer.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            finish({});
            return;
        }
        finish(ParseVersionFile(reply->readAll(), language, currentVersion));
    });
}

void TVersionCheck::finish(const TUpdateOffer &offer)
{
    emit finished(offer);
}

// ---------------------------------------------------------------- download

TSetupDownload::TSetupDownload(QObject *parent)
    : QObject(parent)
    , m_destination(DefaultDestination())
    , m_net(new QNetworkAccessManager(this))
{
}

TSetupDownload::~TSetupDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString TSetupDownload::DefaultDestination()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("TesselSuiteSetup.exe"));
}

void TSetupDownload::fail(const QString &error)
{
    // Cancelling makes QSaveFile discard its temporary file on reset, so the destination keeps
    // what it held before.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    emit failed(error);
}

bool TSetupDownload::start(const QString &url)
{
    if (m_reply) {
        emit failed(QStringLiteral("busy"));
        return false;
    }
    if (!IsSecureAddress(url)) {
        emit failed(Traduzir(QStringLiteral("Endereço de download recusado (somente https): ")) + url);
        return false;
    }
    // Written beside the destination and put in place only when complete, so
    // a broken download never leaves a truncated setup program to be started.
    m_file = std::make_unique<QSaveFile>(m_destination);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        emit failed(why);
        return false;
    }
    QNetworkRequest request{QUrl(TVersionCheck::WithTimeQuery(url))};
    request.setRawHeader("Cache-Control", "no-cache");
    request.setSslConfiguration(https::Configuration());
    // A transfer idle for m_stallMs (30 s by default) is aborted and reaches finished() as an
    // error.
    request.setTransferTimeout(m_stallMs);
    QNetworkReply *reply = m_net->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Each chunk goes straight to the file, so memory holds only what arrived since the last
        // readyRead; a write failure ends the download without reaching finished().
        if (m_file && m_file->write(reply->readAll()) < 0) {
            const QString why = m_file->errorString();
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            m_reply = nullptr;
            fail(why);
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > kMaxSetupBytes || total > kMaxSetupBytes) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            m_reply = nullptr;
            fail(Traduzir(QStringLiteral("Arquivo grande demais. Tamanho máximo em bytes: ")) +
                 QString::number(kMaxSetupBytes));
            return;
        }
        // Percent from bytes: 50 MiB of 200 MiB gives 25; with an unknown or zero total, no
        // progress is emitted.
        if (total > 0)
            emit progress(int(received * 100 / total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_reply = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            fail(reply->errorString());
            return;
        }
        // An error page is not a setup program: only a success is kept.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            fail(QStringLiteral("HTTP %1").arg(status));
            return;
        }
        // Nothing empty or oversized is ever started.
        if (m_file && m_file->size() + reply->bytesAvailable() == 0) {
            fail(Traduzir(QStringLiteral("O arquivo baixado está vazio.")));
            return;
        }
        // The last bytes are written, the size cap is checked again on the file itself, and only
        // then does commit put the file in place; any failing step discards it.
        if (!m_file || m_file->write(reply->readAll()) < 0 || m_file->size() > kMaxSetupBytes ||
            !m_file->commit()) {
            fail(m_file ? m_file->errorString() : QStringLiteral("write failed"));
            return;
        }
        m_file.reset();
        emit succeeded(m_destination);
    });
    return true;
}
