#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "editor/PlanFile.h"
#include "editor/PlanFixtures.h"
#include "fuzz/FuzzChecks.h"
#include "platform/SafeFile.h"

namespace {

QString fuzzDir()
{
    const QString dir = qEnvironmentVariable("DRUMO_FUZZ_DIR");
    return dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../fuzz" : dir;
}

QFileInfoList corpus(const char* name)
{
    return QDir(fuzzDir() + "/" + name).entryInfoList(QDir::Files, QDir::Name);
}

} // namespace

// Every saved input of every target, the fuzzers' findings among them, must
// pass the target's own check again: no fault, and its round trip holds.
TEST(FuzzCorpus, EveryTargetPassesOnItsCorpus)
{
    for (const FuzzTarget& t : FuzzTargets()) {
        const QFileInfoList files = corpus(t.corpus);
        EXPECT_GE(files.size(), 3) << t.name << " in " << fuzzDir().toStdString();
        for (const QFileInfo& f : files) {
            QByteArray bytes;
            ASSERT_TRUE(ReadFileWhole(f.filePath(), 64 * 1024 * 1024, &bytes)) << f.filePath().toStdString();
            EXPECT_TRUE(t.check(bytes)) << t.name << ": " << f.fileName().toStdString();
        }
    }
}

// The two schematic corpora are each other's too: every file passes the
// file's check and the elements' one.
TEST(FuzzCorpus, SchematicCorporaPassBothSchematicChecks)
{
    for (const char* dir : {"corpus", "corpus-elements"})
        for (const QFileInfo& f : corpus(dir)) {
            QByteArray bytes;
            ASSERT_TRUE(ReadFileWhole(f.filePath(), 64 * 1024 * 1024, &bytes));
            const std::string name = dir + ("/" + f.fileName().toStdString());
            EXPECT_TRUE(CheckPlanFile(bytes)) << "PlanFile: " << name;
            EXPECT_TRUE(CheckPlanElements(bytes)) << "PlanElements: " << name;
        }
}

namespace {

// A 2.0 schematic whose every field differs from a new element's: a part
// whose drawing moves to the new reference point and one whose stays, labels
// and texts with fonts and flags of their own, a line drawn from its right
// end, and groups everywhere.
PlanV2 v2Fields()
{
    PlanV2 plan;
    plan.UserInfo = {QStringLiteral("Jürgen"), QStringLiteral("01.02.93"), QStringLiteral("03.04.94"),
                     QStringLiteral("Verstärker")};
    for (const auto& [origin, group] : {std::pair{TPoint16{2, 3}, int16_t(3)}, std::pair{TPoint16{0, 0}, int16_t(-2)}}) {
        TBauteilRecordV2 r = planfix::partV2(origin.X, origin.Y, 100 * (group + 3), 60, 9 + group * 4, 12);
        r.Symbol.SetBlack(8, 0, true);
        r.IsLibraryItem = group > 0;
        r.DesignatorLabel.Text = QStringLiteral("R#");
        r.DesignatorLabel.ShownText = QStringLiteral("R3");
        r.DesignatorLabel.Origin = {1, 2};
        r.DesignatorLabel.FontName.clear();
        r.DesignatorLabel.FontSize = 9;
        r.DesignatorLabel.FontStyle = TTextRecordV2::fsBold | TTextRecordV2::fsUnderline;
        r.DesignatorLabel.EditorMode = true;
        r.DesignatorLabel.Group = 4;
        r.ValueLabel.FontName = QStringLiteral("Courier New");
        r.ValueLabel.IsPartLabel = false;
        r.DesignatorOffset = {11, -2};
        r.Width = int16_t(group * 5);
        r.Group = group;
        plan.Parts.push_back(r);
    }
    TTextRecordV2 t = planfix::label(QStringLiteral("Ä#"), QStringLiteral("Ä1"), 40, 400);
    t.Origin = {5, 6};
    t.FontStyle = TTextRecordV2::fsItalic | TTextRecordV2::fsStrikeOut;
    t.EditorMode = true;
    t.Group = 7;
    plan.Texts.push_back(t);
    TLineRecordV2 l;
    l.Origin = {7, 9};
    l.StartPoint = {40, 10};
    l.EndPoint = {0, 10};
    l.Group = 5;
    plan.Lines.push_back(l);
    TPunktRecordV2 d;
    d.x = -4;
    d.y = 32760;
    d.Group = 6;
    plan.Punkte.push_back(d);
    return plan;
}

// Elements at the edges of what their records hold: origins and places at
// both ends of 16 bits, huge and negative sizes and font sizes, every flag.
std::vector<std::pair<QString, QByteArray>> elementSeeds()
{
    PlanV3 plan;
    for (int16_t at : {int16_t(-32768), int16_t(32767), int16_t(32760)}) {
        TTextRecordV3 t;
        t.Origin = {at, at};
        t.Text = t.ShownText = QStringLiteral("Ä#");
        t.Left = t.Top = at;
        t.Width = t.Height = 32767;
        t.FontName = QStringLiteral("Arial");
        t.FontSize = at;
        t.FontStyle = 0xFF;
        t.Group = at;
        t.IsPartLabel = at > 0;
        t.EditorMode = true;
        plan.Texts.push_back(t);
        TLineRecordV3 l;
        l.Origin = {at, at};
        l.StartPoint = {at, int16_t(-at - 1)};
        l.EndPoint = {int16_t(-at - 1), at};
        l.LineStyle = 4;
        l.LineWidth = 255;
        l.Group = at;
        plan.Lines.push_back(l);
        TPunktRecordV3 p;
        p.x = p.y = at;
        p.Group = at;
        plan.Punkte.push_back(p);
        PlanPart part;
        part.Record.Origin = {at, at};
        part.Record.SymbolWidth = 16;
        part.Record.SymbolHeight = 2;
        part.Record.Left = part.Record.Top = at;
        part.Record.Width = part.Record.Height = -1;
        part.Record.DesignatorOffset = {at, at};
        part.Record.ValueOffset = {int16_t(-at - 1), at};
        part.Record.DesignatorLabel = t;
        part.Record.ValueLabel = t;
        part.Record.IsLibraryItem = true;
        part.Bits = QByteArray(4, '\x55');
        plan.Parts.push_back(part);
    }
    return {{"seed-edges.dru", WritePlanFile(plan, QString()).Bytes}, {"seed-v2-fields.dru", planfix::encodeV2(v2Fields())}};
}

} // namespace

// The seeds are made here; DRUMO_WRITE_CORPUS=<repo>/fuzz/corpus-elements
// test_fuzz writes them anew after a change.
TEST(FuzzCorpus, ElementSeedsMatchTheirFixtures)
{
    const QString target = qEnvironmentVariable("DRUMO_WRITE_CORPUS");
    for (const auto& [name, bytes] : elementSeeds()) {
        ASSERT_FALSE(bytes.isEmpty());
        if (!target.isEmpty()) {
            ASSERT_TRUE(WriteFileWhole(target + "/" + name, bytes));
            continue;
        }
        QByteArray stored;
        ASSERT_TRUE(ReadFileWhole(fuzzDir() + "/corpus-elements/" + name, 1 << 20, &stored)) << name.toStdString();
        EXPECT_EQ(stored, bytes) << name.toStdString();
        EXPECT_TRUE(CheckPlanElements(bytes));
    }
}
