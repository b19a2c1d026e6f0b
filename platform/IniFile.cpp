#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/Dirs.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/Win1252.h"

static const int kMaxValue = 255;

TIniFile::TIniFile(const QString& fileName)
{
    m_path = fileName.contains('/') ? fileName : WindowsDirectory() + '/' + fileName;
    load();
}

void TIniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString text = FromWin1252(f.readAll());
    text.replace("\r\n", "\n");
    m_lines = text.split('\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

void TIniFile::save()
{
    QSaveFile f(m_path);
    QByteArray data;
    for (const QString& l : m_lines)
        data += ToWin1252(l) + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw EInOutError(QString("Die Datei %1 kann nicht geschrieben werden.").arg(m_path));
}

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

int TIniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionHeader(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TIniFile::findKey(int sectionLine, const QString& ident) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString& l = m_lines[i];
        if (isSectionHeader(l))
            return -1;
        if (l.trimmed().startsWith(';'))
            continue;
        int eq = l.indexOf('=');
        if (eq > 0 && l.left(eq).trimmed().compare(ident, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    int s = findSection(section);
    if (s < 0)
        return def;
    int k = findKey(s, ident);
    if (k < 0)
        return def;
    const QString& l = m_lines[k];
    QString v = l.mid(l.indexOf('=') + 1).trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
        v = v.mid(1, v.size() - 2);
    return v.left(kMaxValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    auto v = TryStrToInt(ReadString(section, ident, QString()));
    return v ? *v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    load();
    const QString entry = ident + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append('[' + section + ']');
        m_lines.append(entry);
    } else {
        int k = findKey(s, ident);
        if (k >= 0) {
            m_lines[k] = m_lines[k].left(m_lines[k].indexOf('=')) + '=' + value;
        } else {
            // After the section's last non-empty line.
            int at = s + 1;
            for (int i = s + 1; i < m_lines.size() && !isSectionHeader(m_lines[i]); ++i)
                if (!m_lines[i].trimmed().isEmpty())
                    at = i + 1;
            m_lines.insert(at, entry);
        }
    }
    save();
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteInteger(section, ident, value ? 1 : 0);
}
