/*
 * Builds the TLS settings for the suite's web requests: Qt's default configuration plus any
 * certificates read from the PEM file that TESSEL_CA_FILE names.
 */
#include "update/HttpsTrust.h"

#include "settings/CheckedFile.h"

#include <QSslCertificate>

namespace https {

QList<QSslCertificate> ExtraCertificates(const QString &path, QString *error)
{
    const TCheckedFile file = readCheckedFile(TFileKind::Settings, path);
    if (!file.ok()) {
        if (error)
            *error = file.error;
        return {};
    }
    return QSslCertificate::fromData(file.bytes, QSsl::Pem);
}

QSslConfiguration Configuration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const QString caFile = qEnvironmentVariable("TESSEL_CA_FILE");
    // An unreadable file adds no certificates, and its error is dropped here.
    if (!caFile.isEmpty())
        config.addCaCertificates(ExtraCertificates(caFile));
    return config;
}

} // namespace https
