#pragma once

#include <QString>

// config.ini, the suite's own settings: section "Settings", keys "Language"
// and "Layout". Kept in the folder "Orvane" of the user's roaming
// application data on Windows, of $XDG_CONFIG_HOME (default ~/.config)
// elsewhere.
namespace config {

inline constexpr const char *kSection = "Settings";
inline constexpr const char *kLanguageKey = "Language";
inline constexpr const char *kLayoutKey = "Layout";

// The path of config.ini; creates the folder when it is missing.
QString ConfigFilePath();
bool ConfigFileExists();
QString ReadSetting(const QString &key, const QString &defaultValue);
// Writes one key, keeping every other key of the file.
bool WriteSetting(const QString &key, const QString &value, QString *error = nullptr);

// The language saved in config.ini: English when the file or the key is
// missing, Portuguese or Spanish only for their exact values.
int SavedLanguage();
// Writes "Language" ("english", "brazilianportuguese" or "spanish").
bool SaveLanguageSetting(const QString &value);

} // namespace config
