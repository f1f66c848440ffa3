#pragma once

#include "CheckedFile.h"

#include <QString>
#include <QStringList>

#include <memory>

// An INI file as the field's Windows tools write it: Latin-1 bytes, CRLF
// line ends, "key=value" lines, keys and sections matched regardless of
// case, sections and keys kept in file order, keys we do not know kept.
// Saving writes beside the file and then replaces it, so a failure half way
// leaves the previous file as it was.
class TIniFile {
public:
    TIniFile();
    // The kind sets how large a file Load accepts.
    explicit TIniFile(const QString &path, TFileKind kind = TFileKind::Settings);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Loads the file through readCheckedFile; a missing, oversized or
    // irregular file gives an empty document and false with *error saying so.
    bool Load(QString *error = nullptr);
    bool LoadData(const QByteArray &bytes, QString *error = nullptr);

    // The first line (counted from 1) of the last load that is neither blank,
    // a comment, a "[section]" nor a "key=value" line, 0 when there is none.
    // Such lines are skipped when reading; a file cut short or not written
    // as INI shows them.
    int FirstMalformedLine() const { return m_malformedLine; }

    bool HasKey(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    void WriteString(const QString &section, const QString &key, const QString &value);

    QStringList Sections() const;
    QStringList Keys(const QString &section) const;

    QByteArray ToBytes() const;
    bool Save(QString *error = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    TFileKind m_kind = TFileKind::Settings;
    int m_malformedLine = 0;
};
