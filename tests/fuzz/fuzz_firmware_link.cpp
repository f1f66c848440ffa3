// The download service's answer naming the firmware image, and the request
// sent to it. Properties: only an https address with a host is ever taken,
// and the request body reads back to the controller's name it carries.
#include "FuzzSupport.h"

#include "firmware/FirmwareDownload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const firmwarelink::TLinkAnswer answer = firmwarelink::ParseLinkAnswer(body);
    if (answer.ok()) {
        const QUrl url(answer.url, QUrl::StrictMode);
        FUZZ_CHECK(url.isValid() && !url.host().isEmpty());
        FUZZ_CHECK(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
        FUZZ_CHECK(answer.url == answer.url.trimmed());
    }

    const QString text = QString::fromUtf8(body);
    const QJsonDocument request = QJsonDocument::fromJson(firmwarelink::RequestBody(text));
    FUZZ_CHECK(request.isObject());
    FUZZ_CHECK(request.object().value(QLatin1String("deviceid")).toString() == text);

    QString why;
    const QString post = firmwarelink::RequestUrl(text, &why);
    if (post.isEmpty()) {
        FUZZ_CHECK(!why.isEmpty());
    } else {
        FUZZ_CHECK(post.endsWith(QLatin1String(firmwarelink::kPath)));
        FUZZ_CHECK(QUrl(post).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    }
    return 0;
}
