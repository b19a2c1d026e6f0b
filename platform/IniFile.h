#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The text of an INI file with the original's semantics: sections and keys
// match without regard to case, everything else in the file and its order
// is kept, a missing key gives the default. The file is Windows-1252; a
// value that code page cannot hold is stored as UTF-8 behind the UTF-8 byte
// order mark, so it reads back as it was written.
class TIniText {
public:
    static TIniText Decode(QByteArrayView bytes);
    QByteArray Encode() const;

    // At most 255 characters.
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // The sections' names and, for one section, its keys, in file order.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    const QStringList& Lines() const { return m_lines; }
    bool operator==(const TIniText&) const = default;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& ident) const;

    QStringList m_lines;
};

// Anything larger is no settings file of ours.
constexpr qint64 MaxIniFileSize = 4 * 1024 * 1024;

// An INI file: every write goes to disk at once (whole file, through a
// temporary file). The first failed write raises EInOutError; the values
// written after it are kept for the session only, without another error.
// A missing file reads as empty. A file that is there but cannot be taken
// (too large, unreadable) is never written over: it reads as empty, with
// LoadError saying why, and the session's values stay in memory as after
// a failed write. A bare name lies in the Windows directory.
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

    // A write has failed, or the file could not be read: what was written
    // since lives only in memory.
    bool WriteFailed() const { return m_failed; }
    // Why the file there could not be read when it was opened (German,
    // naming the file); empty when it was read or is missing.
    QString LoadError() const { return m_loadError; }

private:
    // False, with the text unchanged, for a file that is there but cannot be read.
    bool load(QString* error);
    void save();

    QString m_path;
    TIniText m_text;
    bool m_failed = false;
    QString m_loadError;
};
