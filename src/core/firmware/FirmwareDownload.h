#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

// The maker's firmware download service: a POST names the controller, the
// answer says where its latest image is, and a GET fetches the image into
// "update_temp.bin" in the temporary folder.
namespace firmwarelink {

inline constexpr const char *kPath = "/clp/get-firmware-link";
inline constexpr const char *kUserAgent = "insomnia/10.3.0";
inline constexpr const char *kTempName = "update_temp.bin";
inline constexpr const char *kUrlKey = "FirmwareUrl";
inline constexpr const char *kApiKeyKey = "FirmwareKey";
inline constexpr int kTransferTimeoutMs = 30000;

// Where the service is and the key it checks: TESSEL_FIRMWARE_URL and
// TESSEL_FIRMWARE_KEY in the environment, else "FirmwareUrl" and
// "FirmwareKey" in config.ini's "Settings". The address has a default; the
// key has none.
struct TServiceConfig {
    QString url; // the service's address, with or without the request path
    QString key;
};
QString DefaultServiceUrl();
TServiceConfig ServiceConfig();
// The address the POST goes to; empty (and the reason) unless it is https.
QString RequestUrl(const QString &serviceUrl, QString *why = nullptr);

// {"deviceid":"..."}: UTF-8, no white space.
QByteArray RequestBody(const QString &deviceId);

// What the service answered, read. error is the reason, untranslated
// Portuguese, when there is no usable image address (followed by the
// address itself when one was named but refused).
struct TLinkAnswer {
    QString url;
    QString description;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
TLinkAnswer ParseLinkAnswer(const QByteArray &body);

} // namespace firmwarelink

// One request to the service and the download of the image it names, on the
// owner's thread (the network calls are asynchronous: the window stays live
// and never sees another thread). Every ending is one signal: succeeded with
// the complete local copy, or failed with the translated reason. The copy is
// written beside its final name and moved into place only when complete.
class TFirmwareDownload : public QObject {
    Q_OBJECT
public:
    explicit TFirmwareDownload(QObject *parent = nullptr);
    ~TFirmwareDownload() override;

    // Read from the environment and config.ini when the object is made.
    firmwarelink::TServiceConfig config;
    // The local copy; by default "update_temp.bin" in the temporary folder.
    QString destination;
    // The firmware file cap: a larger image could not be sent anyway.
    qint64 maxBytes;
    int transferTimeoutMs = firmwarelink::kTransferTimeoutMs;

    // Starts asking for this controller's image; false (after failed) when
    // the service is not configured or a download runs.
    bool Start(const QString &deviceId);
    bool busy() const { return !m_reply.isNull(); }
    void Abort();

signals:
    // "Iniciando download do arquivo...": the service named the image.
    void downloadStarted();
    // 0..100 while the image arrives, when its length is known.
    void progress(int percent);
    void succeeded(const QString &path);
    void failed(const QString &message);

private:
    void OnLinkReply(QNetworkReply *reply);
    void FetchImage(const QString &url);
    void OnImageReply(QNetworkReply *reply);
    void Fail(const QString &message);
    QNetworkReply *Send(const QString &url, const QByteArray *postBody);

    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_received = 0;
};
