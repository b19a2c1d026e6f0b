#include "library/LibraryFiles.h"

#include <QDir>
#include <QFile>
#include <limits>

#include "platform/Bitmap.h"
#include "platform/StrUtils.h"
#include "platform/Win1252.h"

namespace {

const QByteArray kLineEnd("\r\n", 2);

// Lines ended by CR LF (a bare LF is taken as well); a last line without an
// end counts, the empty rest after the last end does not.
QList<QString> splitLines(QByteArrayView bytes)
{
    QList<QString> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << FromWin1252(line);
        start = end + 1;
    }
    return lines;
}

void addLine(QByteArray& out, const QString& s)
{
    out += ToWin1252(s);
    out += kLineEnd;
}

// The integer at the start of the line (blanks, sign, digits); the rest of
// the line is skipped, as the original's reader does.
bool leadingInt16(const QString& line, int16_t& value)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    qint64 v = 0;
    qsizetype digits = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
        v = v * 10 + (line[i].unicode() - '0');
        if (v > 100000)
            return false;
    }
    if (digits == 0)
        return false;
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

QString number(int n)
{
    return QString::number(n);
}

// A free name for a file that has to make room: "k.BMP.ALT", "k.BMP.ALT2", ...
QString freeAsideName(const QString& file)
{
    for (int i = 1; i < 1000; ++i) {
        const QString name = file + (i == 1 ? QStringLiteral(".ALT") : QStringLiteral(".ALT%1").arg(i));
        if (!QFile::exists(name))
            return name;
    }
    return {};
}

} // namespace

QString LibIndexFile(const QString& ProgramDir)
{
    return ProgramDir + QStringLiteral("LIB.DAT");
}

QString LibGroupDir(const QString& ProgramDir, int GroupIndex)
{
    return ProgramDir + QStringLiteral("LIB_") + number(GroupIndex + 1);
}

QString PartSymbolFile(const QString& ProgramDir, int GroupIndex, int PartIndex)
{
    return LibGroupDir(ProgramDir, GroupIndex) + '/' + number(PartIndex + 1) + QStringLiteral(".BMP");
}

QString PartDataFile(const QString& ProgramDir, int GroupIndex, int PartIndex)
{
    return LibGroupDir(ProgramDir, GroupIndex) + '/' + number(PartIndex + 1) + QStringLiteral(".DAT");
}

QString LibGroupName(const QString& S)
{
    QString name = S;
    for (QChar& c : name)
        if (c == '\r' || c == '\n')
            c = ' ';
    return name.left(MaxLibGroupNameLength);
}

QByteArray EncodeLibIndex(const QList<LibIndexEntry>& Groups)
{
    QByteArray out;
    addLine(out, number(static_cast<int>(Groups.size())));
    for (const LibIndexEntry& g : Groups) {
        addLine(out, LibGroupName(g.Name));
        addLine(out, number(g.Count));
    }
    return out;
}

LibIndexRead DecodeLibIndex(QByteArrayView Bytes)
{
    LibIndexRead r;
    const QList<QString> lines = splitLines(Bytes);
    bool blank = true;
    for (const QString& l : lines)
        blank = blank && l.trimmed().isEmpty();
    if (blank)
        return r;

    auto countAt = [&](int lineNo, int max, int& out) {
        if (lineNo > lines.size()) {
            r.Error = QStringLiteral("LIB.DAT endet nach Zeile %1; es fehlen Angaben.").arg(lines.size());
            return false;
        }
        const QString& s = lines[lineNo - 1];
        const std::optional<int> v = TryStrToInt(s);
        if (!v) {
            r.Error = QStringLiteral("In Zeile %1 von LIB.DAT steht statt einer Anzahl „%2“.").arg(lineNo).arg(s.left(40));
            return false;
        }
        if (*v < 0 || *v > max) {
            r.Error = QStringLiteral("In Zeile %1 von LIB.DAT steht die unzulässige Anzahl %2.").arg(lineNo).arg(*v);
            return false;
        }
        out = *v;
        return true;
    };

    int n = 0;
    if (!countAt(1, std::numeric_limits<int>::max(), n))
        return r;
    for (int g = 0; g < n; ++g) {
        const int nameLine = 2 * g + 2;
        if (nameLine > lines.size()) {
            r.Error = QStringLiteral("LIB.DAT endet nach Zeile %1; es fehlen %2 von %3 Gruppen.")
                          .arg(lines.size())
                          .arg(n - g)
                          .arg(n);
            return r;
        }
        LibIndexEntry e;
        e.Name = lines[nameLine - 1].left(MaxLibGroupNameLength);
        if (!countAt(nameLine + 1, MaxLibGroupParts, e.Count))
            return r;
        r.Groups << e;
    }
    return r;
}

QByteArray EncodeLibPartData(const LibPartData& D)
{
    QByteArray out;
    addLine(out, number(D.DesignatorOffset.X));
    addLine(out, number(D.DesignatorOffset.Y));
    addLine(out, number(D.ValueOffset.X));
    addLine(out, number(D.ValueOffset.Y));
    // A text with a line break would shift every later line.
    addLine(out, LibGroupName(D.Designator));
    addLine(out, LibGroupName(D.Value));
    addLine(out, LibGroupName(D.Description));
    return out;
}

LibPartData DecodeLibPartData(QByteArrayView Bytes, QString* Problem)
{
    LibPartData d;
    QStringList problems;
    const QList<QString> lines = splitLines(Bytes);
    int16_t* offsets[] = {&d.DesignatorOffset.X, &d.DesignatorOffset.Y, &d.ValueOffset.X, &d.ValueOffset.Y};
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        if (!leadingInt16(lines[i], *offsets[i]))
            problems << QStringLiteral("Zeile %1 ist keine Zahl").arg(i + 1);
    if (lines.size() > 4)
        d.Designator = lines[4];
    if (lines.size() > 5)
        d.Value = lines[5];
    if (lines.size() > 6)
        d.Description = lines[6].left(30);
    if (lines.size() < 7)
        problems << QStringLiteral("nur %1 von 7 Zeilen").arg(lines.size());
    if (Problem)
        *Problem = problems.join(QStringLiteral(", "));
    return d;
}

void SetAsidePartFiles(const QString& GroupDir, int Number)
{
    for (const char* ext : {".BMP", ".DAT"}) {
        const QString file = GroupDir + '/' + number(Number) + QLatin1String(ext);
        if (!QFile::exists(file))
            continue;
        const QString aside = freeAsideName(file);
        if (!aside.isEmpty())
            QFile::rename(file, aside);
    }
}

void DeletePartFiles(const QString& GroupDir, int Number, int Count)
{
    auto file = [&](int k, const char* ext) { return GroupDir + '/' + number(k) + QLatin1String(ext); };
    QFile::remove(file(Number, ".BMP"));
    QFile::remove(file(Number, ".DAT"));
    for (int j = Number; j < Count; ++j) {
        QFile::rename(file(j + 1, ".BMP"), file(j, ".BMP"));
        QFile::rename(file(j + 1, ".DAT"), file(j, ".DAT"));
    }
}

bool RemoveLibGroupDir(const QString& ProgramDir, int GroupIndex, int GroupCount)
{
    QDir dir;
    if (!dir.rmdir(LibGroupDir(ProgramDir, GroupIndex)))
        return false;
    for (int d = GroupIndex + 1; d < GroupCount; ++d)
        dir.rename(LibGroupDir(ProgramDir, d), LibGroupDir(ProgramDir, d - 1));
    return true;
}

// A 32 x 32 square outline on a white 41 x 41 bitmap: the symbol of a new
// part, and the stand-in for a symbol that could not be read.
TBitmap NewLibPartSymbol()
{
    TBitmap b(41, 41);
    TCanvas* c = b.Canvas();
    c->Pen.Color = clBlack;
    c->Pen.Width = 1;
    c->Brush.Color = clWhite;
    c->Brush.Style = bsSolid;
    c->Rectangle(4, 4, 36, 36);
    b.SetMonochrome(true);
    return b;
}
