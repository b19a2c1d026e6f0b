/*
 * Keeps settings as lines of text: TIniText searches and edits the lines, TIniFile ties one such
 * text to a path on disk. Decode turns bytes into lines, findSection and findKey locate a line by
 * its index, and Encode turns the lines back into bytes. Reads are answered from memory, while a
 * write reloads the file, changes one entry and saves the whole. Once m_failed is set, neither the
 * reload nor the save touches the file again.
 */
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include "platform/Dirs.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/StrUtils.h"
#include "platform/Win1252.h"

static const int kMaxValue = 255;

// The UTF-8 byte order mark as Windows-1252 reads it.
static const QString kUtf8Mark = QStringLiteral("\u00EF\u00BB\u00BF");

// Text after the first ']' is ignored, so "[Fenster] alt" is a header named "Fenster"; a line with
// '[' but no ']' is an ordinary line.
static bool isSectionHeader(const QString& line, QString* name = nullptr)
{
    QString t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    int end = t.indexOf(']');
    if (end < 0)
        return false;
    if (name)
        *name = t.mid(1, end - 1).trimmed();
    return true;
}

// Blanks and tabs only: a byte of a UTF-8 character never is one.
static QString trimBlanks(const QString& s)
{
    // QString::trimmed would also strip the no-break space, byte A0 in Windows-1252: "à" is C3 A0
    // in UTF-8 and would lose its second byte.
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.mid(a, b - a);
}

// At most n characters, never half of a surrogate pair.
static QString leftWhole(const QString& s, qsizetype n)
{
    // With n = 255 and a high surrogate at index 254, the cut moves to 254 and drops the whole
    // pair.
    if (s.size() > n && n > 0 && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

static bool fitsWin1252(const QString& s)
{
    // A character the code page lacks does not survive the round trip, so the comparison fails.
    return FromWin1252(ToWin1252(s)) == s;
}

TIniText TIniText::Decode(QByteArrayView bytes)
{
    TIniText t;
    QString text = FromWin1252(bytes);
    text.replace("\r\n", "\n");
    t.m_lines = text.split('\n');
    // A final line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". Only
    // that one is dropped, so blank lines at the end of the file survive, and empty input gives no
    // lines.
    if (!t.m_lines.isEmpty() && t.m_lines.last().isEmpty())
        t.m_lines.removeLast();
    return t;
}

QByteArray TIniText::Encode() const
{
    QByteArray data;
    for (const QString& l : m_lines)
        data += ToWin1252(l) + "\r\n";
    return data;
}

int TIniText::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        // The first match wins; keys under a later section of the same name are not found.
        if (isSectionHeader(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TIniText::findKey(int sectionLine, const QString& ident) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString& l = m_lines[i];
        if (isSectionHeader(l))
            return -1;
        if (l.trimmed().startsWith(';'))
            continue;
        int eq = l.indexOf('=');
        // With eq > 0, a line that begins with '=' has no key and is passed over.
        if (eq > 0 && l.left(eq).trimmed().compare(ident, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TIniText::Sections() const
{
    QStringList names;
    for (const QString& l : m_lines) {
        QString name;
        if (isSectionHeader(l, &name))
            names << name;
    }
    return names;
}

QStringList TIniText::Keys(const QString& section) const
{
    QStringList keys;
    const int s = findSection(section);
    for (int i = s + 1; s >= 0 && i < m_lines.size() && !isSectionHeader(m_lines[i]); ++i) {
        const QString& l = m_lines[i];
        const int eq = int(l.indexOf('='));
        if (!l.trimmed().startsWith(';') && eq > 0)
            keys << l.left(eq).trimmed();
    }
    return keys;
}

QString TIniText::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    int s = findSection(section);
    if (s < 0)
        return def;
    int k = findKey(s, ident);
    if (k < 0)
        return def;
    const QString& l = m_lines[k];
    const QString raw = trimBlanks(l.mid(l.indexOf('=') + 1));
    if (raw.startsWith(kUtf8Mark)) {
        // A name may itself begin with the mark's character: keep it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        // The characters behind the mark become bytes again, which are then decoded as UTF-8.
        // Quotes are not stripped on this path.
        return leftWhole(utf8(ToWin1252(raw.mid(kUtf8Mark.size()))), kMaxValue);
    }
    QString v = raw.trimmed();
    // Outer quotes let a value keep blanks at its ends; the size test stops a lone quote from
    // counting as both.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValue);
}

void TIniText::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Names Windows-1252 holds keep their bytes; others their characters.
    const bool plain = fitsWin1252(value) && !value.startsWith(kUtf8Mark);
    // "Ω" is CE A9 in UTF-8 and is stored as the mark followed by "Î©". A value that itself begins
    // with the mark is encoded too, or reading would decode it.
    const QString stored = plain ? value : kUtf8Mark + FromWin1252(value.toUtf8());
    const QString entry = ident + '=' + stored;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append('[' + section + ']');
        m_lines.append(entry);
        return;
    }
    int k = findKey(s, ident);
    if (k >= 0) {
        // The key keeps the spelling it has in the file, blanks before '=' included.
        m_lines[k] = m_lines[k].left(m_lines[k].indexOf('=')) + '=' + stored;
        return;
    }
    // After the section's last non-empty line.
    int at = s + 1;
    // For "[A]", "x=1", "", "[B]" this gives at = 2, so the new entry goes above the blank line
    // that separates the sections.
    for (int i = s + 1; i < m_lines.size() && !isSectionHeader(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            at = i + 1;
    m_lines.insert(at, entry);
}

static const QString kNotSaved = QStringLiteral("\nDie Einstellungen werden nicht gespeichert.");

TIniFile::TIniFile(const QString& fileName)
{
    m_path = fileName.contains('/') ? fileName : WindowsDirectory() + '/' + fileName;
    QString error;
    if (!load(&error)) {
        m_failed = true;
        m_loadError = error + QStringLiteral("\nEs gelten die Grundeinstellungen. Die Datei bleibt, wie sie ist; "
                                             "was in dieser Sitzung eingestellt wird, wird nicht darin gespeichert.");
    }
}

bool TIniFile::load(QString* error)
{
    QByteArray bytes;
    QString why;
    if (ReadFileWhole(m_path, MaxIniFileSize, &bytes, &why)) {
        m_text = TIniText::Decode(bytes);
        return true;
    }
    // Only a file that is not there stands for the defaults.
    const QFileInfo info(m_path);
    // Checked only after the read has failed. A file deleted during the session therefore also
    // empties the text in memory.
    if (!info.exists()) {
        m_text = TIniText();
        return true;
    }
    if (info.isFile() && info.size() > MaxIniFileSize) {
        const QLocale german(QLocale::German);
        why += QStringLiteral("\nEine Einstellungsdatei darf höchstens %1 Byte groß sein, diese hat %2 Byte.")
                   .arg(german.toString(MaxIniFileSize), german.toString(info.size()));
    }
    *error = why;
    return false;
}

void TIniFile::save()
{
    // Once a write has failed or the file could not be read, the file on
    // disk is left as it is for the rest of the session.
    if (m_failed)
        return;
    QString error;
    if (WriteFileWhole(m_path, m_text.Encode(), &error))
        return;
    // Set before the throw, so later saves return early and the error is raised once.
    m_failed = true;
    throw EInOutError(error + kNotSaved);
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    return m_text.ReadString(section, ident, def);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    // Missing keys and text that is no number both end at def.
    auto v = TryStrToInt(ReadString(section, ident, QString()));
    return v ? *v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    // Another program's changes since are kept; after a failed write the
    // values in memory are the only ones. A file that has become unreadable
    // since is not replaced by what memory holds.
    QString error;
    // The reload must come before the change, since it replaces m_text and would discard the new
    // value. If it fails, m_text is untouched and the value is still set in memory before the
    // error is raised.
    if (!m_failed && !load(&error))
        m_failed = true;
    m_text.WriteString(section, ident, value);
    if (!error.isEmpty())
        throw EInOutError(error + kNotSaved);
    save();
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, QString::number(value ? 1 : 0));
}
