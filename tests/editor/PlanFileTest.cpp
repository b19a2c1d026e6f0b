/*
 * Checks the plan file format byte by byte: the layout the writer produces, what the reader
 * accepts, tolerates or refuses, and that a written plan reads back equal. Most tests build a plan
 * from the fixtures, write it, sometimes change bytes at known offsets, and read it again. The
 * small helpers turn an unexpected refusal into a test failure with the error text, so the tests
 * can work on the plan directly. Version 2.0 files come from the fixtures' encoder, as the writer
 * is only given 3.0 plans here.
 */
#include "PlanFixtures.h"

#include <gtest/gtest.h>

using planfix::putInt16;

namespace {

// fromHex skips the spaces, so the bytes can be grouped in 16-bit words; these are stored low byte
// first, 0100 being 1.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

PlanV3 readV3(const QByteArray& bytes)
{
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("t.dru"));
    EXPECT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_FALSE(r.IsV2());
    // After a refusal or a 2.0 file an empty plan is returned, since std::get on the wrong
    // alternative would throw and hide the failure reported above.
    return r.Ok() && !r.IsV2() ? std::get<PlanV3>(r.Plan) : PlanV3();
}

QByteArray write(const PlanV3& plan)
{
    const PlanWriteResult w = WritePlanFile(plan, QStringLiteral("t.dru"));
    EXPECT_TRUE(w.Ok()) << w.Error.toStdString();
    return w.Bytes;
}

void expectSame(const PlanV3& a, const PlanV3& b)
{
    EXPECT_EQ(a.UserInfo, b.UserInfo);
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(a.Parts.size(), b.Parts.size());
    for (size_t i = 0; i < a.Parts.size(); ++i) {
        EXPECT_EQ(a.Parts[i].Record, b.Parts[i].Record) << "part " << i;
        EXPECT_EQ(a.Parts[i].Bits, b.Parts[i].Bits) << "part " << i;
    }
    EXPECT_EQ(a.Texts, b.Texts);
    EXPECT_EQ(a.Lines, b.Lines);
    EXPECT_EQ(a.Punkte, b.Punkte);
}

}  // namespace

TEST(PlanFile, EmptySchematicIs335Bytes)
{
    const QByteArray b = write(PlanV3());
    // 325 bytes of title block, the marker e2ff, which is -30, and four 16-bit counts, the parts'
    // first: 325 + 2 + 8 = 335.
    EXPECT_EQ(b, QByteArray(325, '\0') + hex("e2ff 0000 0000 0000 0000"));
    const PlanV3 back = readV3(b);
    EXPECT_TRUE(back.Parts.empty() && back.Texts.empty() && back.Lines.empty() && back.Punkte.empty());

    PlanV3 titled;
    titled.UserInfo.Author = QStringLiteral("Müller");
    EXPECT_EQ(write(titled).left(325), titled.UserInfo.Encode());
    EXPECT_EQ(readV3(write(titled)).UserInfo, titled.UserInfo);
}

TEST(PlanFile, PartEntryLayout)
{
    PlanV3 plan;
    plan.Parts.push_back(planfix::part(8, 8, 20, 12, 0, "R1", "R1"));
    const QByteArray b = write(plan);
    // The entry is a record of 299 bytes, B and R with 2 bytes each, and 4 x 12 = 48 bytes of
    // pixels: 351 in all.
    ASSERT_EQ(b.size(), 335 + 351);  // the empty schematic and one 351-byte entry
    EXPECT_EQ(b.mid(327, 2), hex("0100"));
    EXPECT_EQ(b.mid(329, 299), plan.Parts[0].Record.Encode());
    EXPECT_EQ(b.mid(628, 4), hex("0400 0c00")) << "B = 4, R = 12";
    EXPECT_EQ(b.mid(632, 48), plan.Parts[0].Bits);
    EXPECT_EQ(b.mid(680), hex("0000 0000 0000"));

    // B is the width in whole 16-bit words, in bytes.
    struct Case {
        int w, b;
    };
    // The widths lie on both sides of a word boundary: 16 pixels fit one word, 17 need two and so
    // 4 bytes. 261 pixels need 17 words, 34 bytes.
    for (const Case c : {Case{1, 2}, Case{16, 2}, Case{17, 4}, Case{32, 4}, Case{33, 6}, Case{261, 34}}) {
        PlanV3 one;
        one.Parts.push_back(planfix::part(0, 0, c.w, 5, 0, "X", "X"));
        const QByteArray f = write(one);
        EXPECT_EQ(f.mid(628, 4), QByteArray(1, char(c.b)) + QByteArray(1, '\0') + hex("0500")) << c.w;
        EXPECT_EQ(f.size(), 335 + 303 + c.b * 5) << c.w;
    }
}

TEST(PlanFile, WriterFillsOrCutsBitsToTheSymbol)
{
    PlanV3 plan;
    plan.Parts.push_back(planfix::part(0, 0, 17, 5, 0, "X", "X"));
    plan.Parts[0].Bits = hex("0102");
    PlanV3 back = readV3(write(plan));
    // 17 x 5 pixels take 4 x 5 = 20 bytes. Two were given, so 18 bytes of FF follow; of the 50
    // given below, the first 20 are kept.
    EXPECT_EQ(back.Parts[0].Bits, hex("0102") + QByteArray(18, '\xFF'));
    plan.Parts[0].Bits = QByteArray(50, '\x11');
    back = readV3(write(plan));
    EXPECT_EQ(back.Parts[0].Bits, QByteArray(20, '\x11'));
}

TEST(PlanFile, SaveAndReadBackKeepsEverything)
{
    const PlanV3 plan = planfix::sample();
    const QByteArray b = write(plan);
    const PlanV3 back = readV3(b);
    expectSame(back, plan);
    EXPECT_EQ(write(back), b);
    // The details the editor relies on, spelled out.
    EXPECT_EQ(back.Parts[0].Record.DesignatorLabel.ShownText, QStringLiteral("R7"));
    EXPECT_EQ(back.Parts[0].Record.Group, 1);
    EXPECT_EQ(back.Texts[2].Text, QStringLiteral("€ 5,–"));
    EXPECT_EQ(back.Texts[1].FontStyle, TTextRecordV2::fsItalic);
    EXPECT_EQ(back.Texts[0].FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(back.Lines[0].LineStyle, 3);
    EXPECT_EQ(back.Lines[0].LineWidth, 5);
    EXPECT_EQ(back.Punkte[1].y, 32760);
    EXPECT_EQ(back.UserInfo.Notes, QStringLiteral("Netzteil 5 V\r\nmit Überlastschutz"));
}

TEST(PlanFile, CoordinatesAtTheLimitsSurvive)
{
    PlanV3 plan;
    // Both ends of the signed 16-bit range, so a field read as unsigned or narrowed on the way
    // would show up.
    plan.Lines.push_back(planfix::line(-32768, 32767, 32767, -32768, 4, 255, -32768));
    plan.Punkte.push_back(planfix::dot(32767, -32768, 32767));
    PlanPart p = planfix::part(32767, -32768, 1, 1, -1, "R#", "R32767");
    p.Record.DesignatorOffset = {-32768, 32767};
    plan.Parts.push_back(p);
    expectSame(readV3(write(plan)), plan);
}

TEST(PlanFile, AnyNegativeMarkerIsVersion3)
{
    for (int marker : {-30, -1, -32768}) {
        QByteArray b = write(planfix::sample());
        // Only the sign at offset 325 tells the versions apart: a 2.0 file has its count of parts
        // there, which is 0 or more.
        putInt16(b, 325, marker);
        expectSame(readV3(b), planfix::sample());
    }
}

TEST(PlanFile, ReaderTakesOnlyTheBitsTheSymbolNeeds)
{
    // B x R may exceed what the symbol needs; the symbol takes its rows from
    // the front of those bytes.
    QByteArray b = planfix::onePartFile(20, 12, 8, 12, 96);
    b.replace(632, 2, hex("0011"));  // first bytes behind B and R
    const PlanV3 plan = readV3(b);
    ASSERT_EQ(plan.Parts.size(), 1u);
    EXPECT_EQ(plan.Parts[0].Bits.size(), 48);
    EXPECT_EQ(plan.Parts[0].Bits.left(2), hex("0011"));
}

TEST(PlanFile, OversizedLengthBytesReadToTheFieldsCapacity)
{
    QByteArray b = write(planfix::sample());
    // The first byte of the file is the length of the author field. A length beyond the field is
    // read as the field's capacity.
    b[0] = char(255);  // author: 50 characters
    // The first text record starts behind the 2-byte count; the length of its text is at byte 4 of
    // the record.
    const qsizetype firstText = planfix::sampleOffsets().TextCount + 2;
    b[firstText + 4] = char(40);  // text: 30 characters
    const PlanV3 plan = readV3(b);
    EXPECT_EQ(plan.UserInfo.Author.size(), 50);
    EXPECT_EQ(plan.Texts[0].Text.size(), 30);
    EXPECT_TRUE(plan.Texts[0].Text.startsWith(QStringLiteral("Eingang")));
    // The fields have fixed places, so a wrong length in one does not shift the next, which still
    // reads correctly.
    EXPECT_EQ(plan.Texts[0].ShownText, QStringLiteral("Eingang"));
}

TEST(PlanFile, LineStylesPastFourReadAsSolid)
{
    QByteArray b = write(planfix::sample());
    const qsizetype firstLine = planfix::sampleOffsets().LineCount + 2;
    // Byte 14 of the line record holds the style; 9 is above the highest style, 4, and reads as 0.
    b[firstLine + 14] = char(9);
    EXPECT_EQ(readV3(b).Lines[0].LineStyle, 0);
}

TEST(PlanFile, ReadsVersion2)
{
    const PlanV2 v2 = planfix::sampleV2();
    const PlanReadResult r = ReadPlanFile(planfix::encodeV2(v2), QStringLiteral("alt.dru"));
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    ASSERT_TRUE(r.IsV2());
    const PlanV2& back = std::get<PlanV2>(r.Plan);
    EXPECT_EQ(back.UserInfo, v2.UserInfo);
    EXPECT_EQ(back.Parts, v2.Parts);
    EXPECT_EQ(back.Texts, v2.Texts);
    EXPECT_EQ(back.Lines, v2.Lines);
    EXPECT_EQ(back.Punkte, v2.Punkte);
    EXPECT_EQ(back.Parts[0].Origin, (TPoint16{4, 4}));
    EXPECT_TRUE(back.Parts[0].Symbol.IsBlack(8, 8));
    EXPECT_EQ(back.Parts[1].Symbol.Width, 64);

    // Without parts the file has 0 at offset 325 and is still version 2.0.
    PlanV2 empty;
    empty.UserInfo.Notes = QStringLiteral("leer");
    const QByteArray e = planfix::encodeV2(empty);
    // Without a marker the empty file is 2 bytes shorter than in 3.0: 325 + 4 x 2 = 333.
    EXPECT_EQ(e.size(), 333);
    EXPECT_EQ(e.mid(325, 2), hex("0000"));
    const PlanReadResult er = ReadPlanFile(e, QStringLiteral("leer.dru"));
    ASSERT_TRUE(er.Ok());
    EXPECT_TRUE(er.IsV2());
    EXPECT_EQ(std::get<PlanV2>(er.Plan).UserInfo.Notes, QStringLiteral("leer"));
}

TEST(PlanFile, EveryCutShortOfTheEndIsRefused)
{
    for (const QByteArray& whole : {write(planfix::sample()), planfix::encodeV2(planfix::sampleV2())}) {
        // From the empty input up to one byte short of the end. The fault must be Truncated at all
        // of these lengths, not some other one caused by a half-read value.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const PlanReadResult r = ReadPlanFile(whole.left(n), QStringLiteral("kurz.dru"));
            ASSERT_EQ(r.Fault, PlanFault::Truncated) << "cut at " << n << " of " << whole.size();
        }
    }
}

TEST(PlanFile, DamagedFilesAreRefusedWithTheirReason)
{
    for (const planfix::Damaged& d : planfix::damagedFiles()) {
        SCOPED_TRACE(d.name);
        const PlanReadResult r = ReadPlanFile(d.bytes, QStringLiteral("/daten/plan.dru"));
        EXPECT_EQ(r.Fault, d.fault);
        EXPECT_TRUE(r.Error.startsWith(
            QStringLiteral("Die Datei /daten/plan.dru ist beschädigt oder kein Drumo-Schaltplan.\n")))
            << r.Error.toStdString();
        // The fixed first line has 69 characters with its line break, so anything above 70 has to
        // come from the reason.
        EXPECT_GT(r.Error.size(), 70) << "a reason follows";
        // Nothing of a refused file comes back.
        ASSERT_FALSE(r.IsV2());
        EXPECT_TRUE(std::get<PlanV3>(r.Plan).Parts.empty());
    }
}

TEST(PlanFile, WriterRefusesWhatNoReaderCouldTakeBack)
{
    // The part is named by the designator the user sees: a plain one has
    // no shown text of its own, a template shows its number.
    struct Named {
        const char* text;
        const char* shown;
        const char* named;
    } names[] = {{"R9", "", "R9"}, {"R#", "R7", "R7"}};
    PlanWriteResult w;
    for (const Named& n : names) {
        PlanV3 big;
        // 300 pixels need 19 words, so 38 bytes a row and 38 x 300 = 11,400 in all, above the
        // limit of 10,000.
        big.Parts.push_back(planfix::part(0, 0, 300, 300, 0, n.text, n.shown));  // 11,400 bytes
        w = WritePlanFile(big, QStringLiteral("gross.dru"));
        EXPECT_FALSE(w.Ok());
        EXPECT_TRUE(w.Bytes.isEmpty());
        EXPECT_EQ(w.Error, QStringLiteral("Die Datei gross.dru kann nicht gespeichert werden.\n"
                                          "Das Symbol des Bauteils %1 ist größer als 10.000 Byte.")
                               .arg(n.named));
    }

    PlanV3 negative;
    negative.Parts.push_back(planfix::part(0, 0, 4, 4, 0, "R1", "R1"));
    // Changed after the part is built, so its pixels still belong to a valid 4 x 4 symbol and only
    // the height is wrong.
    negative.Parts[0].Record.SymbolHeight = -4;
    EXPECT_FALSE(WritePlanFile(negative, QString()).Ok());

    PlanV3 many;
    // The counts are signed 16-bit numbers, so 32767 is the most that can be stored; 32768 would
    // read back as negative.
    many.Punkte.resize(32768);
    w = WritePlanFile(many, QStringLiteral("viel.dru"));
    EXPECT_FALSE(w.Ok());
    EXPECT_TRUE(w.Bytes.isEmpty());
    many.Punkte.resize(32767);
    EXPECT_EQ(readV3(write(many)).Punkte.size(), 32767u);

    // The largest symbol that fits the buffer goes through whole.
    PlanV3 largest;
    largest.Parts.push_back(planfix::part(0, 0, 320, 250, 0, "R1", "R1"));  // 40 x 250 = 10,000
    EXPECT_EQ(readV3(write(largest)).Parts[0].Bits.size(), 10000);
}
