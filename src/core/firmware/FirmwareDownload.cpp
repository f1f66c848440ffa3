/*
 * Asks the firmware service where a controller's latest image is and downloads it to a local file.
 * The service address and key come from the environment or config.ini, and only https addresses
 * pass. Start posts the device id; OnLinkReply checks and parses the answer, then FetchImage gets
 * the named image into a QSaveFile, counting bytes against maxBytes as chunks arrive. OnImageReply
 * checks the status, length and size, then commits the file. m_reply is the one running request,
 * and busy() is true while it is set. Every error goes through Fail, which aborts and discards the
 * partial file before failed is emitted.
 */
#include "firmware/FirmwareDownload.h"

#include "i18n/Translation.h"
#include "link/ReplyText.h"
#include "settings/CheckedFile.h"
#include "settings/ConfigFile.h"
#include "update/HttpsTrust.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace firmwarelink {

namespace {

// Addresses are longer than other quoted input; beyond this they are cut.
constexpr int kQuotedUrlChars = 100;

bool IsHttps(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The environment wins when it holds anything but white space. The config file is read only if it
// exists. The result is empty when neither has the value.
QString Setting(const char *env, const char *key)
{
    const QString fromEnv = qEnvironmentVariable(env).trimmed();
    if (!fromEnv.isEmpty())
        return fromEnv;
    return config::ConfigFileExists() ? config::ReadSetting(QLatin1String(key), QString()).trimmed() : QString();
}

} // namespace

QString DefaultServiceUrl()
{
    return QStringLiteral("https://cloud.orvane.example");
}

TServiceConfig ServiceConfig()
{
    TServiceConfig c;
    c.url = Setting("TESSEL_FIRMWARE_URL", kUrlKey);
    if (c.url.isEmpty())
        c.url = DefaultServiceUrl();
    // The key has no fallback; an empty key is refused later by Start before any request goes out.
    c.key = Setting("TESSEL_FIRMWARE_KEY", kApiKeyKey);
    return c;
}

QString RequestUrl(const QString &serviceUrl, QString *why)
{
    if (!IsHttps(serviceUrl)) {
        if (why)
            *why = Traduzir(QStringLiteral("Endereço do serviço de firmware recusado (somente https): "))
                + QuoteForMessage(serviceUrl, kQuotedUrlChars);
        return {};
    }
    QString url = serviceUrl;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    if (!url.endsWith(QLatin1String(kPath)))
        url += QLatin1String(kPath);
    return url;
}

QByteArray RequestBody(const QString &deviceId)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("deviceid"), deviceId}}).toJson(QJsonDocument::Compact);
}

// The checks run in order: unparseable, not an object, "url" missing or null, "url" not a string.
// Each returns with only error set. A missing or non-string "description" takes the default text.
TLinkAnswer ParseLinkAnswer(const QByteArray &body)
{
    TLinkAnswer a;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        a.error = QStringLiteral("Resposta inválida da API (JSON nulo).");
        return a;
    }
    if (!doc.isObject()) {
        a.error = QStringLiteral("Resposta inválida da API (o JSON não é um objeto).");
        return a;
    }
    const QJsonObject o = doc.object();
    const QJsonValue url = o.value(QLatin1String("url"));
    if (url.isUndefined() || url.isNull()) {
        a.error = QStringLiteral("Campo \"url\" não encontrado no JSON.");
        return a;
    }
    if (!url.isString()) {
        a.error = QStringLiteral("Resposta inválida da API (o JSON não é um objeto).");
        return a;
    }
    // The address is trimmed before the https check, so surrounding spaces do not cause a refusal.
    // It is kept even when refused so the caller can quote it after the reason.
    a.url = url.toString().trimmed();
    a.description = o.value(QLatin1String("description")).toString(QStringLiteral("Nova versão encontrada"));
    // The image is fetched with the service's key: never over a plain or
    // local link, whatever the answer names.
    if (!IsHttps(a.url))
        a.error = QStringLiteral("Endereço de download recusado (somente https): ");
    return a;
}

} // namespace firmwarelink

using namespace firmwarelink;

// The configuration is read once, here; later changes to the environment or config.ini do not
// reach an existing object unless config is assigned again.
TFirmwareDownload::TFirmwareDownload(QObject *parent)
    : QObject(parent)
    , config(ServiceConfig())
    , destination(QDir(QDir::tempPath()).filePath(QLatin1String(kTempName)))
    , maxBytes(CheckedFileLimit(TFileKind::Firmware))
    , m_net(new QNetworkAccessManager(this))
{
}

TFirmwareDownload::~TFirmwareDownload()
{
    Abort();
}

// The reply is disconnected before abort() so the finished signal that abort raises never reaches
// OnLinkReply or OnImageReply. deleteLater is used because Abort may run inside one of the reply's
// own signals. A QSaveFile that is cancelled and destroyed without commit leaves the destination
// untouched.
void TFirmwareDownload::Abort()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

// Aborting first means a slot connected to failed already sees busy() false and may call Start
// again.
void TFirmwareDownload::Fail(const QString &message)
{
    Abort();
    emit failed(message);
}

// The POST and the image GET carry the same headers, so the image request also sends the API key.
// A null postBody selects GET.
QNetworkReply *TFirmwareDownload::Send(const QString &url, const QByteArray *postBody)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setRawHeader("x-api-key", config.key.toUtf8());
    request.setSslConfiguration(https::Configuration());
    request.setTransferTimeout(transferTimeoutMs);
    // A redirect may only keep to https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return postBody ? m_net->post(request, *postBody) : m_net->get(request);
}

// When a download is running, Start returns false without a signal. A missing key or a refused
// address gives failed and then false. The reply is stored at once, so busy() holds until an
// answer or Abort.
bool TFirmwareDownload::Start(const QString &deviceId)
{
    if (busy())
        return false;
    if (config.key.isEmpty()) {
        emit failed(Traduzir(QStringLiteral(
            "Chave da API do serviço de firmware não configurada (TESSEL_FIRMWARE_KEY, ou FirmwareKey em config.ini).")));
        return false;
    }
    QString why;
    const QString url = RequestUrl(config.url, &why);
    if (url.isEmpty()) {
        emit failed(why);
        return false;
    }
    const QByteArray body = RequestBody(deviceId);
    QNetworkReply *reply = Send(url, &body);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnLinkReply(reply); });
    return true;
}

// The reply is released and m_reply cleared before any check, so Fail's Abort finds nothing left
// to abort. A status of 0 with an error is a transport failure. An HTTP error has a status, for
// example 401, and gives "Erro API (401): " with the reason phrase.
void TFirmwareDownload::OnLinkReply(QNetworkReply *reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 && reply->error() != QNetworkReply::NoError)
        return Fail(Traduzir(reply->errorString()));
    if (status != 200) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return Fail(Traduzir(QStringLiteral("Erro API (%1): %2")).arg(status).arg(reason));
    }
    // The answer is small; a body beyond any sensible answer is no answer.
    const TLinkAnswer answer = ParseLinkAnswer(reply->read(1024 * 1024));
    if (!answer.ok())
        return Fail(Traduzir(answer.error)
                    + (answer.url.isEmpty() ? QString() : QuoteForMessage(answer.url, kQuotedUrlChars)));
    emit downloadStarted();
    FetchImage(answer.url);
}

// m_received restarts at zero for each image. tooLarge is shared by the header check and the
// running count, so both report the same message.
void TFirmwareDownload::FetchImage(const QString &url)
{
    // The copy of an earlier download goes first, so no old image can pass
    // for the new one.
    QFile::remove(destination);
    m_file = std::make_unique<QSaveFile>(destination);
    if (!m_file->open(QIODevice::WriteOnly))
        return Fail(Traduzir(m_file->errorString()));
    m_received = 0;
    QNetworkReply *reply = Send(url, nullptr);
    m_reply = reply;
    const auto tooLarge = [this] {
        Fail(Traduzir(QStringLiteral("Arquivo de firmware maior que o limite de %1 bytes.")).arg(maxBytes));
    };
    // Content-Length is checked as soon as the headers arrive, so an image declared too large
    // fails before any of its body is written.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            tooLarge();
    });
    // Bytes are counted before they are written, so no chunk that crosses maxBytes reaches the
    // file. A short write fails the whole download.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, tooLarge] {
        const QByteArray chunk = reply->readAll();
        m_received += chunk.size();
        if (m_received > maxBytes)
            return tooLarge();
        if (m_file && m_file->write(chunk) != chunk.size())
            Fail(Traduzir(m_file->errorString()));
    });
    // Progress is reported only when the total length is known; min keeps the value at 100 or
    // below if more arrives than announced.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            emit progress(int(std::min<qint64>(received, total) * 100 / total));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnImageReply(reply); });
}

// A reply that is no longer the current one, for example after Abort, is ignored. An error with
// status 0 or 200 is a transport failure such as a timeout mid-body. Any other status is reported
// with its code and reason.
void TFirmwareDownload::OnImageReply(QNetworkReply *reply)
{
    if (m_reply != reply)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && (status == 0 || status == 200))
        return Fail(Traduzir(reply->errorString()));
    if (status != 200) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return Fail(Traduzir(QStringLiteral("Erro no download (%1): %2")).arg(status).arg(reason));
    }
    const QByteArray rest = reply->readAll();
    m_received += rest.size();
    if (m_received > maxBytes)
        return Fail(Traduzir(QStringLiteral("Arquivo de firmware maior que o limite de %1 bytes.")).arg(maxBytes));
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // With Content-Length 1000 and 900 bytes received, this gives "Download incompleto: 900 de
    // 1000 bytes.", and the file is discarded.
    if (length.isValid() && length.toLongLong() != m_received)
        return Fail(Traduzir(QStringLiteral("Download incompleto: %1 de %2 bytes.")).arg(m_received).arg(length.toLongLong()));
    // Fewer than 4 bytes cannot hold the two 16-bit signature words that TFirmwareImage::Load
    // reads from the end of an image.
    if (m_received < 4)
        return Fail(Traduzir(QStringLiteral("Arquivo de firmware vazio ou incompleto.")));
    // commit moves the complete copy onto destination; until then an earlier file at that path has
    // already been removed, and nothing partial replaces it.
    if (!m_file || m_file->write(rest) != rest.size() || !m_file->commit())
        return Fail(Traduzir(m_file ? m_file->errorString() : QStringLiteral("write failed")));
    m_file.reset();
    emit progress(100);
    emit succeeded(destination);
}
