// config.ini: any file reads; saving one setting keeps every other one.
#include "FuzzSupport.h"

#include "settings/ConfigFile.h"
#include "settings/IniFile.h"

#include <QFile>

using namespace config;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnsureApp();
    // The static initialiser sets the variable once per process, before ConfigFilePath is first
    // read, so every run writes into the scratch folder.
    static const bool home = qputenv("XDG_CONFIG_HOME", FuzzDir().toLocal8Bit());
    (void)home;
    const QString path = ConfigFilePath();
    {
        // The inner scope closes the file before anything reads it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    (void)SavedLanguage();
    TIniFile before(path);
    // Only files that load with no malformed line are checked; the others end the run quietly.
    if (!before.Load() || before.FirstMalformedLine())
        return 0;
    if (!WriteSetting(QStringLiteral("Fuzz"), QStringLiteral("1")))
        return 0;
    TIniFile after(path);
    FUZZ_CHECK(after.Load());
    for (const QString &s : before.Sections())
        for (const QString &k : before.Keys(s)) {
            // The key just written, in kSection and compared case-insensitively, is the only one
            // allowed to change.
            if (s.compare(QLatin1String(kSection), Qt::CaseInsensitive) == 0 && k.compare(QLatin1String("Fuzz"), Qt::CaseInsensitive) == 0)
                continue;
            FUZZ_CHECK(after.ReadString(s, k) == before.ReadString(s, k));
        }
    return 0;
}
