/*
 * Turns each record struct into its fixed number of bytes and back. Encode runs encodeRecord,
 * which passes a zero-filled Writer to the type's encodeFields; Decode runs decodeRecord, which
 * passes a Reader to decodeFields. The bytes carry no field tags, so both overloads of a type must
 * name the same fields in the same order and widths. The remaining functions handle the one-bit
 * symbol of a version 2.0 part: its limits, its pixels and its conversion to device bits.
 */
#include "elements/Records.h"

#include "platform/Win1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes fields in order into a record of its Size; what the fields leave
// is reserved and stays zero. Saving a large schematic encodes thousands of
// records, so bytes go straight into the buffer.
class Writer {
public:
    explicit Writer(int size) : m_out(size, '\0'), m_p(m_out.data()), m_end(m_p + size) {}

    void u8(uint8_t v)
    {
        Q_ASSERT(m_p < m_end);
        if (m_p < m_end)
            *m_p = static_cast<char>(v);
        ++m_p;
    }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void i16(int16_t v)
    {
        // Going through the unsigned type keeps the sign out of the shift: -2 becomes 0xFFFE and
        // is written as FE, then FF.
        const auto u = static_cast<uint16_t>(v);
        u8(static_cast<uint8_t>(u & 0xFF));
        u8(static_cast<uint8_t>(u >> 8));
    }
    void point(TPoint16 p)
    {
        i16(p.X);
        i16(p.Y);
    }
    void str(const QString& s, int capacity)
    {
        // The cut comes after the conversion, so capacity counts stored bytes. It must not exceed
        // 255, the most the length byte can hold; the title block's notes use exactly that.
        const QByteArray bytes = ToWin1252(s).left(capacity);
        u8(static_cast<uint8_t>(bytes.size()));
        this->bytes(bytes);
        zeros(capacity - bytes.size());
    }
    void bytes(const QByteArray& b)
    {
        Q_ASSERT(m_p + b.size() <= m_end);
        if (m_p + b.size() <= m_end)
            std::memcpy(m_p, b.constData(), size_t(b.size()));
        m_p += b.size();
    }
    // Moving on is enough, because the constructor has already filled the buffer with zeros.
    void zeros(qsizetype n) { m_p += n; }
    QByteArray done(int size)
    {
        Q_ASSERT(m_p <= m_end && m_out.size() == size);
        return m_out;
    }

private:
    // The order of these members matters: the constructor takes m_p from m_out and m_end from m_p,
    // and members are initialised in declaration order.
    QByteArray m_out;
    char* m_p;
    char* m_end;
};

// Takes fields in order; anything past the end of the bytes reads as zero.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_in(bytes) {}

    uint8_t u8()
    {
        const uint8_t v = m_pos < m_in.size() ? static_cast<uint8_t>(m_in[m_pos]) : 0;
        // The position advances even past the end, so every later field also reads as zero instead
        // of picking up a wrong byte.
        ++m_pos;
        return v;
    }
    bool boolean() { return u8() != 0; }
    int16_t i16()
    {
        const uint8_t lo = u8();
        const uint8_t hi = u8();
        return static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
    }
    TPoint16 point()
    {
        TPoint16 p;
        p.X = i16();
        p.Y = i16();
        return p;
    }
    QString str(int capacity)
    {
        // A length byte of 200 in a 30-byte field is read as 30. The position still moves by the
        // full capacity below, so the next field starts in its place whatever the length says.
        const int len = std::min<int>(u8(), capacity);
        const QString s = FromWin1252(view(len));
        m_pos += capacity;
        return s;
    }
    // The next n bytes, as far as they exist; the position moves by n.
    QByteArrayView sub(qsizetype n)
    {
        const QByteArrayView v = view(n);
        m_pos += n;
        return v;
    }
    void skip(qsizetype n) { m_pos += n; }

private:
    QByteArrayView view(qsizetype n) const
    {
        // sliced() needs a start and length inside the data, so a position at or past the end
        // gives an empty view, and a longer request is cut to what is left.
        if (m_pos >= m_in.size())
            return {};
        return m_in.sliced(m_pos, std::min(n, m_in.size() - m_pos));
    }

    QByteArrayView m_in;
    qsizetype m_pos = 0;
};

void encodeFields(Writer& w, const TPunktRecordV2& r)
{
    w.i16(r.x);
    w.i16(r.y);
    w.i16(r.Group);
}

void decodeFields(Reader& rd, TPunktRecordV2& r)
{
    r.x = rd.i16();
    r.y = rd.i16();
    r.Group = rd.i16();
}

void encodeFields(Writer& w, const TLineRecordV2& r)
{
    w.point(r.Origin);
    w.point(r.StartPoint);
    w.point(r.EndPoint);
    w.i16(r.Group);
}

void decodeFields(Reader& rd, TLineRecordV2& r)
{
    r.Origin = rd.point();
    r.StartPoint = rd.point();
    r.EndPoint = rd.point();
    r.Group = rd.i16();
}

void encodeFields(Writer& w, const TTextRecordV2& r)
{
    w.point(r.Origin);
    w.str(r.Text, RecordStringLength);
    w.str(r.ShownText, RecordStringLength);
    w.boolean(r.IsPartLabel);
    w.boolean(r.EditorMode);
    w.i16(r.Left);
    w.i16(r.Top);
    w.i16(r.Width);
    w.i16(r.Height);
    w.str(r.FontName, RecordStringLength);
    w.i16(r.FontSize);
    w.u8(r.FontStyle & 0x0F);
    w.i16(r.Group);
}

void decodeFields(Reader& rd, TTextRecordV2& r)
{
    r.Origin = rd.point();
    r.Text = rd.str(RecordStringLength);
    r.ShownText = rd.str(RecordStringLength);
    r.IsPartLabel = rd.boolean();
    r.EditorMode = rd.boolean();
    r.Left = rd.i16();
    r.Top = rd.i16();
    r.Width = rd.i16();
    r.Height = rd.i16();
    r.FontName = rd.str(RecordStringLength);
    r.FontSize = rd.i16();
    r.FontStyle = rd.u8() & 0x0F;
    r.Group = rd.i16();
}

void encodeFields(Writer& w, const TLineRecordV3& r)
{
    // The cast selects the 2.0 overload; without it this function would call itself. The base
    // fields take 14 bytes and style and width 2, which leaves 8 of the 24 reserved.
    encodeFields(w, static_cast<const TLineRecordV2&>(r));
    w.u8(r.LineStyle);
    w.u8(r.LineWidth);
}

void decodeFields(Reader& rd, TLineRecordV3& r)
{
    decodeFields(rd, static_cast<TLineRecordV2&>(r));
    r.LineStyle = rd.u8();
    if (r.LineStyle > TLineRecordV3::MaxLineStyle)
        r.LineStyle = 0;
    r.LineWidth = rd.u8();
}

void encodeFields(Writer& w, const TBauteilRecordV3& r)
{
    // The fields, with the four zero bytes and two labels of 112 bytes each, come to 286 bytes;
    // the last 13 of the 299 are reserved.
    w.point(r.Origin);
    w.i16(r.SymbolWidth);
    w.i16(r.SymbolHeight);
    w.boolean(r.IsLibraryItem);
    w.zeros(4);  // Bits: an address in memory, nothing in a file
    w.bytes(r.DesignatorLabel.Encode());
    w.bytes(r.ValueLabel.Encode());
    w.point(r.DesignatorOffset);
    w.point(r.ValueOffset);
    w.i16(r.Left);
    w.i16(r.Top);
    w.i16(r.Width);
    w.i16(r.Height);
    w.str(r.Description, RecordStringLength);
    w.i16(r.Group);
}

void decodeFields(Reader& rd, TBauteilRecordV3& r)
{
    r.Origin = rd.point();
    r.SymbolWidth = rd.i16();
    r.SymbolHeight = rd.i16();
    r.IsLibraryItem = rd.boolean();
    rd.skip(4);
    // sub() moves on by a whole label even when fewer bytes exist; the nested decoder then reads
    // the missing ones as zero.
    r.DesignatorLabel = TTextRecordV2::Decode(rd.sub(TTextRecordV2::Size));
    r.ValueLabel = TTextRecordV2::Decode(rd.sub(TTextRecordV2::Size));
    r.DesignatorOffset = rd.point();
    r.ValueOffset = rd.point();
    r.Left = rd.i16();
    r.Top = rd.i16();
    r.Width = rd.i16();
    r.Height = rd.i16();
    r.Description = rd.str(RecordStringLength);
    r.Group = rd.i16();
}

void encodeFields(Writer& w, const TSymbolBlockV2& r)
{
    w.i16(r.Width);
    w.i16(r.Height);
    w.bytes(QByteArray(reinterpret_cast<const char*>(r.Data.data()), TSymbolBlockV2::DataSize));
}

void decodeFields(Reader& rd, TSymbolBlockV2& r)
{
    r.Width = rd.i16();
    r.Height = rd.i16();
    for (uint8_t& b : r.Data)
        b = rd.u8();
}

void encodeFields(Writer& w, const TBauteilRecordV2& r)
{
    // These fields take 770 bytes, 492 of them the symbol block, so a single reserved byte ends
    // the record.
    w.point(r.Origin);
    w.bytes(r.Symbol.Encode());
    w.boolean(r.IsLibraryItem);
    w.bytes(r.DesignatorLabel.Encode());
    w.bytes(r.ValueLabel.Encode());
    w.point(r.DesignatorOffset);
    w.point(r.ValueOffset);
    w.i16(r.x);
    w.i16(r.y);
    w.i16(r.Width);
    w.i16(r.Height);
    w.str(r.Description, RecordStringLength);
    w.i16(r.Group);
}

void decodeFields(Reader& rd, TBauteilRecordV2& r)
{
    r.Origin = rd.point();
    r.Symbol = TSymbolBlockV2::Decode(rd.sub(TSymbolBlockV2::Size));
    r.IsLibraryItem = rd.boolean();
    r.DesignatorLabel = TTextRecordV2::Decode(rd.sub(TTextRecordV2::Size));
    r.ValueLabel = TTextRecordV2::Decode(rd.sub(TTextRecordV2::Size));
    r.DesignatorOffset = rd.point();
    r.ValueOffset = rd.point();
    r.x = rd.i16();
    r.y = rd.i16();
    r.Width = rd.i16();
    r.Height = rd.i16();
    r.Description = rd.str(RecordStringLength);
    r.Group = rd.i16();
}

void encodeFields(Writer& w, const TSchriftfeld& r)
{
    // Each string takes its capacity plus a length byte: 51 + 9 + 9 + 256 fills the 325 bytes
    // exactly.
    w.str(r.Author, TSchriftfeld::AuthorLength);
    w.str(r.CreatedOn, TSchriftfeld::DateLength);
    w.str(r.ChangedOn, TSchriftfeld::DateLength);
    w.str(r.Notes, TSchriftfeld::NotesLength);
}

void decodeFields(Reader& rd, TSchriftfeld& r)
{
    r.Author = rd.str(TSchriftfeld::AuthorLength);
    r.CreatedOn = rd.str(TSchriftfeld::DateLength);
    r.ChangedOn = rd.str(TSchriftfeld::DateLength);
    r.Notes = rd.str(TSchriftfeld::NotesLength);
}

// A version 3.0 record that extends its 2.0 form by reserved bytes finds
// the 2.0 fields' overload; the reserved tail comes from Writer::done.
template <typename R>
QByteArray encodeRecord(const R& r)
{
    // R::Size is the size of the record actually encoded, so a TPunktRecordV3 gets 16 bytes
    // although the 2.0 overload fills only 6.
    Writer w(R::Size);
    encodeFields(w, r);
    return w.done(R::Size);
}

template <typename R>
R decodeRecord(QByteArrayView bytes)
{
    Reader rd(bytes);
    R r;
    decodeFields(rd, r);
    return r;
}

}  // namespace

void AppendInt16(QByteArray& out, int16_t v)
{
    const auto u = static_cast<uint16_t>(v);
    out.append(static_cast<char>(u & 0xFF));
    out.append(static_cast<char>(u >> 8));
}

int16_t ReadInt16(const char* p)
{
    // The casts stop a signed char from spreading its sign into the other byte. The caller must
    // provide two readable bytes at p.
    const auto lo = static_cast<uint8_t>(p[0]);
    const auto hi = static_cast<uint8_t>(p[1]);
    return static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
}

// Defines both members for one record type. A 3.0 record needs its own pair, since the inherited
// one would use the 2.0 size and fields.
#define DRUMO_RECORD_CODEC(R) \
    QByteArray R::Encode() const { return encodeRecord(*this); } \
    R R::Decode(QByteArrayView bytes) { return decodeRecord<R>(bytes); }

DRUMO_RECORD_CODEC(TPunktRecordV2)
DRUMO_RECORD_CODEC(TPunktRecordV3)
DRUMO_RECORD_CODEC(TLineRecordV2)
DRUMO_RECORD_CODEC(TLineRecordV3)
DRUMO_RECORD_CODEC(TTextRecordV2)
DRUMO_RECORD_CODEC(TTextRecordV3)
DRUMO_RECORD_CODEC(TBauteilRecordV3)
DRUMO_RECORD_CODEC(TSymbolBlockV2)
DRUMO_RECORD_CODEC(TBauteilRecordV2)
DRUMO_RECORD_CODEC(TSchriftfeld)

#undef DRUMO_RECORD_CODEC

bool TBauteilRecordV2::OriginShiftFits() const
{
    // A zero origin means that no shift takes place, so there is nothing to check.
    if (Origin.X == 0 && Origin.Y == 0)
        return true;
    // A 64 x 61 symbol with origin (0, -1000) is shifted by (4, 1004) and grows to 68 x 1065. At
    // 10 bytes per row that is 10650 bytes, over the limit of 10000.
    return SymbolFitsBitsBuffer(ShiftedSymbolExtent(Symbol.Width, 4 - Origin.X),
                                ShiftedSymbolExtent(Symbol.Height, 4 - Origin.Y));
}

bool TSymbolBlockV2::IsValid() const
{
    return Width >= 0 && Width <= MaxWidth && Height >= 0 && Height <= MaxHeight;
}

int TSymbolBlockV2::Columns() const
{
    return Width > 0 ? (Width + 7) / 8 : 0;
}

bool TSymbolBlockV2::IsBlack(int x, int y) const
{
    // Decoded sizes are not checked, so the maxima apply here as well; a too large Width or Height
    // cannot lead outside Data.
    if (x < 0 || y < 0 || x >= std::min<int>(Width, MaxWidth) || y >= std::min<int>(Height, MaxHeight))
        return false;
    // Pixel (9, 3) is bit 1 of Data[1 * 61 + 3], that is Data[64].
    return (Data[size_t(x / 8 * MaxHeight + y)] >> (x % 8)) & 1;
}

void TSymbolBlockV2::SetBlack(int x, int y, bool black)
{
    // Only the storage limits count here, not Width and Height, so pixels may be set before the
    // size is. IsBlack reports them once the size covers them.
    if (x < 0 || y < 0 || x >= MaxWidth || y >= MaxHeight)
        return;
    uint8_t& b = Data[size_t(x / 8 * MaxHeight + y)];
    const auto bit = static_cast<uint8_t>(1u << (x % 8));
    b = black ? (b | bit) : (b & ~bit);
}

QByteArray TSymbolBlockV2::DeviceBits() const
{
    if (!IsValid())
        return {};
    const int row = SymbolRowBytes(Width);
    // Everything starts white, so only black pixels need work and the padding bits at the end of a
    // row stay 1.
    QByteArray bits(SymbolBitsSize(Width, Height), '\xFF');
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // The bit order flips: column 9 is bit 1 of its byte in Data, but 0x40 in the row's
            // second byte here.
            if (IsBlack(x, y))
                bits[y * row + x / 8] = static_cast<char>(bits[y * row + x / 8] & ~(0x80 >> (x % 8)));
        }
    }
    return bits;
}
