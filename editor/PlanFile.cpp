/*
 * Turns the bytes of a schematic file into records and back. Reading passes one Cursor forward
 * through title block, version test, parts and the remaining sections; the reading functions
 * return a PlanFault, and the first one ends the read and becomes the error text. Sections must be
 * read in file order, since the Cursor cannot go back. Writing first checks the whole plan and
 * adds up its size, then appends the version 3.0 layout, so a refusal leaves no bytes behind.
 */
#include "editor/PlanFile.h"

#include <limits>

namespace {

// Counts are stored as signed 16-bit values.
constexpr int MaxCount = std::numeric_limits<int16_t>::max();

// Takes bytes from the front of the file, never past its end.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : m_in(bytes) {}

    qsizetype left() const { return m_in.size() - m_pos; }

    // On success out is a view into the caller's bytes, not a copy, so those must outlive it. On
    // failure neither out nor the position changes. Comparing n with left() avoids a sum that
    // could overflow.
    bool take(qsizetype n, QByteArrayView& out)
    {
        if (n < 0 || n > left())
            return false;
        out = m_in.sliced(m_pos, n);
        m_pos += n;
        return true;
    }
    // Looks without advancing, so that readPlan can leave a version 2.0 part count for
    // readRecords.
    bool peekInt16(int16_t& v) const
    {
        if (left() < 2)
            return false;
        v = ReadInt16(m_in.data() + m_pos);
        return true;
    }
    bool int16(int16_t& v)
    {
        QByteArrayView b;
        if (!take(2, b))
            return false;
        v = ReadInt16(b.data());
        return true;
    }

private:
    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

QString faultText(PlanFault fault)
{
    switch (fault) {
    case PlanFault::None:
        break;
    case PlanFault::Truncated:
        return QStringLiteral("Die Daten enden vor dem Ende des Schaltplans.");
    case PlanFault::BadCount:
        return QStringLiteral("Eine Anzahl von Elementen ist negativ.");
    case PlanFault::BadSymbolSize:
        return QStringLiteral("Die Größe eines Bauteilsymbols ist ungültig.");
    case PlanFault::SymbolTooLarge:
        return QStringLiteral("Ein Bauteilsymbol ist größer als 10.000 Byte.");
    case PlanFault::BadSymbolBlock:
        return QStringLiteral("Ein Bauteilsymbol ist größer als 64 × 61 Punkte.");
    case PlanFault::BadOrigin:
        return QStringLiteral("Der Bezugspunkt eines Bauteils liegt so weit außerhalb seines Symbols, "
                              "dass das Symbol größer als 10.000 Byte würde.");
    }
    return {};
}

// Reads a count and checks that so many records of at least minSize bytes
// fit into what is left, before anything is reserved for them.
PlanFault readCount(Cursor& in, qsizetype minSize, int& count)
{
    int16_t n = 0;
    if (!in.int16(n))
        return PlanFault::Truncated;
    if (n < 0)
        return PlanFault::BadCount;
    // A count of 100 with minSize 20 needs 2000 bytes; with 1500 left it is refused here, so a
    // damaged count cannot reserve far more than the file could fill.
    if (qsizetype(n) * minSize > in.left())
        return PlanFault::Truncated;
    count = n;
    return PlanFault::None;
}

// A section of fixed-size records.
template <typename Record>
PlanFault readRecords(Cursor& in, std::vector<Record>& out)
{
    int count = 0;
    if (const PlanFault f = readCount(in, Record::Size, count); f != PlanFault::None)
        return f;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QByteArrayView b;
        if (!in.take(Record::Size, b))
            return PlanFault::Truncated;
        out.push_back(Record::Decode(b));
    }
    return PlanFault::None;
}

// The sections after the parts, the same in both versions.
template <typename Plan>
PlanFault readRest(Cursor& in, Plan& plan)
{
    // f holds the first fault: after one, the later sections are skipped, while the loop still
    // runs over the texts read so far.
    PlanFault f = readRecords(in, plan.Texts);
    // The free-text list holds free texts, whatever a damaged flag says: a
    // label would be dropped by the next save, a placeholder never marked.
    for (auto& t : plan.Texts) {
        t.IsPartLabel = false;
        t.EditorMode = false;
    }
    if (f == PlanFault::None)
        f = readRecords(in, plan.Lines);
    if (f == PlanFault::None)
        f = readRecords(in, plan.Punkte);
    return f;
}

PlanFault readPart(Cursor& in, PlanPart& part)
{
    QByteArrayView b;
    int16_t rowBytes = 0;
    int16_t rows = 0;
    if (!in.take(TBauteilRecordV3::Size, b) || !in.int16(rowBytes) || !in.int16(rows))
        return PlanFault::Truncated;
    // Decoded before b is reused for the symbol bits below.
    part.Record = TBauteilRecordV3::Decode(b);
    const int w = part.Record.SymbolWidth;
    const int h = part.Record.SymbolHeight;
    // The sizes must be known to be non-negative before SymbolBitsSize and take use them.
    if (w < 0 || h < 0 || rowBytes < 0 || rows < 0)
        return PlanFault::BadSymbolSize;
    const qint64 stored = qint64(rowBytes) * rows;
    if (stored > BitsBufferSize)
        return PlanFault::SymbolTooLarge;
    // B and R only say how many bytes follow; the symbol takes its own
    // width and height from them, so there must be enough.
    const int needed = SymbolBitsSize(w, h);
    if (needed > stored)
        return PlanFault::BadSymbolSize;
    // Takes all stored bytes so that the next part starts at the right place, though only the
    // first needed ones are kept. toByteArray copies them, so the part does not depend on the
    // input's lifetime.
    if (!in.take(stored, b))
        return PlanFault::Truncated;
    part.Bits = b.first(needed).toByteArray();
    return PlanFault::None;
}

PlanFault readV3(Cursor& in, PlanV3& plan)
{
    int count = 0;
    // The 4 are B and R, two bytes each; the symbol bits may be empty, so they do not count
    // towards the minimum.
    if (const PlanFault f = readCount(in, TBauteilRecordV3::Size + 4, count); f != PlanFault::None)
        return f;
    plan.Parts.resize(size_t(count));
    for (PlanPart& part : plan.Parts) {
        if (const PlanFault f = readPart(in, part); f != PlanFault::None)
            return f;
    }
    return readRest(in, plan);
}

PlanFault readV2(Cursor& in, PlanV2& plan)
{
    PlanFault f = readRecords(in, plan.Parts);
    if (f != PlanFault::None)
        return f;
    // The symbols sit inside the fixed-size records, so they are checked once all parts are read
    // and before the later sections: a bad symbol is reported ahead of a truncated text list.
    for (const TBauteilRecordV2& part : plan.Parts) {
        if (!part.Symbol.IsValid())
            return PlanFault::BadSymbolBlock;
        if (!part.OriginShiftFits())
            return PlanFault::BadOrigin;
    }
    return readRest(in, plan);
}

PlanFault readPlan(Cursor& in, std::variant<PlanV3, PlanV2>& plan)
{
    QByteArrayView head;
    int16_t marker = 0;
    if (!in.take(TSchriftfeld::Size, head) || !in.peekInt16(marker))
        return PlanFault::Truncated;
    const TSchriftfeld userInfo = TSchriftfeld::Decode(head);
    // Every negative value marks version 3.0; otherwise the version 2.0
    // part count stands here.
    if (marker < 0) {
        // Consumes the marker that was only peeked at.
        in.int16(marker);
        PlanV3 v3;
        v3.UserInfo = userInfo;
        const PlanFault f = readV3(in, v3);
        // Stored even after a fault; ReadPlanFile then replaces it with an empty plan.
        plan = std::move(v3);
        return f;
    }
    PlanV2 v2;
    v2.UserInfo = userInfo;
    const PlanFault f = readV2(in, v2);
    plan = std::move(v2);
    return f;
}

template <typename T>
bool fitsCount(const std::vector<T>& list)
{
    return list.size() <= size_t(MaxCount);
}

// Callers must have checked n with fitsCount: 40000 would be written as -25536, which the reader
// refuses as negative.
void appendCount(QByteArray& out, size_t n)
{
    AppendInt16(out, static_cast<int16_t>(n));
}

template <typename Record>
void appendRecords(QByteArray& out, const std::vector<Record>& list)
{
    appendCount(out, list.size());
    for (const Record& r : list)
        out.append(r.Encode());
}

}  // namespace

PlanReadResult ReadPlanFile(QByteArrayView bytes, const QString& fileName)
{
    PlanReadResult result;
    Cursor in(bytes);
    result.Fault = readPlan(in, result.Plan);
    // Bytes after the last dot are ignored, as the original's reader did:
    // files padded by a transfer program still open.
    if (result.Fault != PlanFault::None) {
        result.Plan = PlanV3();
        // Both arguments go in with one call, so that a "%2" within the file name is not taken for
        // a placeholder.
        result.Error = QStringLiteral("Die Datei %1 ist beschädigt oder kein Drumo-Schaltplan.\n%2")
                           .arg(fileName, faultText(result.Fault));
    }
    return result;
}

PlanWriteResult WritePlanFile(const PlanV3& plan, const QString& fileName)
{
    PlanWriteResult result;
    const QString cannot = QStringLiteral("Die Datei %1 kann nicht gespeichert werden.\n").arg(fileName);
    if (!fitsCount(plan.Parts) || !fitsCount(plan.Texts) || !fitsCount(plan.Lines) || !fitsCount(plan.Punkte)) {
        result.Error = cannot + QStringLiteral("Der Schaltplan hat mehr als 32767 Elemente einer Art.");
        return result;
    }
    // Title block, version marker and four 2-byte counts.
    qsizetype size = TSchriftfeld::Size + 2 + 4 * 2;
    for (const PlanPart& part : plan.Parts) {
        const TBauteilRecordV3& r = part.Record;
        if (!SymbolFitsBitsBuffer(r.SymbolWidth, r.SymbolHeight)) {
            result.Error = cannot
                + QStringLiteral("Das Symbol des Bauteils %1 ist größer als 10.000 Byte.").arg(r.DesignatorLabel.ShownString());
            return result;
        }
        size += TBauteilRecordV3::Size + 4 + SymbolBitsSize(r.SymbolWidth, r.SymbolHeight);
    }
    size += qsizetype(plan.Texts.size()) * TTextRecordV3::Size + qsizetype(plan.Lines.size()) * TLineRecordV3::Size
        + qsizetype(plan.Punkte.size()) * TPunktRecordV3::Size;

    QByteArray& out = result.Bytes;
    out.reserve(size);
    out.append(plan.UserInfo.Encode());
    AppendInt16(out, PlanVersionMarker);
    appendCount(out, plan.Parts.size());
    for (const PlanPart& part : plan.Parts) {
        const TBauteilRecordV3& r = part.Record;
        const int needed = SymbolBitsSize(r.SymbolWidth, r.SymbolHeight);
        out.append(r.Encode());
        AppendInt16(out, static_cast<int16_t>(SymbolRowBytes(r.SymbolWidth)));
        AppendInt16(out, r.SymbolHeight);
        // left() returns at most needed bytes, so the fill length is never negative; 0xFF is eight
        // white pixels.
        const QByteArray bits = part.Bits.left(needed);
        out.append(bits);
        out.append(needed - bits.size(), '\xFF');
    }
    appendRecords(out, plan.Texts);
    appendRecords(out, plan.Lines);
    appendRecords(out, plan.Punkte);
    // Holds only if each Encode() returns exactly its record's Size bytes.
    Q_ASSERT(out.size() == size);
    return result;
}
