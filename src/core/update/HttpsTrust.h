#pragma once

#include <QSslConfiguration>
#include <QString>

// The TLS settings of the suite's web requests: the system's trusted
// certificates, plus those of the PEM file named by TESSEL_CA_FILE (a test
// server's own certificate, a company proxy's authority).
namespace https {

QSslConfiguration Configuration();
// The extra certificates of a PEM file; none when it cannot be read.
QList<QSslCertificate> ExtraCertificates(const QString &path, QString *error = nullptr);

} // namespace https
