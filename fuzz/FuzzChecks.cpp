/*
 * Runs arbitrary bytes through the program's readers and writers and returns false where a round
 * trip loses or changes something it should keep. Plan files are judged twice: Fields compares
 * records, and KeptBytes works out the expected bytes from layout tables of its own.
 * CheckPlanElements goes on to build the elements in one shared main window and compares what they
 * save with the records that the asBuilt functions predict. A plan the reader refuses is no
 * failure in itself. FuzzTargets hands out the checks together with their corpus names.
 */
#include "fuzz/FuzzChecks.h"

#include <QApplication>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "editor/Program.h"
#include "library/LibraryFiles.h"
#include "output/SList.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Types.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

bool explaining()
{
    // Looked up once, at the first call. Being set is enough; the variable's value is not read.
    static const bool on = qEnvironmentVariableIsSet("DRUMO_FUZZ_EXPLAIN");
    return on;
}

// Field by field, what was read against what came back; with
// DRUMO_FUZZ_EXPLAIN the first field that differs is named.
class Fields {
public:
    bool ok() const { return m_ok; }

    template <typename T>
    void same(const QString& at, const char* field, const T& read, const T& back)
    {
        // After the first difference m_ok is false and later fields are no longer compared, so the
        // field named is the earliest one in the order of the calls.
        if (m_ok && !(read == back))
            fail(at + QLatin1Char('.') + QLatin1String(field));
    }
    void fail(const QString& what)
    {
        // m_ok is tested before it is cleared below, which limits the output to one warning for
        // each Fields object.
        if (m_ok && explaining())
            qWarning("read and written back differ: %s", qPrintable(what));
        m_ok = false;
    }

    void title(const TSchriftfeld& r, const TSchriftfeld& b)
    {
        const QString at = QStringLiteral("title");
        same(at, "Author", r.Author, b.Author);
        same(at, "CreatedOn", r.CreatedOn, b.CreatedOn);
        same(at, "ChangedOn", r.ChangedOn, b.ChangedOn);
        same(at, "Notes", r.Notes, b.Notes);
        same(at, "(record)", r, b);
    }
    // Texts of a 3.0 plan come here as their 2.0 base, so "(record)" compares that base part only.
    void text(const QString& at, const TTextRecordV2& r, const TTextRecordV2& b)
    {
        same(at, "Origin", r.Origin, b.Origin);
        same(at, "Text", r.Text, b.Text);
        same(at, "ShownText", r.ShownText, b.ShownText);
        same(at, "IsPartLabel", r.IsPartLabel, b.IsPartLabel);
        same(at, "EditorMode", r.EditorMode, b.EditorMode);
        same(at, "Left", r.Left, b.Left);
        same(at, "Top", r.Top, b.Top);
        same(at, "Width", r.Width, b.Width);
        same(at, "Height", r.Height, b.Height);
        same(at, "FontName", r.FontName, b.FontName);
        same(at, "FontSize", r.FontSize, b.FontSize);
        same(at, "FontStyle", r.FontStyle, b.FontStyle);
        same(at, "Group", r.Group, b.Group);
        // A field added to the record later is not missed.
        same(at, "(record)", r, b);
    }
    void line(const QString& at, const TLineRecordV3& r, const TLineRecordV3& b)
    {
        same(at, "Origin", r.Origin, b.Origin);
        same(at, "StartPoint", r.StartPoint, b.StartPoint);
        same(at, "EndPoint", r.EndPoint, b.EndPoint);
        same(at, "Group", r.Group, b.Group);
        same(at, "LineStyle", r.LineStyle, b.LineStyle);
        same(at, "LineWidth", r.LineWidth, b.LineWidth);
        same(at, "(record)", r, b);
    }
    void dot(const QString& at, const TPunktRecordV3& r, const TPunktRecordV3& b)
    {
        same(at, "x", r.x, b.x);
        same(at, "y", r.y, b.y);
        same(at, "Group", r.Group, b.Group);
        same(at, "(record)", r, b);
    }
    void part(const QString& at, const PlanPart& r, const PlanPart& b)
    {
        const TBauteilRecordV3 &p = r.Record, &q = b.Record;
        same(at, "Origin", p.Origin, q.Origin);
        same(at, "SymbolWidth", p.SymbolWidth, q.SymbolWidth);
        same(at, "SymbolHeight", p.SymbolHeight, q.SymbolHeight);
        same(at, "IsLibraryItem", p.IsLibraryItem, q.IsLibraryItem);
        // The label's fields get the part's path in front, as in parts[2].ValueLabel.Left.
        text(at + QStringLiteral(".DesignatorLabel"), p.DesignatorLabel, q.DesignatorLabel);
        text(at + QStringLiteral(".ValueLabel"), p.ValueLabel, q.ValueLabel);
        same(at, "DesignatorOffset", p.DesignatorOffset, q.DesignatorOffset);
        same(at, "ValueOffset", p.ValueOffset, q.ValueOffset);
        same(at, "Left", p.Left, q.Left);
        same(at, "Top", p.Top, q.Top);
        same(at, "Width", p.Width, q.Width);
        same(at, "Height", p.Height, q.Height);
        same(at, "Description", p.Description, q.Description);
        same(at, "Group", p.Group, q.Group);
        same(at, "(record)", p, q);
        // Reached with m_ok still true only if both records are equal, so the width and height of
        // one hold for the other as well.
        if (m_ok && !samePicture(r.Bits, b.Bits, p.SymbolWidth, p.SymbolHeight))
            fail(at + QStringLiteral(".Bits"));
    }
    void plan(const PlanV3& r, const PlanV3& b)
    {
        title(r.UserInfo, b.UserInfo);
        list("parts", r.Parts, b.Parts, &Fields::part);
        list("texts", r.Texts, b.Texts, &Fields::text);
        list("lines", r.Lines, b.Lines, &Fields::line);
        list("dots", r.Punkte, b.Punkte, &Fields::dot);
    }

private:
    template <typename R, typename B, typename F>
    void list(const char* name, const std::vector<R>& r, const std::vector<B>& b, F each)
    {
        // The sizes must agree before the loop, which uses one index for both lists.
        if (r.size() != b.size())
            return fail(QStringLiteral("%1: %2 read, %3 back").arg(QLatin1String(name)).arg(r.size()).arg(b.size()));
        for (size_t i = 0; i < r.size() && m_ok; ++i)
            (this->*each)(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i), r[i], b[i]);
    }

    // The pixels of two symbols' device bits; the bits past a row's last
    // pixel carry nothing.
    static bool samePicture(const QByteArray& a, const QByteArray& b, int width, int height)
    {
        const int row = SymbolRowBytes(width), whole = width / 8;
        // Covers the pixels of a row's last, partly used byte, leftmost pixel in the top bit.
        // Width 10 gives whole = 1 and a shift of 6, so the mask is 0xC0, two pixels. At a
        // multiple of 8 it comes out as 0 and is not used.
        const auto mask = uint8_t(0xFF << (8 - width % 8));
        // Bits that are too short for the symbol count as different, which also keeps the
        // comparison below inside both arrays. Longer ones pass, and their surplus is not looked
        // at.
        if (a.size() < SymbolBitsSize(width, height) || b.size() < SymbolBitsSize(width, height))
            return false;
        for (int y = 0; y < height; ++y) {
            const char *p = a.constData() + y * row, *q = b.constData() + y * row;
            if (std::memcmp(p, q, size_t(whole)) != 0)
                return false;
            if (width % 8 && ((uint8_t(p[whole]) ^ uint8_t(q[whole])) & mask))
                return false;
        }
        return true;
    }

    bool m_ok = true;
};

// The records' layouts as the file format gives them: a reading of a file's
// bytes of its own, beside the program's.
enum class Kind : uint8_t {
    Kept,
    Boolean,   // any byte but 0 is True, written as 1
    String,    // length byte, then as many characters as it says
    Style,     // the four font style bits
    LineStyle, // a style past the five patterns reads as solid
    Zero,      // carries nothing, or the reader clears it: written as 0
    Label,     // a part's label, a 2.0 text record
};
// One field of a record, with its size in file bytes. For a String that includes the length byte,
// so size 51 holds up to 50 characters.
struct Field {
    const char* name;
    int size;
    Kind kind = Kind::Kept;
};
using Layout = std::vector<Field>;

const Layout titleLayout = {
    {"Author", 51, Kind::String}, {"CreatedOn", 9, Kind::String},
    {"ChangedOn", 9, Kind::String}, {"Notes", 256, Kind::String},
};
// The sizes add up to 112, which is what the part layouts give for a label. record() walks these
// fields instead of using that 112, so the two have to agree. The order matters as well, because
// textV2Layout changes two fields by their index.
const Layout labelLayout = {
    {"Origin", 4}, {"Text", 31, Kind::String}, {"ShownText", 31, Kind::String},
    {"IsPartLabel", 1, Kind::Boolean}, {"EditorMode", 1, Kind::Boolean},
    {"Left", 2}, {"Top", 2}, {"Width", 2}, {"Height", 2},
    {"FontName", 31, Kind::String}, {"FontSize", 2}, {"FontStyle", 1, Kind::Style}, {"Group", 2},
};
// The free-text list holds free texts, whatever their flags say.
const Layout textV2Layout = [] {
    Layout l = labelLayout;
    // Indexes 3 and 4 are IsPartLabel and EditorMode. A field put in front of them in labelLayout
    // shifts these numbers.
    l[3].kind = l[4].kind = Kind::Zero;
    return l;
}();
// Copied from textV2Layout at program start. Objects of one source file are initialised in the
// order of their definitions, so this one has to stay below the layout it copies.
const Layout textV3Layout = [] {
    Layout l = textV2Layout;
    l.push_back({"(reserved)", 12, Kind::Zero});
    return l;
}();
const Layout lineV2Layout = {{"Origin", 4}, {"StartPoint", 4}, {"EndPoint", 4}, {"Group", 2}};
const Layout lineV3Layout = {
    {"Origin", 4}, {"StartPoint", 4}, {"EndPoint", 4}, {"Group", 2},
    {"LineStyle", 1, Kind::LineStyle}, {"LineWidth", 1}, {"(reserved)", 8, Kind::Zero},
};
const Layout dotV2Layout = {{"x", 2}, {"y", 2}, {"Group", 2}};
const Layout dotV3Layout = {{"x", 2}, {"y", 2}, {"Group", 2}, {"(reserved)", 10, Kind::Zero}};
// SymbolWidth and SymbolHeight lie at bytes 4 and 6 of the record, where KeptBytes::v3 reads them
// directly. A change to the fields before them must be carried over there.
const Layout partV3Layout = {
    {"Origin", 4}, {"SymbolWidth", 2}, {"SymbolHeight", 2}, {"IsLibraryItem", 1, Kind::Boolean},
    {"(Bits)", 4, Kind::Zero},
    {"DesignatorLabel", 112, Kind::Label}, {"ValueLabel", 112, Kind::Label},
    {"DesignatorOffset", 4}, {"ValueOffset", 4}, {"Left", 2}, {"Top", 2}, {"Width", 2}, {"Height", 2},
    {"Description", 31, Kind::String}, {"Group", 2}, {"(reserved)", 13, Kind::Zero},
};
// The symbol's 488 data bytes are part of the record itself, so v2() has no separate step for the
// picture as v3() has.
const Layout partV2Layout = {
    {"Origin", 4}, {"Symbol.Width", 2}, {"Symbol.Height", 2}, {"Symbol.Data", 488},
    {"IsLibraryItem", 1, Kind::Boolean},
    {"DesignatorLabel", 112, Kind::Label}, {"ValueLabel", 112, Kind::Label},
    {"DesignatorOffset", 4}, {"ValueOffset", 4}, {"x", 2}, {"y", 2}, {"Width", 2}, {"Height", 2},
    {"Description", 31, Kind::String}, {"Group", 2}, {"(reserved)", 1, Kind::Zero},
};

// A file's bytes as the format keeps them, in the form its writer gives
// them: what readers ignore is 0, what they take in more than one form is in
// the written one, the bytes after the last dot are gone. Each field's
// place in it is noted, so that a byte that differs names its field.
class KeptBytes {
public:
    // Keeps a view and no copy: the input bytes must outlive this object.
    explicit KeptBytes(QByteArrayView in) : m_in(in) {}

    // The field in which two files first differ, empty where they do not.
    QString firstDifference(const QByteArray& other) const
    {
        qsizetype at = 0;
        while (at < m_out.size() && at < other.size() && m_out[at] == other[at])
            ++at;
        if (at == m_out.size() && at == other.size())
            return {};
        QString name = QStringLiteral("(end of file)");
        // The starts are in rising order, so the last one not past the difference is the field
        // that holds it.
        for (const auto& [start, field] : m_fields)
            if (start <= at)
                name = field;
        return QStringLiteral("byte %1: %2").arg(at).arg(name);
    }

    bool v3()
    {
        int16_t marker = 0;
        if (!record(titleLayout, QStringLiteral("title")) || !take(2, marker, QStringLiteral("marker")))
            return false;
        // The marker read is not used: this runs only on input that the reader has already taken
        // as a 3.0 plan.
        AppendInt16(m_out, PlanVersionMarker);
        int16_t parts = 0;
        if (!count(parts, QStringLiteral("parts")))
            return false;
        for (int i = 0; i < parts; ++i) {
            const QString at = QStringLiteral("parts[%1]").arg(i);
            // record() moves m_pos past the whole record, and the symbol's size is needed from its
            // beginning afterwards.
            const qsizetype start = m_pos;
            int16_t rowBytes = 0, rows = 0;
            if (!record(partV3Layout, at) || !take(2, rowBytes, at + ".B") || !take(2, rows, at + ".R"))
                return false;
            const int width = ReadInt16(m_in.data() + start + 4), height = ReadInt16(m_in.data() + start + 6);
            // Row bytes and rows are worked out from the symbol's size and not copied, since a
            // file may store more bits than the symbol needs.
            AppendInt16(m_out, ToInt16(SymbolRowBytes(width)));
            AppendInt16(m_out, ToInt16(height));
            // The symbol takes its bits from the front of what is stored.
            const qsizetype stored = qsizetype(rowBytes) * rows, needed = SymbolBitsSize(width, height);
            if (stored < needed || stored > m_in.size() - m_pos)
                return false;
            note(at + ".Bits");
            m_out.append(m_in.sliced(m_pos, needed));
            m_pos += stored;
        }
        return records(textV3Layout, "texts") && records(lineV3Layout, "lines") && records(dotV3Layout, "dots");
    }

    bool v2()
    {
        // The order is the file's own, and && stops at the first list that does not fit.
        return record(titleLayout, QStringLiteral("title")) && records(partV2Layout, "parts") &&
               records(textV2Layout, "texts") && records(lineV2Layout, "lines") && records(dotV2Layout, "dots");
    }

private:
    // Has to be called before the field's bytes are appended, because the present end of m_out is
    // taken as its start.
    void note(const QString& field) { m_fields.emplace_back(m_out.size(), field); }

    // Reads a number and notes its field but writes nothing. The callers append it themselves,
    // since the written value may be another one, as with a symbol's row bytes.
    bool take(qsizetype n, int16_t& value, const QString& field)
    {
        if (n > m_in.size() - m_pos)
            return false;
        value = ReadInt16(m_in.data() + m_pos);
        note(field);
        m_pos += n;
        return true;
    }
    bool count(int16_t& n, const QString& list)
    {
        // An empty list is valid; a negative count ends the reading.
        if (!take(2, n, list + QStringLiteral(" (count)")) || n < 0)
            return false;
        AppendInt16(m_out, n);
        return true;
    }
    bool records(const Layout& layout, const char* list)
    {
        int16_t n = 0;
        if (!count(n, QLatin1String(list)))
            return false;
        for (int i = 0; i < n; ++i)
            if (!record(layout, QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(i)))
                return false;
        return true;
    }
    // Turns one record into its written form, field by field. Where the input ends early it
    // returns false and leaves m_out half filled, so the callers give up at once.
    bool record(const Layout& layout, const QString& at)
    {
        for (const Field& f : layout) {
            if (f.size > m_in.size() - m_pos)
                return false;
            const QString name = at + QLatin1Char('.') + QLatin1String(f.name);
            if (f.kind == Kind::Label) {
                if (!record(labelLayout, name))
                    return false;
                // The nested call has already moved m_pos over the label's fields; going on to the
                // code below would skip another 112 bytes.
                continue;
            }
            note(name);
            const QByteArrayView in = m_in.sliced(m_pos, f.size);
            m_pos += f.size;
            switch (f.kind) {
            case Kind::Kept:
                m_out.append(in);
                break;
            case Kind::Boolean:
                m_out.append(in[0] ? '\1' : '\0');
                break;
            case Kind::String: {
                // Cut to the room in the field: in a 31-byte field a length byte of 200 becomes
                // 30, and a length of 3 leaves 27 zeros after the characters. The cast keeps bytes
                // above 127 from turning negative.
                const int length = std::min<int>(uint8_t(in[0]), f.size - 1);
                m_out.append(char(length));
                m_out.append(in.sliced(1, length));
                m_out.append(f.size - 1 - length, '\0');
                break;
            }
            case Kind::Style:
                m_out.append(char(in[0] & 0x0F));
                break;
            case Kind::LineStyle:
                // A style past the limit is written as 0, and the unsigned comparison makes bytes
                // from 128 up count as past it too.
                m_out.append(uint8_t(in[0]) > TLineRecordV3::MaxLineStyle ? '\0' : in[0]);
                break;
            case Kind::Zero:
                m_out.append(f.size, '\0');
                break;
            // Labels have left the loop pass above; the case only completes the switch.
            case Kind::Label:
                break;
            }
        }
        return true;
    }

    QByteArrayView m_in;
    // Position in the input. It runs apart from the end of m_out as soon as a symbol has surplus
    // bits, so the two must not be used for each other.
    qsizetype m_pos = 0;
    QByteArray m_out;
    // Start in m_out and name of each noted field. Starts never fall, as m_out only grows, and
    // firstDifference relies on that.
    std::vector<std::pair<qsizetype, QString>> m_fields;
};

template <typename Record>
void appendList(QByteArray& out, const std::vector<Record>& list)
{
    AppendInt16(out, ToInt16(int(list.size())));
    for (const Record& r : list)
        out.append(r.Encode());
}

// The records of a 2.0 file encoded again as one.
QByteArray encodedV2(const PlanV2& plan)
{
    // Title, parts, texts, lines, dots: the same order as in KeptBytes::v2, whose bytes are
    // compared with these.
    QByteArray out = plan.UserInfo.Encode();
    appendList(out, plan.Parts);
    appendList(out, plan.Texts);
    appendList(out, plan.Lines);
    appendList(out, plan.Punkte);
    return out;
}

bool sameKeptBytes(QByteArrayView input, bool v3, const QByteArray& written)
{
    KeptBytes kept(input);
    // The flag has to match the version the reader found, as it picks the layout. Failing here
    // means the reader accepted bytes that the tables cannot follow, and that counts as a failed
    // check.
    if (!(v3 ? kept.v3() : kept.v2())) {
        if (explaining())
            qWarning("the reader took a file the format's layout does not hold");
        return false;
    }
    const QString difference = kept.firstDifference(written);
    if (!difference.isEmpty() && explaining())
        qWarning("the input and what was written back differ at %s", qPrintable(difference));
    return difference.isEmpty();
}

} // namespace

// What the reader takes, written again, is the input in every byte the
// format keeps; a 3.0 file read back gives the same records, field by field.
bool CheckPlanFile(QByteArrayView bytes)
{
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("fuzz.dru"));
    // A refused file passes only if the reader says why.
    if (!r.Ok())
        return !r.Error.isEmpty();
    const PlanV3* plan = std::get_if<PlanV3>(&r.Plan);
    // A 2.0 plan ends here with the byte comparison. Its records are encoded by encodedV2, as the
    // writer below is given a PlanV3.
    if (!plan)
        return sameKeptBytes(bytes, false, encodedV2(std::get<PlanV2>(r.Plan)));
    const PlanWriteResult w = WritePlanFile(*plan, QStringLiteral("fuzz.dru"));
    if (!w.Ok() || !sameKeptBytes(bytes, true, w.Bytes))
        return false;
    const PlanReadResult again = ReadPlanFile(w.Bytes, QStringLiteral("fuzz.dru"));
    if (!again.Ok() || again.IsV2())
        return false;
    // Equal bytes show that writing keeps the input; this shows that a second reading also gives
    // the same records, pictures included.
    Fields fields;
    fields.plan(*plan, std::get<PlanV3>(again.Plan));
    return fields.ok();
}

bool CheckLibIndex(QByteArrayView bytes)
{
    const LibIndexRead r = DecodeLibIndex(bytes);
    // An error with a message does not end the check. The groups that came with it, possibly none,
    // still have to survive writing and reading.
    if (!r.Ok() && r.Error.isEmpty())
        return false;
    const QByteArray written = EncodeLibIndex(r.Groups);
    const LibIndexRead back = DecodeLibIndex(written);
    // Besides reading back, the second encoding must give the same bytes as the first, so writing
    // settles after one pass.
    if (!back.Ok() || back.Groups.size() != r.Groups.size() || EncodeLibIndex(back.Groups) != written)
        return false;
    for (qsizetype i = 0; i < r.Groups.size(); ++i)
        if (back.Groups[i].Name != LibGroupName(r.Groups[i].Name) || back.Groups[i].Count != r.Groups[i].Count)
            return false;
    return true;
}

bool CheckLibPartData(QByteArrayView bytes)
{
    QString problem;
    // A problem in the input is no failure here: whatever data was decoded must still encode. The
    // second decoding, of bytes written by the program, must report none.
    const LibPartData d = DecodeLibPartData(bytes, &problem);
    if (d.Description.size() > 30)
        return false;
    const QByteArray written = EncodeLibPartData(d);
    QString again;
    const LibPartData back = DecodeLibPartData(written, &again);
    // Offsets must come back unchanged, while the three strings may come back in the form
    // LibGroupName gives them.
    return again.isEmpty() && EncodeLibPartData(back) == written && back.DesignatorOffset == d.DesignatorOffset &&
           back.ValueOffset == d.ValueOffset && back.Designator == LibGroupName(d.Designator) &&
           back.Value == LibGroupName(d.Value) && back.Description == LibGroupName(d.Description);
}

bool CheckBmp(QByteArrayView bytes)
{
    const QByteArray data = bytes.toByteArray();
    // The odd size of 2 by 3 serves as a mark: after a failed decoding the bitmap must still have
    // it, and the error must name the file.
    TBitmap b(2, 3, true);
    QString error;
    if (!DecodeBmp(data, QStringLiteral("Teil.BMP"), b, &error))
        return error.contains(QStringLiteral("Teil.BMP")) && b.Width() == 2 && b.Height() == 3;
    // A picture that was taken must be monochrome with sides from 1 to MaxBmpSide, whatever the
    // input's header claimed.
    if (!b.Monochrome() || b.Width() < 1 || b.Height() < 1 || b.Width() > MaxBmpSide || b.Height() > MaxBmpSide)
        return false;
    TBitmap back;
    // Sizes are compared along with the bits, since equal bits alone would not tell two shapes of
    // the same byte count apart.
    return DecodeBmp(EncodeMonoBmp(b), QString(), back, &error) && back.Width() == b.Width() &&
           back.Height() == b.Height() && back.GetBitmapBits() == b.GetBitmapBits();
}

bool CheckPartsList(QByteArrayView bytes)
{
    const QStringList lines = DecodePartsListFile(bytes.toByteArray());
    for (const QString& l : lines)
        if (l.contains('\r') || l.contains('\n'))
            return false;
    return DecodePartsListFile(EncodePartsListFile(lines)) == lines;
}

bool CheckIni(QByteArrayView bytes)
{
    TIniText text = TIniText::Decode(bytes);
    // Tested before anything is changed, so a failure here comes from the input and not from the
    // value written below.
    if (!(TIniText::Decode(text.Encode()) == text))
        return false;
    // Every key's value before the write.
    struct Key {
        QString section, ident, value;
    };
    QList<Key> keys;
    for (const QString& s : text.Sections())
        for (const QString& k : text.Keys(s))
            keys << Key{s, k, text.ReadString(s, k, QStringLiteral("\x01"))};
    // A value made of the input, as a user's file name might be.
    QString value = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 600))).remove('\r').remove('\n');
    // Keeps at most 255 UTF-16 units. If the last of them, index 254, is the first half of a
    // surrogate pair, the cut falls at 254 so that the pair is not split.
    value = value.left(value.size() > 255 && value[254].isHighSurrogate() ? 254 : 255).trimmed();
    // A value in quotes is replaced by an empty one for this test. A single quote character alone
    // counts too, as it both begins and ends the value.
    if (value.startsWith('"') && value.endsWith('"'))
        value.clear();
    // Half a surrogate pair is no character a name can hold.
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i].isSurrogate() && !(value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()))
            value[i] = QChar(0xFFFD);
        else if (value[i].isHighSurrogate())
            ++i;
    const QString section = QStringLiteral("Fuzz"), ident = QStringLiteral("Wert");
    text.WriteString(section, ident, value);
    // Read once from memory and, below, once more after encoding and decoding, so that a loss in
    // WriteString can be told from one in the file form.
    if (text.ReadString(section, ident, QStringLiteral("\x01")) != value)
        return false;
    const TIniText back = TIniText::Decode(text.Encode());
    if (!(back == text) || back.ReadString(section, ident, QStringLiteral("\x01")) != value)
        return false;
    for (const Key& k : keys) {
        // The input may hold this very key, in any mix of cases, and its old value has just been
        // overwritten. The other keys must still have the values collected above.
        const bool same = k.section.compare(section, Qt::CaseInsensitive) == 0 &&
                          k.ident.compare(ident, Qt::CaseInsensitive) == 0;
        if (!same && back.ReadString(k.section, k.ident, QStringLiteral("\x01")) != k.value)
            return false;
    }
    return true;
}

namespace {

// One main window for every input, never shown; nothing asks a person.
TForm1* fuzzForm()
{
    static TForm1* form = [] {
        // Set before the forms are created, so that a dialog asked for during their creation is
        // already answered with IDOK.
        SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDOK, {}}; });
        return CreateForms({});
    }();
    // The same form comes back at each call, with the elements the last input left in it. A caller
    // has to clear it first.
    return form;
}

// What the readers make of a text record: an empty font name keeps the new
// text's, a part's label is one whatever its flag says, and the size is the
// text's measured in its font (a numbered designator's: its shown text's);
// no control is smaller than nothing.
TTextRecordV2 asBuilt(TTextRecordV2 r, bool label, bool designator = false)
{
    r.IsPartLabel = label;
    if (r.FontName.isEmpty())
        r.FontName = QStringLiteral("ARIAL");
    // Repeats the measuring of TText::MeasureText with the record's name, size and style. If the
    // text's way of measuring changes, this has to follow, or correct elements will be reported as
    // different.
    TCanvas measure;
    measure.Font.Name = r.FontName;
    measure.Font.SetSize(r.FontSize);
    measure.Font.Style = r.FontStyle;
    // With Text "R#" and ShownText "R12" a designator is measured as "R12", but a free text or a
    // value label as "R#".
    const TPoint size = measure.TextExtent(designator && r.Text.endsWith(QLatin1Char('#')) ? r.ShownText : r.Text);
    r.Width = ToInt16(std::max(size.X, 0));
    r.Height = ToInt16(std::max(size.Y, 0));
    return r;
}

// A line sorts its ends (the upper or the left one first; of equal ones the
// second) and takes its reference point from its width.
TLineRecordV3 asBuilt(TLineRecordV3 r)
{
    const bool vertical = r.StartPoint.X == r.EndPoint.X;
    // From (10, 0) to (3, 7) the ends are swapped, as 10 >= 3; Y decides only on a vertical line,
    // so (5, 9) to (5, 2) is swapped too.
    if (vertical ? r.StartPoint.Y >= r.EndPoint.Y : r.StartPoint.X >= r.EndPoint.X)
        std::swap(r.StartPoint, r.EndPoint);
    // Whole-number division: width 1 gives 1, width 4 gives 3.
    const int16_t h = ToInt16(r.LineWidth / 2 + 1);
    r.Origin = {h, h};
    return r;
}

// A part's labels are texts, their offsets measured from where they lie.
void labelsAsBuilt(TBauteilRecordV3& r)
{
    r.DesignatorLabel = asBuilt(r.DesignatorLabel, true, true);
    r.ValueLabel = asBuilt(r.ValueLabel, true);
    // The offsets stored in the record are dropped. A label at Left 130 on a part at Left 100 gets
    // 30, so the part's Left and Top must have their final values before this runs.
    r.DesignatorOffset = {ToInt16(r.DesignatorLabel.Left - r.Left), ToInt16(r.DesignatorLabel.Top - r.Top)};
    r.ValueOffset = {ToInt16(r.ValueLabel.Left - r.Left), ToInt16(r.ValueLabel.Top - r.Top)};
}

template <typename Text>
std::vector<TTextRecordV3> textsAsBuilt(const std::vector<Text>& read)
{
    std::vector<TTextRecordV3> out(read.size());
    // Only the 2.0 part of each record is filled; what 3.0 adds keeps its default. Passing false
    // clears IsPartLabel, whatever the file said.
    for (size_t i = 0; i < read.size(); ++i)
        static_cast<TTextRecordV2&>(out[i]) = asBuilt(read[i], false);
    return out;
}

// A 2.0 line is solid and 1 pixel wide; 2.0 records carry no more.
TLineRecordV3 asV3(const TLineRecordV3& r)
{
    return r;
}
TLineRecordV3 asV3(const TLineRecordV2& r)
{
    // The 3.0 fields keep the defaults of the record type, as the assignment below covers the 2.0
    // part alone.
    TLineRecordV3 l;
    static_cast<TLineRecordV2&>(l) = r;
    return l;
}

template <typename Line>
std::vector<TLineRecordV3> linesAsBuilt(const std::vector<Line>& read)
{
    std::vector<TLineRecordV3> out;
    for (const Line& r : read)
        out.push_back(asBuilt(asV3(r)));
    return out;
}

// What the elements of a 3.0 schematic must save: every field as read, but
// for what the readers replace by their rules.
PlanV3 asBuilt(const PlanV3& read)
{
    // Title, dots and the fields not touched below are expected back exactly as read.
    PlanV3 plan = read;
    for (PlanPart& part : plan.Parts) {
        part.Record.Width = std::max<int16_t>(part.Record.Width, 0);
        part.Record.Height = std::max<int16_t>(part.Record.Height, 0);
        labelsAsBuilt(part.Record);
    }
    plan.Texts = textsAsBuilt(read.Texts);
    plan.Lines = linesAsBuilt(read.Lines);
    return plan;
}

// A 2.0 part takes its reference point to its top-left corner: its place and
// symbol then come from its moved drawing (keepsItsPlace checks them), its
// size from the moved symbol's when the drawing moved.
PlanPart asBuilt(const TBauteilRecordV2& read, const PlanPart& back)
{
    // Starts from what came back, so a field not set below agrees with itself and is not tested by
    // this comparison. That holds for Left, Top, the symbol's size and its bits.
    PlanPart part = back;
    TBauteilRecordV3& r = part.Record;
    r.Origin = {0, 0};
    r.IsLibraryItem = read.IsLibraryItem;
    r.DesignatorLabel = read.DesignatorLabel;
    r.ValueLabel = read.ValueLabel;
    // An origin's coordinate below 0 counts as 0.
    const bool moved = read.Origin.X > 0 || read.Origin.Y > 0;
    r.Width = moved ? r.SymbolWidth : std::max<int16_t>(read.Width, 0);
    r.Height = moved ? r.SymbolHeight : std::max<int16_t>(read.Height, 0);
    r.Description = read.Description;
    r.Group = read.Group;
    // Comes after the labels are copied from the input, as it works on them and measures their
    // offsets from the part's place.
    labelsAsBuilt(r);
    return part;
}

PlanV3 asBuilt(const PlanV2& read, const PlanV3& back)
{
    PlanV3 plan;
    plan.UserInfo = read.UserInfo;
    for (size_t i = 0; i < read.Parts.size() && i < back.Parts.size(); ++i)
        plan.Parts.push_back(asBuilt(read.Parts[i], back.Parts[i]));
    plan.Texts = textsAsBuilt(read.Texts);
    plan.Lines = linesAsBuilt(read.Lines);
    for (const TPunktRecordV2& d : read.Punkte) {
        plan.Punkte.emplace_back();
        static_cast<TPunktRecordV2&>(plan.Punkte.back()) = d;
    }
    return plan;
}

// A 2.0 symbol's drawing stays where it was on the surface, at the record's
// x, y: each black pixel lies black in the built symbol, and no other.
bool keepsItsPlace(const TBauteilRecordV2& read, const PlanPart& back)
{
    const TBauteilRecordV3& r = back.Record;
    // Shift from the old symbol's columns and rows to the new one's: with x 100 and a new Left of
    // 96, old column 0 is column 4 of the built symbol.
    const int dx = ToInt16(read.x - r.Left), dy = ToInt16(read.y - r.Top);
    const int row = SymbolRowBytes(r.SymbolWidth);
    if (back.Bits.size() < SymbolBitsSize(r.SymbolWidth, r.SymbolHeight))
        return false;
    // In the built bits a 0 is black and the top bit is the leftmost pixel. For x = 10 the lambda
    // tests 0x20 in the row's second byte. It checks no bounds; the callers do.
    auto black = [&](int x, int y) { return !(uint8_t(back.Bits[y * row + x / 8]) & (0x80 >> (x % 8))); };
    int drawn = 0;
    for (int y = 0; y < read.Symbol.Height; ++y)
        for (int x = 0; x < read.Symbol.Width; ++x) {
            if (!read.Symbol.IsBlack(x, y))
                continue;
            ++drawn;
            // The bounds come first, so black() is not asked about a pixel outside the symbol.
            if (x + dx < 0 || y + dy < 0 || x + dx >= r.SymbolWidth || y + dy >= r.SymbolHeight || !black(x + dx, y + dy))
                return false;
        }
    for (int y = 0; y < r.SymbolHeight; ++y)
        for (int x = 0; x < r.SymbolWidth; ++x)
            drawn -= black(x, y);
    return drawn == 0;
}

} // namespace

bool CheckPlanElements(QByteArrayView bytes)
{
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("fuzz.dru"));
    // Passes without a look at the error, which CheckPlanFile tests.
    if (!r.Ok())
        return true;
    TForm1* form = fuzzForm();
    // Clears what an earlier input left behind; the early returns below do not tidy up.
    form->DeleteAll();
    size_t parts = 0, texts = 0, lines = 0, dots = 0;
    if (const PlanV3* v3 = std::get_if<PlanV3>(&r.Plan)) {
        form->BuildFromPlan(*v3);
        parts = v3->Parts.size(), texts = v3->Texts.size(), lines = v3->Lines.size(), dots = v3->Punkte.size();
    } else {
        const PlanV2& v2 = std::get<PlanV2>(r.Plan);
        form->BuildFromPlan(v2);
        parts = v2.Parts.size(), texts = v2.Texts.size(), lines = v2.Lines.size(), dots = v2.Punkte.size();
    }
    // Each part puts its two labels into TextList beside the free texts: 3 parts and 4 texts make
    // 10 entries.
    if (size_t(form->BauteilList.Count()) != parts || size_t(form->TextList.Count()) != 2 * parts + texts ||
        size_t(form->LineList.Count()) != lines || size_t(form->PunktList.Count()) != dots)
        return false;
    const PlanV3 built = form->PlanFromLists();
    Fields read;
    if (const PlanV3* v3 = std::get_if<PlanV3>(&r.Plan)) {
        read.plan(asBuilt(*v3), built);
    } else {
        const PlanV2& v2 = std::get<PlanV2>(r.Plan);
        read.plan(asBuilt(v2, built), built);
        // Runs only if the fields agreed. It is needed for 2.0 plans because their expected place
        // and symbol were taken from the built plan itself.
        for (size_t i = 0; i < v2.Parts.size() && read.ok(); ++i)
            if (!keepsItsPlace(v2.Parts[i], built.Parts[i]))
                read.fail(QStringLiteral("parts[%1]: the symbol's drawing").arg(i));
    }
    if (!read.ok())
        return false;
    // Elements built from a readable file must also be writable, so an error from the writer fails
    // the check.
    const PlanWriteResult written = WritePlanFile(built, QString());
    if (!written.Ok()) {
        if (explaining())
            qWarning("the built elements do not write: %s", qPrintable(written.Error));
        return false;
    }
    const PlanReadResult again = ReadPlanFile(written.Bytes, QString());
    if (!again.Ok() || again.IsV2()) {
        if (explaining())
            qWarning("what the elements wrote does not read: %s", qPrintable(again.Error));
        return false;
    }
    // Saved and built again, the elements save the same.
    form->DeleteAll();
    form->BuildFromPlan(std::get<PlanV3>(again.Plan));
    const PlanV3 second = form->PlanFromLists();
    form->DeleteAll();
    // Compared with the first saving directly, without asBuilt: the readers' replacements were
    // made in the first round, and a second one must change nothing more.
    Fields stable;
    stable.plan(built, second);
    return stable.ok();
}

const std::vector<FuzzTarget>& FuzzTargets()
{
    // Built at the first call and kept, so the returned reference stays valid. PlanElements alone
    // has its last member set to true; it is the one check that works through fuzzForm.
    static const std::vector<FuzzTarget> targets = {
        {"PlanFile", "corpus", &CheckPlanFile, false},
        {"LibIndex", "corpus-libindex", &CheckLibIndex, false},
        {"LibPartData", "corpus-libpartdata", &CheckLibPartData, false},
        {"Bmp", "corpus-bmp", &CheckBmp, false},
        {"PartsList", "corpus-partslist", &CheckPartsList, false},
        {"Ini", "corpus-ini", &CheckIni, false},
        {"PlanElements", "corpus-elements", &CheckPlanElements, true},
    };
    return targets;
}
