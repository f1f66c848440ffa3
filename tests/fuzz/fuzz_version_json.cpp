// The version file of the update service and the version texts in it.
#include "FuzzSupport.h"

#include "update/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int language : {0, 1, 2})
        (void)TVersionCheck::ParseVersionFile(body, language, QStringLiteral("1.2.3.4"));
    quint32 parts[4] = {};
    (void)TVersionCheck::ParseVersion(QString::fromUtf8(body), parts);
    return 0;
}
