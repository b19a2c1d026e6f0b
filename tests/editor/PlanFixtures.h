/*
 * Builds sample schematics in memory and turns them into file bytes, both intact ones and ones
 * damaged in a known place. Small builders fill one record each, the two sample functions gather
 * them into a plan, and the damaged files are mostly encoded samples with single 16-bit fields
 * overwritten. The patch positions follow from the layout: a 325-byte title block, then in version
 * 3 a marker, the part count at 327 and the first part at 329. A version 2.0 file has no marker,
 * so its count stands at 325 and its first part at 327. Changing a record size moves these places.
 */
#pragma once

#include "editor/PlanFile.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

// Small schematics built from the records, shared by the file tests and the
// corpus of the fuzz target.
namespace planfix {

// Makes a text that belongs to a part. The coordinates are narrowed to int16_t without a check, so
// callers keep them within -32768 to 32767. The group stays 0 even when the part around the label
// has another.
inline TTextRecordV2 label(const QString& text, const QString& shown, int left, int top)
{
    TTextRecordV2 t;
    t.Origin = {0, 0};
    t.Text = text;
    t.ShownText = shown;
    t.IsPartLabel = true;
    t.Left = int16_t(left);
    t.Top = int16_t(top);
    t.Width = 20;
    t.Height = 14;
    t.FontName = QStringLiteral("ARIAL");
    t.FontSize = 8;
    t.Group = 0;
    return t;
}

// A part at (left, top) with a w x h symbol whose bits are a fixed pattern.
inline PlanPart part(int left, int top, int w, int h, int group, const QString& designator, const QString& shown)
{
    PlanPart p;
    TBauteilRecordV3& r = p.Record;
    r.SymbolWidth = int16_t(w);
    r.SymbolHeight = int16_t(h);
    // The labels stand 2 pixels right of the symbol, and the offsets state the same distance
    // relative to the part. For the part at (100, 200) with width 20, the labels stand at (122,
    // 200) and (122, 214) and the offsets are (22, 0) and (22, 14). Change both together, or the
    // record contradicts itself.
    r.DesignatorLabel = label(designator, shown, left + w + 2, top);
    r.ValueLabel = label(QStringLiteral("10k"), QStringLiteral("10k"), left + w + 2, top + 14);
    r.DesignatorOffset = {int16_t(w + 2), 0};
    r.ValueOffset = {int16_t(w + 2), 14};
    r.Left = int16_t(left);
    r.Top = int16_t(top);
    r.Width = int16_t(w);
    r.Height = int16_t(h);
    r.Description = QStringLiteral("Widerstand");
    r.Group = int16_t(group);
    // w and h must not be negative here, since they give the size of the buffer. Byte i becomes
    // 0xA5 ^ i, so the bits start A5, A4, A7: neighbours differ, and a shifted or dropped byte
    // shows up in a comparison.
    p.Bits.resize(SymbolBitsSize(w, h));
    for (qsizetype i = 0; i < p.Bits.size(); ++i)
        p.Bits[i] = char(0xA5 ^ i);
    return p;
}

inline TTextRecordV3 freeText(const QString& text, int left, int top, uint8_t style, int group)
{
    TTextRecordV3 t;
    t.Text = text;
    t.ShownText = text;
    t.Left = int16_t(left);
    t.Top = int16_t(top);
    t.Width = 40;
    t.Height = 16;
    t.FontName = QStringLiteral("Times New Roman");
    t.FontSize = 12;
    t.FontStyle = style;
    t.Group = int16_t(group);
    return t;
}

inline TLineRecordV3 line(int x1, int y1, int x2, int y2, uint8_t style, uint8_t width, int group)
{
    TLineRecordV3 l;
    // The origin grows with the line width: half of it, rounded down, plus one. A width of 5 gives
    // (3, 3), a width of 1 gives (1, 1).
    l.Origin = {int16_t(width / 2 + 1), int16_t(width / 2 + 1)};
    l.StartPoint = {int16_t(x1), int16_t(y1)};
    l.EndPoint = {int16_t(x2), int16_t(y2)};
    l.LineStyle = style;
    l.LineWidth = width;
    l.Group = int16_t(group);
    return l;
}

inline TPunktRecordV3 dot(int x, int y, int group)
{
    TPunktRecordV3 d;
    d.x = int16_t(x);
    d.y = int16_t(y);
    d.Group = int16_t(group);
    return d;
}

// Two parts, three free texts, two lines and two dots, with groups, styles,
// widths and fonts that differ from element to element.
inline PlanV3 sample()
{
    PlanV3 plan;
    plan.UserInfo.Author = QStringLiteral("Jürgen Müßig");
    plan.UserInfo.CreatedOn = QStringLiteral("01.02.95");
    plan.UserInfo.ChangedOn = QStringLiteral("03.04.96");
    plan.UserInfo.Notes = QStringLiteral("Netzteil 5 V\r\nmit Überlastschutz");
    // The stored R# differs from the shown R7, so mixing up the two fields is noticed. The second
    // symbol is 17 pixels wide, which is no whole number of bytes.
    plan.Parts.push_back(part(100, 200, 20, 12, 1, QStringLiteral("R#"), QStringLiteral("R7")));
    plan.Parts.push_back(part(300, 200, 17, 5, 0, QStringLiteral("C1"), QStringLiteral("C1")));
    plan.Texts.push_back(freeText(QStringLiteral("Eingang"), 40, 40, TTextRecordV2::fsBold, 0));
    plan.Texts.push_back(freeText(QStringLiteral("Ausgang"), 400, 40, TTextRecordV2::fsItalic, 1));
    // The euro sign and the dash exist in Windows-1252 but not in Latin-1, so this text tells the
    // two encodings apart.
    plan.Texts.push_back(freeText(QStringLiteral("€ 5,–"), 40, 400, 0, 2));
    plan.Lines.push_back(line(0, 0, 100, 0, 3, 5, 1));
    plan.Lines.push_back(line(0, 0, 0, 60, 0, 1, 0));
    plan.Punkte.push_back(dot(96, 196, 1));
    // A negative x and a y only 7 below the int16_t limit of 32767 cover the sign and the upper
    // end of the range.
    plan.Punkte.push_back(dot(-4, 32760, 0));
    return plan;
}

// Version 2.0 files are only read; tests build them here.
inline QByteArray encodeV2(const PlanV2& plan)
{
    // The lists follow in the fixed order parts, texts, lines, dots, each behind its own count. A
    // list of more than 32767 entries would not fit the 16-bit count.
    QByteArray out = plan.UserInfo.Encode();
    AppendInt16(out, int16_t(plan.Parts.size()));
    for (const auto& r : plan.Parts)
        out.append(r.Encode());
    AppendInt16(out, int16_t(plan.Texts.size()));
    for (const auto& r : plan.Texts)
        out.append(r.Encode());
    AppendInt16(out, int16_t(plan.Lines.size()));
    for (const auto& r : plan.Lines)
        out.append(r.Encode());
    AppendInt16(out, int16_t(plan.Punkte.size()));
    for (const auto& r : plan.Punkte)
        out.append(r.Encode());
    return out;
}

inline TBauteilRecordV2 partV2(int ox, int oy, int x, int y, int w, int h)
{
    TBauteilRecordV2 r;
    r.Origin = {int16_t(ox), int16_t(oy)};
    r.Symbol.Width = int16_t(w);
    r.Symbol.Height = int16_t(h);
    // The diagonal stops at the shorter side: a 9 x 12 symbol gets (0, 0) to (8, 8), so no pixel
    // outside the symbol is set.
    for (int i = 0; i < std::min(w, h); ++i)
        r.Symbol.SetBlack(i, i, true);
    r.DesignatorLabel = label(QStringLiteral("T1"), QStringLiteral("T1"), x + w, y);
    r.ValueLabel = label(QStringLiteral("BC547"), QStringLiteral("BC547"), x + w, y + 14);
    r.DesignatorOffset = {int16_t(w), 0};
    r.ValueOffset = {int16_t(w), 14};
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.Width = int16_t(w);
    r.Height = int16_t(h);
    r.Description = QStringLiteral("Transistor");
    r.Group = 3;
    return r;
}

inline PlanV2 sampleV2()
{
    PlanV2 plan;
    plan.UserInfo.Author = QStringLiteral("Alt");
    plan.Parts.push_back(partV2(4, 4, 100, 100, 9, 12));
    // 64 x 61 sits right at the limit: damagedFiles() sets a width of 65 and a height of 62, and
    // the reader must refuse both.
    plan.Parts.push_back(partV2(0, 0, 200, 100, 64, 61));
    TTextRecordV2 t;
    t.Text = t.ShownText = QStringLiteral("Alt");
    t.FontName = QStringLiteral("ARIAL");
    t.FontSize = 10;
    plan.Texts.push_back(t);
    TLineRecordV2 l;
    l.StartPoint = {0, 0};
    l.EndPoint = {40, 0};
    plan.Lines.push_back(l);
    TPunktRecordV2 d;
    d.x = 8;
    d.y = 12;
    plan.Punkte.push_back(d);
    return plan;
}

// Overwrites two bytes in place, low byte first; at and at + 1 must both lie inside the array.
// Negative values come out in two's complement, so -4 is stored as FC FF.
inline void putInt16(QByteArray& bytes, qsizetype at, int v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char((v >> 8) & 0xFF);
}

// Where the counts of sample() stand in its file.
struct SampleOffsets {
    static constexpr qsizetype PartCount = 327;
    static constexpr qsizetype FirstB = 329 + TBauteilRecordV3::Size;
    static constexpr qsizetype FirstR = FirstB + 2;
    // These three lie behind the symbol bits, whose length depends on the symbols, so they cannot
    // be constants like the ones above.
    qsizetype TextCount;
    qsizetype LineCount;
    qsizetype DotCount;
};

inline SampleOffsets sampleOffsets()
{
    const PlanV3 plan = sample();
    const qsizetype size = WritePlanFile(plan, QString()).Bytes.size();
    SampleOffsets o{};
    // Works back from the end of the file, where the dots stand: the size less two dot records and
    // the 2 bytes of their count. Each earlier count is found the same way from the one behind it,
    // which relies on text, line and dot records having a fixed size.
    o.DotCount = size - 2 - qsizetype(plan.Punkte.size()) * TPunktRecordV3::Size;
    o.LineCount = o.DotCount - 2 - qsizetype(plan.Lines.size()) * TLineRecordV3::Size;
    o.TextCount = o.LineCount - 2 - qsizetype(plan.Texts.size()) * TTextRecordV3::Size;
    return o;
}

// A file of one part whose entry states B and R and carries `stored` bytes.
inline QByteArray onePartFile(int w, int h, int b, int r, int stored)
{
    QByteArray out = TSchriftfeld().Encode();
    AppendInt16(out, PlanVersionMarker);
    AppendInt16(out, 1);
    // part() sizes its bits from w and h, so negative values are held at 0 here and the wanted
    // numbers are put into the finished record afterwards, at 4 and 6 bytes from its start. Only
    // the record is used; the bits that part() made are dropped.
    out.append(part(0, 0, std::max(w, 0), std::max(h, 0), 0, "R1", "R1").Record.Encode());
    putInt16(out, 329 + 4, w);
    putInt16(out, 329 + 6, h);
    AppendInt16(out, int16_t(b));
    AppendInt16(out, int16_t(r));
    // The byte count need not equal b * r. The case with 32767 for both claims over a billion
    // bytes and carries none, so it has to be refused on the numbers alone.
    out.append(QByteArray(std::max(stored, 0), '\xFF'));
    // Empty text, line and dot lists complete the file, so that the part is what the reader
    // stumbles over.
    for (int i = 0; i < 3; ++i)
        AppendInt16(out, 0);
    return out;
}

struct Damaged {
    const char* name;
    QByteArray bytes;
    PlanFault fault;
};

// Files the reader must refuse, each with the reason it must give; every
// cut short of the end is refused too (tested separately).
inline std::vector<Damaged> damagedFiles()
{
    const QByteArray good = WritePlanFile(sample(), QString()).Bytes;
    const SampleOffsets o = sampleOffsets();
    // Every call damages a fresh copy, so the damages do not add up and each fault belongs to one
    // field.
    auto patched = [&](qsizetype at, int v) {
        QByteArray b = good;
        putInt16(b, at, v);
        return b;
    };
    // Two negative numbers have a positive product, here 48, so a check of the product alone would
    // accept them.
    QByteArray negBR = patched(SampleOffsets::FirstB, -4);
    putInt16(negBR, SampleOffsets::FirstR, -12);
    QByteArray badBlock = encodeV2(sampleV2());
    putInt16(badBlock, 327 + 4, 65);
    QByteArray badBlockHeight = encodeV2(sampleV2());
    // One version 2.0 part record takes 771 bytes, so this reaches the second part and raises its
    // height from 61 to 62.
    putInt16(badBlockHeight, 327 + 771 + 6, 62);
    QByteArray negBlock = encodeV2(sampleV2());
    putInt16(negBlock, 327 + 4, -1);
    // An origin that would shift the symbol 32772 pixels: beyond any buffer.
    QByteArray farOrigin = encodeV2(sampleV2());
    putInt16(farOrigin, 327, -32768);
    putInt16(farOrigin, 327 + 2, -32768);
    QByteArray hugeV2 = encodeV2(sampleV2());
    putInt16(hugeV2, 325, 32767);
    // The expected faults depend on which rule is broken. 100 x 101 gives 10100 bytes and is too
    // large, while 50 x 200 gives 10000 and fails only because a 400 x 400 symbol has 160000
    // pixels and the bytes hold 80000 bits. The plain text is 387 bytes long, so it reaches past
    // the title block; a space and a k then stand where the count belongs and read as 27424, far
    // more parts than could follow.
    return {
        {"huge-part-count", patched(SampleOffsets::PartCount, 32767), PlanFault::Truncated},
        {"huge-text-count", patched(o.TextCount, 32767), PlanFault::Truncated},
        {"huge-line-count", patched(o.LineCount, 32767), PlanFault::Truncated},
        {"huge-dot-count", patched(o.DotCount, 32767), PlanFault::Truncated},
        {"count-one-too-many", patched(o.DotCount, 3), PlanFault::Truncated},
        {"negative-part-count", patched(SampleOffsets::PartCount, -1), PlanFault::BadCount},
        {"negative-text-count", patched(o.TextCount, -1), PlanFault::BadCount},
        {"negative-line-count", patched(o.LineCount, -32768), PlanFault::BadCount},
        {"negative-dot-count", patched(o.DotCount, -2), PlanFault::BadCount},
        {"negative-b-and-r", negBR, PlanFault::BadSymbolSize},
        {"negative-b", onePartFile(20, 12, -4, 12, 0), PlanFault::BadSymbolSize},
        {"negative-width", onePartFile(-20, 12, 4, 12, 48), PlanFault::BadSymbolSize},
        {"negative-height", onePartFile(20, -12, 4, 12, 48), PlanFault::BadSymbolSize},
        {"bits-fewer-than-symbol", onePartFile(20, 12, 2, 12, 24), PlanFault::BadSymbolSize},
        {"bits-over-buffer", onePartFile(20, 12, 100, 101, 10100), PlanFault::SymbolTooLarge},
        {"bits-huge-b-r", onePartFile(20, 12, 32767, 32767, 0), PlanFault::SymbolTooLarge},
        {"symbol-over-buffer", onePartFile(400, 400, 50, 200, 10000), PlanFault::BadSymbolSize},
        {"v2-symbol-too-wide", badBlock, PlanFault::BadSymbolBlock},
        {"v2-symbol-too-high", badBlockHeight, PlanFault::BadSymbolBlock},
        {"v2-symbol-negative", negBlock, PlanFault::BadSymbolBlock},
        {"v2-origin-far-outside", farOrigin, PlanFault::BadOrigin},
        {"v2-huge-part-count", hugeV2, PlanFault::Truncated},
        {"not-a-schematic", QByteArray("Dies ist eine Textdatei, kein Schaltplan.\r\n").repeated(9),
            PlanFault::Truncated},
    };
}

}  // namespace planfix
