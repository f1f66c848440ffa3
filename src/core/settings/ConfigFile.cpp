/*
 * Locates config.ini and reads or writes single keys of its settings section through TIniFile.
 * Each call reloads the file from disk, so no settings are cached between calls.
 */
#include "ConfigFile.h"

#include "IniFile.h"
#include "i18n/Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace config {

QString ConfigFilePath()
{
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("APPDATA");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
#endif
    const QString folder = QDir(base).filePath(QStringLiteral("Orvane"));
    // Runs on every path lookup, so even a read creates the folder.
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("config.ini"));
}

bool ConfigFileExists()
{
    return QFileInfo::exists(ConfigFilePath());
}

QString ReadSetting(const QString &key, const QString &defaultValue)
{
    TIniFile ini(ConfigFilePath());
    // A missing or unreadable file gives the default.
    if (!ini.Load())
        return defaultValue;
    return ini.ReadString(QString::fromLatin1(kSection), key, defaultValue);
}

bool WriteSetting(const QString &key, const QString &value, QString *error)
{
    TIniFile ini(ConfigFilePath());
    // Load's result is ignored: the key is set over whatever was loaded, and the whole file is
    // then saved.
    ini.Load(); // a missing file starts empty
    ini.WriteString(QString::fromLatin1(kSection), key, value);
    return ini.Save(error);
}

int SavedLanguage()
{
    // Without a file, English is chosen without reading anything.
    if (!ConfigFileExists())
        return lgEnglish;
    return LanguageFromSetting(ReadSetting(QString::fromLatin1(kLanguageKey), QStringLiteral("english")));
}

bool SaveLanguageSetting(const QString &value)
{
    return WriteSetting(QString::fromLatin1(kLanguageKey), value);
}

} // namespace config
