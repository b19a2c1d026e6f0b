#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "editor/PlanFile.h"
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

// The schematic corpus is the elements' too: every file the reader takes
// builds elements that save as they were built.
TEST(FuzzCorpus, SchematicCorpusBuildsElements)
{
    for (const QFileInfo& f : corpus("corpus")) {
        QByteArray bytes;
        ASSERT_TRUE(ReadFileWhole(f.filePath(), 64 * 1024 * 1024, &bytes));
        EXPECT_TRUE(CheckPlanElements(bytes)) << f.fileName().toStdString();
    }
}

namespace {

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
    return {{"seed-edges.dru", WritePlanFile(plan, QString()).Bytes}};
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
