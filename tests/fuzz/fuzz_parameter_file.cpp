// ".par" files: reading never fails badly, and a file that reads is saved
// and read again to the same data.
#include "FuzzSupport.h"

#include "registers/ParameterFile.h"

#include <QFile>

namespace {

bool Same(const TParameterFileData &a, const TParameterFileData &b)
{
    return a.Hold == b.Hold && a.minVal == b.minVal && a.maxVal == b.maxVal && a.Parametro == b.Parametro &&
           a.StringEA == b.StringEA && a.StringSA == b.StringSA && a.StringMot == b.StringMot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    const QString path = FuzzFile(QStringLiteral("in.par"), data, size);
    TParameterFileData first;
    QString why;
    if (!ReadParameterFile(path, first, &why))
        return 0;
    const QString again = FuzzDir() + QStringLiteral("/again.par");
    QFile::remove(again);
    FUZZ_CHECK(WriteParameterFile(again, first, &why));
    TParameterFileData second;
    FUZZ_CHECK(ReadParameterFile(again, second, &why));
    FUZZ_CHECK(Same(first, second));
    return 0;
}
