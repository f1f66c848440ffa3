// Sensor curve files: reading never fails badly, and a curve that reads is
// saved and read again to the same points.
#include "FuzzSupport.h"

#include "curves/CurveFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QString path = FuzzFile(QStringLiteral("in.tsr"), data, size);
    TCurveFileData first;
    QString why;
    if (!ReadCurveFile(path, first, &why))
        return 0;
    const QString again = FuzzDir() + QStringLiteral("/again.tsr");
    QFile::remove(again);
    FUZZ_CHECK(WriteCurveFile(again, first, &why));
    TCurveFileData second;
    FUZZ_CHECK(ReadCurveFile(again, second, &why));
    FUZZ_CHECK(first.ANsender == second.ANsender && first.InvBox == second.InvBox);
    return 0;
}
