#pragma once

#include <QString>
#include <QStringList>

// An INI file with the original's semantics: sections and keys match
// without regard to case, everything else in the file and its order is
// kept, a missing key gives the default. Every write goes to disk at once
// (whole file, through a temporary file); a failed write raises EInOutError.
// A bare name lies in the Windows directory.
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return m_path; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // A value that is no number gives the default.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // Read as an integer; any non-zero value is true.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& ident) const;
    void load();
    void save();

    QString m_path;
    QStringList m_lines;
};
