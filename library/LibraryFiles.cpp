#include "library/LibraryFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "platform/StrUtils.h"
#include "platform/Win1252.h"

namespace {

const QByteArray kLineEnd("\r\n", 2);

// Lines ended by CR LF (a bare LF is taken as well); a last line without an
// end counts, the empty rest after the last end does not. Split only as far
// as they are asked for.
class LineCursor {
public:
    explicit LineCursor(QByteArrayView bytes) : m_bytes(bytes) {}
    // Line n (1-based), or null past the end.
    const QString* at(int n)
    {
        while (m_lines.size() < n && m_pos < m_bytes.size()) {
            qsizetype end = m_bytes.indexOf('\n', m_pos);
            if (end < 0)
                end = m_bytes.size();
            QByteArrayView line = m_bytes.sliced(m_pos, end - m_pos);
            if (line.endsWith('\r'))
                line.chop(1);
            m_lines << FromWin1252(line);
            m_pos = end + 1;
        }
        return n <= m_lines.size() ? &m_lines.at(n - 1) : nullptr;
    }
    int read() const { return int(m_lines.size()); }
    const QList<QString>& all()
    {
        at(std::numeric_limits<int>::max());
        return m_lines;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    QList<QString> m_lines;
};

void addLine(QByteArray& out, const QString& s)
{
    out += ToWin1252(s);
    out += kLineEnd;
}

// The integer at the start of the line (blanks, sign, digits); the rest of
// the line is skipped, as the original's reader does.
bool leadingInt16(const QString& line, int16_t& value)
{
    // "  -12 mm" gives -12; "mm" has no digits and fails. The value is written only on success, so
    // the caller's default survives a failure.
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
        // Stops long before a long row of digits could overflow v; the exact range is tested
        // below, once the sign is known.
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

} // namespace

QString LibIndexFile(const QString& ProgramDir)
{
    return ProgramDir + QStringLiteral("LIB.DAT");
}

QString LibGroupDir(const QString& ProgramDir, int GroupIndex)
{
    // Index 0 is the folder LIB_1. ProgramDir must end in a separator, as none is added here.
    return ProgramDir + QStringLiteral("LIB_") + number(GroupIndex + 1);
}

QString PartSymbolFile(const QString& ProgramDir, int GroupIndex, int PartIndex)
{
    // Group 0, part 2 is LIB_1/3.BMP; its data is 3.DAT in the same folder.
    return LibGroupDir(ProgramDir, GroupIndex) + '/' + number(PartIndex + 1) + QStringLiteral(".BMP");
}

QString PartDataFile(const QString& ProgramDir, int GroupIndex, int PartIndex)
{
    return LibGroupDir(ProgramDir, GroupIndex) + '/' + number(PartIndex + 1) + QStringLiteral(".DAT");
}

QString LibGroupName(const QString& S)
{
    QString name = S;
    // Replaced one for one, so a CR LF pair becomes two blanks; a break left in would shift the
    // lines after it.
    for (QChar& c : name)
        if (c == '\r' || c == '\n')
            c = ' ';
    return name.left(MaxLibGroupNameLength);
}

QByteArray EncodeLibIndex(const QList<LibIndexEntry>& Groups)
{
    QByteArray out;
    // One count line, then two lines for each group: two groups make five lines.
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
    LineCursor lines(Bytes);
    int firstFilled = 1;
    while (lines.at(firstFilled) && lines.at(firstFilled)->trimmed().isEmpty())
        ++firstFilled;
    if (!lines.at(firstFilled))
        return r;

    auto countAt = [&](int lineNo, int max, const QString& most, int& out) {
        const QString* s = lines.at(lineNo);
        if (!s) {
            r.Error = QStringLiteral("LIB.DAT endet nach Zeile %1; es fehlen Angaben.").arg(lines.read());
            return false;
        }
        const std::optional<int> v = TryStrToInt(*s);
        if (!v) {
            r.Error = QStringLiteral("In Zeile %1 von LIB.DAT steht statt einer Anzahl „%2“.").arg(lineNo).arg(s->left(40));
            return false;
        }
        if (*v < 0 || *v > max) {
            const QString limit = *v > max ? QStringLiteral(" (höchstens %1 %2)").arg(max).arg(most) : QString();
            r.Error = QStringLiteral("In Zeile %1 von LIB.DAT steht die unzulässige Anzahl %2%3.")
                          .arg(lineNo)
                          .arg(*v)
                          .arg(limit);
            return false;
        }
        out = *v;
        return true;
    };

    // The count is checked before anything is read for it, so an index of
    // more groups than the selector can hold costs nothing.
    int n = 0;
    if (!countAt(1, MaxLibGroups, QStringLiteral("Gruppen"), n))
        return r;
    for (int g = 0; g < n; ++g) {
        const int nameLine = 2 * g + 2;
        const QString* name = lines.at(nameLine);
        if (!name) {
            r.Error = QStringLiteral("LIB.DAT endet nach Zeile %1; es fehlen %2 von %3 Gruppen.")
                          .arg(lines.read())
                          .arg(n - g)
                          .arg(n);
            return r;
        }
        LibIndexEntry e;
        e.Name = name->left(MaxLibGroupNameLength);
        if (!countAt(nameLine + 1, MaxLibGroupParts, QStringLiteral("Bauteile"), e.Count))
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
    const QList<QString> lines = LineCursor(Bytes).all();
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
    // A line that is no number is damaged; lines that are only missing make
    // the file incomplete.
    const bool damaged = !problems.isEmpty();
    if (lines.size() < 7)
        problems << QStringLiteral("nur %1 von 7 Zeilen").arg(lines.size());
    if (Problem)
        *Problem = problems.isEmpty() ? QString()
                   : (damaged ? QStringLiteral("ist beschädigt (%1)") : QStringLiteral("ist unvollständig (%1)"))
                         .arg(problems.join(QStringLiteral(", ")));
    return d;
}

// "k.BMP.ALT", "k.DAT.ALT2", ... (the letter case of the program's own
// names): its k, else 0.
static int keptAsideNumber(const QString& name)
{
    static const QRegularExpression kept(QStringLiteral("^([1-9][0-9]*)\\.(BMP|DAT)\\.ALT([1-9][0-9]*)?$"));
    const QRegularExpressionMatch m = kept.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void DeletePartFiles(TLibChange& Change, const QString& GroupDir, int Number, int Count)
{
    const QStringList names = Change.Entries(GroupDir);
    auto filesOf = [&](int k) {
        QStringList files{number(k) + QStringLiteral(".BMP"), number(k) + QStringLiteral(".DAT")};
        for (const QString& n : names)
            if (keptAsideNumber(n) == k)
                files << n;
        return files;
    };
    for (const QString& n : filesOf(Number))
        Change.Remove(GroupDir + '/' + n);
    for (int j = Number; j < Count; ++j)
        for (const QString& n : filesOf(j + 1))
            Change.Rename(GroupDir + '/' + n, GroupDir + '/' + number(j) + n.mid(number(j + 1).size()));
}

// "k.BMP" or "k.DAT" (any letter case) with 1 <= k <= Count: its k, else 0.
static int partFileNumber(const QString& name, int Count)
{
    const int dot = int(name.lastIndexOf('.'));
    if (dot <= 0)
        return 0;
    const QString ext = name.mid(dot + 1).toUpper();
    if (ext != QLatin1String("BMP") && ext != QLatin1String("DAT"))
        return 0;
    const QString digits = name.left(dot);
    bool ok = false;
    const int k = digits.toInt(&ok);
    // Comparing with the number written anew rejects other spellings, such as "01.BMP" or
    // "+1.BMP", which the library would never open.
    return ok && k >= 1 && k <= Count && number(k) == digits ? k : 0;
}

QStringList ForeignGroupFiles(const QString& GroupDir, int Count)
{
    QStringList foreign;
    if (!DirExists(GroupDir))
        return foreign;
    const QStringList names =
        QDir(GroupDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const int kept = keptAsideNumber(name);
        if (partFileNumber(name, Count) == 0 && (kept == 0 || kept > Count) && !IsOwnTempName(name))
            foreign << name;
    }
    return foreign;
}

QStringList LibGroupDirsIn(const QString& ProgramDir)
{
    QStringList dirs;
    // Sorted as text, so LIB_10 comes before LIB_2; names such as LIB_0 or LIB_x are left out.
    for (const QString& name : QDir(ProgramDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        bool ok = false;
        if (name.startsWith(QLatin1String("LIB_")) && name.mid(4).toInt(&ok) > 0 && ok)
            dirs << name;
    }
    return dirs;
}

int LastPartFileNumber(const QString& GroupDir, int Count)
{
    // Gaps do not matter: with 1.BMP and 3.DAT and a count of 5 the result is 3. Without a folder
    // or a matching file it is 0.
    int last = 0;
    if (!DirExists(GroupDir))
        return last;
    // One listing, whatever the count claims.
    for (const QString& name : QDir(GroupDir).entryList(QDir::Files))
        last = std::max(last, partFileNumber(name, Count));
    return last;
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
    // The right and bottom edges are exclusive, so the outline covers pixels 4 to 35, which is 32
    // each way.
    c->Rectangle(4, 4, 36, 36);
    // Converted after drawing, so the symbol is handed back as a 1-bit picture.
    b.SetMonochrome(true);
    return b;
}

QString RecoverLibrary(const QString& ProgramDir)
{
    const QString dir = QDir::cleanPath(ProgramDir);
    // Another program's change under way is no crash's: this start waits for it.
    const TFolderLock lock(dir);
    const QString error = TLibChange::RollBackPending(dir);
    TLibChange::LibraryReread(dir);
    if (!error.isEmpty())
        return error;
    // What a crash left of the program's own: successors never renamed in,
    // second names, what was moved aside, folders never put in place.
    QStringList folders{dir};
    for (const QString& g : LibGroupDirsIn(dir + '/'))
        folders << dir + '/' + g;
    for (const QString& folder : folders)
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (IsOwnTempName(name))
                RemoveOwnTemp(folder + '/' + name);
    return {};
}
