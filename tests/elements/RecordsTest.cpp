/*
 * Pins down the byte layout of the file records: total sizes, field offsets, little-endian 16-bit
 * numbers and length-prefixed strings. Most tests fill a record, encode it, compare slices with
 * hand-written bytes and decode the result again. Others damage the bytes first, to fix how
 * decoding treats oversized lengths, unknown styles, filled reserved areas and input that ends
 * early. The last tests cover the arithmetic for symbol bits and for moving 2.0 symbols.
 */
#include "elements/Records.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* h)
{
    // fromHex skips characters that are not hex digits, so the spaces in the literals merely group
    // the fields.
    return QByteArray::fromHex(h);
}

// A string field as the file holds it: length byte, text, zeros.
QByteArray field(const QByteArray& text, int capacity)
{
    // The result has capacity + 1 bytes: "R#" with capacity 30 gives the byte 2, two letters and
    // 28 zeros. The text must not be longer than the capacity, as nothing is cut here.
    return char(text.size()) + text + QByteArray(capacity - text.size(), '\0');
}

TTextRecordV2 sampleText()
{
    TTextRecordV2 t;
    t.Origin = {-3, 4};
    t.Text = QStringLiteral("R#");
    t.ShownText = QStringLiteral("R12");
    t.IsPartLabel = true;
    t.EditorMode = false;
    t.Left = 300;
    t.Top = -2;
    t.Width = 21;
    t.Height = 14;
    t.FontName = QStringLiteral("Arial");
    t.FontSize = 8;
    t.FontStyle = TTextRecordV2::fsBold | TTextRecordV2::fsUnderline;
    // The two bytes differ, so a swapped byte order cannot go unnoticed: the file must hold 02 01.
    t.Group = 0x0102;
    return t;
}

}  // namespace

TEST(Records, EncodeToTheirSizes)
{
    EXPECT_EQ(TPunktRecordV2().Encode().size(), 6);
    EXPECT_EQ(TPunktRecordV3().Encode().size(), 16);
    EXPECT_EQ(TLineRecordV2().Encode().size(), 14);
    EXPECT_EQ(TLineRecordV3().Encode().size(), 24);
    // 4 origin, 2 x 31 strings, 2 flags, 8 bounds, 31 font name, 2 size, 1 style and 2 group make
    // 112; version 3 appends 12 reserved bytes.
    EXPECT_EQ(TTextRecordV2().Encode().size(), 112);
    EXPECT_EQ(TTextRecordV3().Encode().size(), 124);
    EXPECT_EQ(TSymbolBlockV2().Encode().size(), 492);
    // The 2.0 part embeds the whole 492-byte symbol block, while the version 3 part stores the
    // symbol's size and a four-byte address field. That makes the newer record the smaller one.
    EXPECT_EQ(TBauteilRecordV2().Encode().size(), 771);
    EXPECT_EQ(TBauteilRecordV3().Encode().size(), 299);
    EXPECT_EQ(TSchriftfeld().Encode().size(), 325);
    // Even strings longer than their fields keep the size.
    TTextRecordV2 t;
    t.Text = t.ShownText = t.FontName = QString(80, 'x');
    EXPECT_EQ(t.Encode().size(), 112);
}

TEST(Records, DotLayout)
{
    TPunktRecordV3 d;
    d.x = -2;
    d.y = 0x1234;
    d.Group = 7;
    const QByteArray b = d.Encode();
    // Negative numbers are two's complement, low byte first: -2 is fe ff.
    EXPECT_EQ(b, hex("feff 3412 0700 00000000000000000000"));
    // The 2.0 dot is the first six bytes of the version 3 dot, so cutting the bytes and converting
    // the record must agree.
    EXPECT_EQ(TPunktRecordV2(d).Encode(), b.left(6));
    // Reserved bytes may hold anything.
    QByteArray dirty = b;
    dirty.replace(6, 10, QByteArray(10, '\x5A'));
    EXPECT_EQ(TPunktRecordV3::Decode(dirty), d);
}

TEST(Records, LineLayoutAndStyleClamp)
{
    TLineRecordV3 l;
    l.Origin = {7, 9};
    l.StartPoint = {-32768, 32767};
    l.EndPoint = {256, 1};
    l.Group = -1;
    // 4 is the highest style that survives decoding.
    l.LineStyle = 4;
    l.LineWidth = 15;
    const QByteArray b = l.Encode();
    EXPECT_EQ(b, hex("0700 0900 0080 ff7f 0001 0100 ffff 04 0f 0000000000000000"));
    EXPECT_EQ(TLineRecordV3::Decode(b), l);
    EXPECT_EQ(TLineRecordV2::Decode(b.left(14)), TLineRecordV2(l));

    // A style past the five patterns reads as solid; the width is kept.
    for (int style : {5, 200, 255}) {
        QByteArray bad = b;
        bad[14] = char(style);
        const TLineRecordV3 r = TLineRecordV3::Decode(bad);
        EXPECT_EQ(r.LineStyle, 0) << style;
        EXPECT_EQ(r.LineWidth, 15);
    }
}

TEST(Records, TextLayout)
{
    const QByteArray b = sampleText().Encode();
    // Offsets from here on: origin 0, Text 4, ShownText 35, flags 66, bounds 68, font name 76,
    // font size 107, style 109, group 110.
    EXPECT_EQ(b.mid(0, 4), hex("fdff 0400"));
    EXPECT_EQ(b.mid(4, 31), field("R#", 30));
    EXPECT_EQ(b.mid(35, 31), field("R12", 30));
    EXPECT_EQ(b.mid(66, 2), hex("0100"));
    EXPECT_EQ(b.mid(68, 8), hex("2c01 feff 1500 0e00"));
    EXPECT_EQ(b.mid(76, 31), field("Arial", 30));
    EXPECT_EQ(b.mid(107, 2), hex("0800"));
    EXPECT_EQ(b.at(109), 5) << "bold + underline";
    EXPECT_EQ(b.mid(110, 2), hex("0201"));

    TTextRecordV3 v3;
    // Assigns just the 2.0 part of the version 3 record, which inherits those fields.
    static_cast<TTextRecordV2&>(v3) = sampleText();
    EXPECT_EQ(v3.Encode(), b + QByteArray(12, '\0'));
    QByteArray dirty = v3.Encode();
    dirty.replace(112, 12, QByteArray(12, '\xEE'));
    EXPECT_EQ(TTextRecordV3::Decode(dirty), v3);
}

TEST(Records, TextStringsAreWindows1252AndCutToTheirField)
{
    TTextRecordV2 t;
    t.Text = QStringLiteral("Ä€ß");
    t.ShownText = QString(35, 'y');
    t.FontName = QStringLiteral("Sehr lange Schriftart mit Namen");  // 31 characters
    const QByteArray b = t.Encode();
    // One byte per character after the length 3; in UTF-8 the same three characters would take
    // seven bytes.
    EXPECT_EQ(b.mid(4, 4), hex("03 c4 80 df"));
    // Byte 35 is the length of ShownText. It must state the 30 characters written, not the 35
    // asked for.
    EXPECT_EQ(b.at(35), 30);
    EXPECT_EQ(TTextRecordV2::Decode(b).ShownText, QString(30, 'y'));
    EXPECT_EQ(TTextRecordV2::Decode(b).FontName, QStringLiteral("Sehr lange Schriftart mit Name"));
    EXPECT_EQ(TTextRecordV2::Decode(b).Text, QStringLiteral("Ä€ß"));

    // Length bytes say how much counts, up to the field's capacity, whatever
    // lies behind.
    struct Case {
        int lengthByte;
        int expected;
    };
    // 30 and 31 sit on either side of the capacity, and 255 is the largest length a byte can
    // claim.
    for (const Case c : {Case{5, 5}, Case{30, 30}, Case{31, 30}, Case{40, 30}, Case{255, 30}}) {
        QByteArray raw = sampleText().Encode();
        raw[4] = char(c.lengthByte);
        // Fills the field to its last byte, 34, so that a length of 5 has to hide real text and
        // not zeros.
        raw.replace(5, 30, QByteArray("abcdefghijklmnopqrstuvwxyz0123"));
        const TTextRecordV2 r = TTextRecordV2::Decode(raw);
        EXPECT_EQ(r.Text, QByteArray("abcdefghijklmnopqrstuvwxyz0123").left(c.expected)) << c.lengthByte;
        // The neighbouring field is untouched by an oversized length byte.
        EXPECT_EQ(r.ShownText, QStringLiteral("R12"));
    }
}

TEST(Records, TextFlagsAndStyleBits)
{
    QByteArray raw = sampleText().Encode();
    raw[66] = char(0x80);  // any non-zero value is True
    raw[67] = char(2);
    // 0xFA has its low four bits at 1010, which leaves italic (2) and strikeout (8); the upper
    // four are dropped.
    raw[109] = char(0xFA);  // only the four style bits count
    const TTextRecordV2 r = TTextRecordV2::Decode(raw);
    EXPECT_TRUE(r.IsPartLabel);
    EXPECT_TRUE(r.EditorMode);
    EXPECT_EQ(r.FontStyle, TTextRecordV2::fsItalic | TTextRecordV2::fsStrikeOut);
    const QByteArray again = r.Encode();
    // Writing normalises: the flags 0x80 and 2 come back as 1, and the style as 0x0A without the
    // stray bits.
    EXPECT_EQ(again.mid(66, 2), hex("0101"));
    EXPECT_EQ(again.at(109), 0x0A);

    // An empty font name stays empty: the text keeps its own font then.
    TTextRecordV2 noFont = sampleText();
    noFont.FontName.clear();
    EXPECT_EQ(noFont.Encode().at(76), 0);
    EXPECT_TRUE(TTextRecordV2::Decode(noFont.Encode()).FontName.isEmpty());
}

TEST(Records, PartV3Layout)
{
    TBauteilRecordV3 p;
    p.Origin = {1, 2};
    p.SymbolWidth = 20;
    p.SymbolHeight = 12;
    p.IsLibraryItem = true;
    p.DesignatorLabel = sampleText();
    p.ValueLabel = sampleText();
    p.ValueLabel.Text = p.ValueLabel.ShownText = QStringLiteral("4k7");
    p.DesignatorOffset = {24, -8};
    p.ValueOffset = {24, 16};
    p.Left = 100;
    p.Top = 200;
    p.Width = 20;
    p.Height = 12;
    p.Description = QStringLiteral("Widerstand");
    p.Group = 9;
    const QByteArray b = p.Encode();
    EXPECT_EQ(b.mid(0, 9), hex("0100 0200 1400 0c00 01"));
    // The address field is written as zeros.
    EXPECT_EQ(b.mid(9, 4), hex("00000000"));
    EXPECT_EQ(b.mid(13, 112), p.DesignatorLabel.Encode());
    EXPECT_EQ(b.mid(125, 112), p.ValueLabel.Encode());
    // Two offsets, the position and the size, as eight 16-bit numbers: 24 is 18 00 and -8 is f8
    // ff.
    EXPECT_EQ(b.mid(237, 16), hex("1800 f8ff 1800 1000 6400 c800 1400 0c00"));
    EXPECT_EQ(b.mid(253, 31), field("Widerstand", 30));
    EXPECT_EQ(b.mid(284, 2), hex("0900"));
    EXPECT_EQ(b.mid(286), QByteArray(13, '\0'));
    EXPECT_EQ(TBauteilRecordV3::Decode(b), p);

    // The address field and the reserved tail may hold anything in a file.
    QByteArray dirty = b;
    dirty.replace(9, 4, hex("deadbeef"));
    dirty.replace(286, 13, QByteArray(13, '\x77'));
    // Equality still holds, so nothing of the filler ends up in a compared field.
    EXPECT_EQ(TBauteilRecordV3::Decode(dirty), p);
}

TEST(Records, SymbolBlockV2Pixels)
{
    TSymbolBlockV2 s;
    s.Width = 9;
    s.Height = 3;
    EXPECT_EQ(s.Columns(), 2);
    s.SetBlack(8, 0, true);
    s.SetBlack(0, 2, true);
    const QByteArray b = s.Encode();
    EXPECT_EQ(b.mid(0, 4), hex("0900 0300"));
    // Data is stored in columns 8 pixels wide with 61 bytes each, whatever the height. Pixel (x,
    // y) is in byte 61 * (x / 8) + y, and the lowest bit is the leftmost pixel.
    EXPECT_EQ(b.at(4 + 61), 1) << "pixel (8, 0) is bit 0 of data byte 61";
    EXPECT_EQ(b.at(4 + 2), 1) << "pixel (0, 2) is bit 0 of data byte 2";
    EXPECT_EQ(TSymbolBlockV2::Decode(b), s);
    // As device bits: rows of one 16-bit word, MSB leftmost, 0 black.
    EXPECT_EQ(s.DeviceBits(), hex("ff7f ffff 7fff"));

    // Bits of pixels past the width are dropped.
    TSymbolBlockV2 narrow = s;
    narrow.Width = 8;
    // The bit is still set in the data, but column 8 now lies outside the width and must read as
    // white.
    EXPECT_FALSE(narrow.IsBlack(8, 0));
    EXPECT_EQ(narrow.DeviceBits(), hex("ffff ffff 7fff"));

    TSymbolBlockV2 full;
    full.Width = 64;
    full.Height = 61;
    EXPECT_EQ(full.Columns(), 8);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 64; ++x)
            full.SetBlack(x, y, true);
    // 8 columns of 61 bytes make 488, so the largest valid symbol leaves no byte unused.
    EXPECT_EQ(full.Encode().mid(4), QByteArray(488, '\xFF')) << "64 x 61 uses all 488 data bytes";
    EXPECT_EQ(full.DeviceBits(), QByteArray(8 * 61, '\0'));
}

TEST(Records, SymbolBlockV2Limits)
{
    struct Case {
        int w, h;
        bool valid;
    };
    // 64 x 61 is the limit, with one step beyond it in either direction. An empty symbol counts as
    // valid, a negative size does not.
    for (const Case c : {Case{64, 61, true}, Case{0, 0, true}, Case{65, 1, false}, Case{1, 62, false},
             Case{-1, 5, false}, Case{5, -1, false}, Case{32767, 32767, false}}) {
        TSymbolBlockV2 s;
        s.Width = int16_t(c.w);
        s.Height = int16_t(c.h);
        EXPECT_EQ(s.IsValid(), c.valid) << c.w << "x" << c.h;
        // Whatever the block claims, nothing is read outside the data.
        EXPECT_FALSE(s.IsBlack(c.w - 1, c.h - 1));
        // Empty device bits therefore mean either an invalid block or one without pixels; IsValid
        // tells them apart.
        EXPECT_EQ(s.DeviceBits().isEmpty(), !c.valid || c.w == 0 || c.h == 0);
    }
}

TEST(Records, PartV2Layout)
{
    TBauteilRecordV2 p;
    p.Origin = {4, 4};
    p.Symbol.Width = 9;
    p.Symbol.Height = 2;
    p.IsLibraryItem = true;
    p.DesignatorLabel = sampleText();
    p.ValueLabel = sampleText();
    p.ValueLabel.Text = QStringLiteral("BC547");
    p.DesignatorOffset = {10, 0};
    p.ValueOffset = {10, 14};
    p.x = 96;
    p.y = -96;
    p.Width = 9;
    p.Height = 2;
    p.Description = QStringLiteral("NPN");
    p.Group = 3;
    const QByteArray b = p.Encode();
    EXPECT_EQ(b.mid(0, 8), hex("0400 0400 0900 0200"));
    // The block starts at byte 4, so its width and height are the last four bytes of the slice
    // checked above.
    EXPECT_EQ(b.mid(4, 492), p.Symbol.Encode());
    EXPECT_EQ(b.at(496), 1);
    EXPECT_EQ(b.mid(497, 112), p.DesignatorLabel.Encode());
    EXPECT_EQ(b.mid(609, 112), p.ValueLabel.Encode());
    EXPECT_EQ(b.mid(721, 16), hex("0a00 0000 0a00 0e00 6000 a0ff 0900 0200"));
    EXPECT_EQ(b.mid(737, 31), field("NPN", 30));
    // Two bytes of group and one filler byte, which decoding must ignore.
    EXPECT_EQ(b.mid(768, 3), hex("0300 00"));
    QByteArray dirty = b;
    dirty[770] = char(0x99);
    EXPECT_EQ(TBauteilRecordV2::Decode(dirty), p);
}

TEST(Records, TitleBlockLayoutAndLimits)
{
    TSchriftfeld s;
    s.Author = QString(60, QChar(u'ä'));
    s.CreatedOn = QStringLiteral("01/02/95");
    // Nine characters for a field of eight: the trailing x has to go.
    s.ChangedOn = QStringLiteral("31/12/99x");
    // 255 is the most a length byte can state, so Notes fills its field exactly.
    s.Notes = QString(255, 'n');
    const QByteArray b = s.Encode();
    EXPECT_EQ(b.mid(0, 51), field(QByteArray(50, '\xE4'), 50));
    EXPECT_EQ(b.mid(51, 9), field("01/02/95", 8));
    EXPECT_EQ(b.mid(60, 9), field("31/12/99", 8));
    EXPECT_EQ(b.mid(69, 256), field(QByteArray(255, 'n'), 255));
    const TSchriftfeld r = TSchriftfeld::Decode(b);
    EXPECT_EQ(r.Author, QString(50, QChar(u'ä')));
    EXPECT_EQ(r.ChangedOn, QStringLiteral("31/12/99"));
    EXPECT_EQ(r.Notes, s.Notes);

    QByteArray raw = b;
    raw[0] = char(200);  // an author length past the field's 50
    // Taken at its word, a length of 9 would also read byte 60, the length byte of the next date.
    raw[51] = char(9);   // a date length past the field's 8
    EXPECT_EQ(TSchriftfeld::Decode(raw).Author, QString(50, QChar(u'ä')));
    EXPECT_EQ(TSchriftfeld::Decode(raw).CreatedOn, QStringLiteral("01/02/95"));
}

TEST(Records, ShortInputReadsAsZeros)
{
    const QByteArray b = sampleText().Encode();
    // 37 bytes end right after the first letter of ShownText. Its length byte still says 3, yet
    // the absent characters must not appear in the string.
    const TTextRecordV2 r = TTextRecordV2::Decode(b.left(37));
    EXPECT_EQ(r.Origin, sampleText().Origin);
    EXPECT_EQ(r.Text, QStringLiteral("R#"));
    EXPECT_EQ(r.ShownText, QStringLiteral("R"));
    EXPECT_FALSE(r.IsPartLabel);
    EXPECT_EQ(r.Group, 0);
    // No input at all must equal a newly constructed record.
    EXPECT_EQ(TBauteilRecordV3::Decode(QByteArrayView()), TBauteilRecordV3());
}

// The 2.0 reader moves a symbol by (4, 4) minus its origin onto a canvas
// 3 pixels larger; only origins whose moved symbol the bits buffer holds
// can be read. A 9 x 12 symbol moved 3 down is 15 rows high: 666 bytes a
// row (5328 pixels) fit, 668 do not; moved 3 right it has 2 bytes a row,
// and 5000 rows fit.
TEST(Records, Version2OriginShiftMustFitTheBitsBuffer)
{
    struct Case {
        int ox, oy;
        bool fits;
    } cases[] = {
        {0, 0, true}, {4, 4, true}, {1, 1, true}, {9, 9, true}, {-5315, 1, true}, {-5316, 1, false},
        {1, -4984, true}, {1, -4985, false}, {-32768, -32768, false}, {-32768, 4, false},
    };
    for (const Case& c : cases) {
        TBauteilRecordV2 r;
        r.Symbol.Width = 9;
        r.Symbol.Height = 12;
        r.Origin = {int16_t(c.ox), int16_t(c.oy)};
        EXPECT_EQ(r.OriginShiftFits(), c.fits) << c.ox << "," << c.oy;
    }
    // The extent grows by the shift but by no less than 3, so a shift of -5 still gives 9 + 3 =
    // 12.
    EXPECT_EQ(ShiftedSymbolExtent(9, 3), 12);
    EXPECT_EQ(ShiftedSymbolExtent(9, 4), 13);
    EXPECT_EQ(ShiftedSymbolExtent(9, -5), 12);
}

TEST(Records, SymbolBitsSizes)
{
    struct Case {
        int w, h, row, size;
    };
    // Rows are padded to whole 16-bit words: 16 pixels take 2 bytes, 17 take 4, and 20 x 12 needs
    // 4 * 12 = 48. A width of zero or less gives a row of 0, while a height of 0 keeps the row
    // size and makes the total 0.
    for (const Case c : {Case{1, 1, 2, 2}, Case{16, 5, 2, 10}, Case{17, 5, 4, 20}, Case{20, 12, 4, 48},
             Case{41, 41, 6, 246}, Case{261, 261, 34, 8874}, Case{0, 10, 0, 0}, Case{10, 0, 2, 0},
             Case{-5, 10, 0, 0}}) {
        EXPECT_EQ(SymbolRowBytes(c.w), c.row) << c.w;
        EXPECT_EQ(SymbolBitsSize(c.w, c.h), c.size) << c.w << "x" << c.h;
    }
}
