/*
 * Checks the library's two text formats, its path scheme and its file changes without opening the
 * main window. The format tests encode and decode byte arrays in memory and compare them byte for
 * byte. The file tests run in a fresh folder: they put files there, queue steps on a TLibChange,
 * commit or drop it, then compare the folder with what is expected. A last test checks the drawing
 * of a new part pixel by pixel.
 */
#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

#include "library/LibraryFiles.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "support/TestEnv.h"
#include "tests/library/LibraryFixture.h"

namespace {

using libtest::lines;
using libtest::readFile;
using libtest::writeFile;

// The first line holds the number of groups, then come two lines per group, its name and its part
// count. Text is stored one byte per character, so ä must come out as the single byte E4.
TEST(LibIndex, TwoGroupsAreFiveLines)
{
    const QByteArray bytes = EncodeLibIndex({{"Widerstände", 3}, {"Leer", 0}});
    EXPECT_EQ(bytes, QByteArray("2\r\nWiderst\xE4nde\r\n3\r\nLeer\r\n0\r\n"));
    const LibIndexRead r = DecodeLibIndex(bytes);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Groups, (QList<LibIndexEntry>{{"Widerstände", 3}, {"Leer", 0}}));
}

TEST(LibIndex, NamesStayOneLineOfAtMost255Characters)
{
    // Encoding cuts the name to 255 characters. CR and LF inside a name each become a space, hence
    // the two spaces in "zwei  Zeilen"; a line break left in the name would shift the lines that
    // follow it.
    const QString longName(300, 'x');
    const LibIndexRead r = DecodeLibIndex(EncodeLibIndex({{longName, 1}, {"zwei\r\nZeilen", 0}}));
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Groups[0].Name, QString(255, 'x'));
    EXPECT_EQ(r.Groups[1].Name, "zwei  Zeilen");
    // A longer line in a file keeps its first 255.
    EXPECT_EQ(DecodeLibIndex(lines({"1", longName, "0"})).Groups[0].Name.size(), 255);
}

TEST(LibIndex, EmptyFilesAreAnEmptyLibraryAndBareLineFeedsAreRead)
{
    EXPECT_TRUE(DecodeLibIndex("").Ok());
    EXPECT_TRUE(DecodeLibIndex("\r\n \r\n").Groups.isEmpty());
    // A blank and a $ may stand before the digits, and the last line needs no line end.
    const LibIndexRead r = DecodeLibIndex("1\nA\n $2");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Groups, (QList<LibIndexEntry>{{"A", 2}}));
}

TEST(LibIndex, DamageKeepsTheWholeGroupsBeforeItAndSaysWhere)
{
    struct Case {
        QStringList file;
        int groups;
        const char* says;
    } cases[] = {
        {{"zwei"}, 0, "Zeile 1"},
        {{"2", "A", "1", "B", "x"}, 1, "Zeile 5"},
        {{"3", "A", "1", "B", "2"}, 2, "es fehlen 1 von 3"},
        {{"2", "A", "1", "B"}, 1, "endet nach Zeile 4"},
        {{"1", "A", "-1"}, 0, "unzulässige Anzahl -1"},
        {{"1", "A", "100000"}, 0, "unzulässige Anzahl 100000"},
        {{"-1"}, 0, "Zeile 1"},
        {{"1", "A", "3 "}, 0, "Zeile 3"},
        {{"32768", "A", "1"}, 0, "unzulässige Anzahl 32768 (höchstens 32767 Gruppen)"},
        {{"699000", "A", "1", "B", "0"}, 0, "unzulässige Anzahl 699000"},
        {{"1", "A", "10000"}, 0, "unzulässige Anzahl 10000 (höchstens 9999 Bauteile)"},
    };
    for (const Case& c : cases) {
        const LibIndexRead r = DecodeLibIndex(lines(c.file));
        EXPECT_FALSE(r.Ok()) << c.file.join('|').toStdString();
        EXPECT_EQ(r.Groups.size(), c.groups) << c.file.join('|').toStdString();
        EXPECT_TRUE(r.Error.contains(QString::fromUtf8(c.says))) << r.Error.toStdString();
    }
}

// The largest index the group selector can show reads whole; its count is
// all that is looked at of a larger one.
TEST(LibIndex, AsManyGroupsAsTheSelectorHoldsAndNoMore)
{
    QList<LibIndexEntry> most;
    for (int g = 0; g < MaxLibGroups; ++g)
        most << LibIndexEntry{QString("G%1").arg(g), g % 3};
    const LibIndexRead r = DecodeLibIndex(EncodeLibIndex(most));
    ASSERT_TRUE(r.Ok()) << r.Error.toStdString();
    EXPECT_EQ(r.Groups, most);
    QByteArray one = EncodeLibIndex(most);
    // Five digits replace five digits, so the rest of the bytes stay in place. With the group
    // appended below, the file is complete for its claimed count, and the limit alone can be the
    // reason for refusing it.
    one.replace(0, 5, "32768");
    one += "Noch eine\r\n0\r\n";
    EXPECT_FALSE(DecodeLibIndex(one).Ok());
    EXPECT_TRUE(DecodeLibIndex(one).Groups.isEmpty());
}

// The order is designator offset x and y, value offset x and y, designator, value, description.
// The default part shows that empty texts still take up their lines.
TEST(LibPartData, SevenLinesBothWays)
{
    LibPartData d;
    d.DesignatorOffset = {-8, 30};
    d.ValueOffset = {4, -100};
    d.Designator = "R#";
    d.Value = "4k7";
    d.Description = "Widerstand ½ W";
    const QByteArray bytes = EncodeLibPartData(d);
    EXPECT_EQ(bytes, QByteArray("-8\r\n30\r\n4\r\n-100\r\nR#\r\n4k7\r\nWiderstand \xBD W\r\n"));
    QString problem;
    EXPECT_EQ(DecodeLibPartData(bytes, &problem), d);
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(EncodeLibPartData(LibPartData{}), QByteArray("-12\r\n-20\r\n-12\r\n-12\r\n\r\n\r\n\r\n"));
}

TEST(LibPartData, ReadsWhatThereIsAndNamesTheRest)
{
    QString problem;
    // The integer is taken and the rest of its line skipped.
    LibPartData d = DecodeLibPartData(lines({" -4 Pixel", "+8", "x", "70000", "D", "V", QString(40, 'b')}), &problem);
    // " -4 Pixel" gives -4 and "+8" gives 8. Below, "x" is no number and 70000 does not fit a
    // 16-bit coordinate, so both value offsets keep their default of -12 while the later lines are
    // still read.
    EXPECT_EQ(d.DesignatorOffset, (TSmallPoint{-4, 8}));
    EXPECT_EQ(d.ValueOffset, (TSmallPoint{-12, -12}));
    EXPECT_EQ(d.Description, QString(30, 'b'));
    EXPECT_TRUE(problem.contains("Zeile 3")) << problem.toStdString();
    EXPECT_TRUE(problem.contains("Zeile 4")) << problem.toStdString();

    // With five of seven lines present, the four offsets and the designator are taken and the
    // remaining texts stay empty.
    d = DecodeLibPartData(lines({"1", "2", "3", "4", "R"}), &problem);
    EXPECT_EQ(d.Designator, "R");
    EXPECT_EQ(d.Value, "");
    EXPECT_EQ(d.ValueOffset, (TSmallPoint{3, 4}));
    EXPECT_TRUE(problem.contains("5 von 7")) << problem.toStdString();
    EXPECT_EQ(DecodeLibPartData("", &problem), LibPartData{});
}

// Indexes count from 0 in the calls and from 1 on disk: group 11, part 0 is LIB_12/1.BMP.
TEST(LibPaths, NumbersOnlyBelowTheProgramDirectory)
{
    EXPECT_EQ(LibIndexFile("/p/"), "/p/LIB.DAT");
    EXPECT_EQ(LibGroupDir("/p/", 0), "/p/LIB_1");
    EXPECT_EQ(PartSymbolFile("/p/", 11, 0), "/p/LIB_12/1.BMP");
    EXPECT_EQ(PartDataFile("/p/", 0, 9), "/p/LIB_1/10.DAT");
}

// The folder path ends in a slash so that names can be appended directly; dir.chopped(1) removes
// it for calls that get the folder itself. The listing leaves out hidden entries, so a test that
// cares about them must ask with QDir::Hidden.
class LibFileSteps : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::freshDir("steps") + "/"; }
    void touch(const QString& name, const QByteArray& content) { writeFile(dir + name, content); }
    QStringList files(const QString& sub = QString()) const
    {
        return QDir(dir + sub).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString dir;
};

TEST_F(LibFileSteps, DeletingAPartMovesTheLaterOnesDownBmpBeforeDat)
{
    for (int k = 1; k <= 4; ++k)
        touch(QString("%1.BMP").arg(k), QByteArray::number(k));
    for (int k : {1, 2, 4}) // part 3 has no data file
        touch(QString("%1.DAT").arg(k), "d" + QByteArray::number(k));
    touch("9.BMP", "fremd");
    // What was kept aside for a part follows it, and goes with it.
    touch("2.BMP.ALT", "a2");
    touch("3.BMP.ALT", "a3");
    touch("4.DAT.ALT2", "a4");
    {
        TLibChange change(dir);
        // Deletes part 2 of 4, counted from 1. Part 3 becomes 2 and part 4 becomes 3; since part 3
        // had no data file, no 2.DAT may remain. 9.BMP lies beyond the count and keeps its name.
        DeletePartFiles(change, dir.chopped(1), 2, 4);
        change.Commit();
    }
    EXPECT_EQ(files(), (QStringList{"1.BMP", "1.DAT", "2.BMP", "2.BMP.ALT", "3.BMP", "3.DAT", "3.DAT.ALT2", "9.BMP"}));
    EXPECT_EQ(readFile(dir + "2.BMP"), "3");
    EXPECT_EQ(readFile(dir + "2.BMP.ALT"), "a3");
    EXPECT_EQ(readFile(dir + "3.BMP"), "4");
    EXPECT_EQ(readFile(dir + "3.DAT"), "d4");
    EXPECT_EQ(readFile(dir + "3.DAT.ALT2"), "a4");
    // Nothing is left beside them, not even hidden.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 8);
}

TEST_F(LibFileSteps, FilesInTheWayOfANewPartAreKeptUnderAFreeName)
{
    touch("4.BMP", "alt");
    touch("4.BMP.ALT", "noch älter");
    touch("4.DAT", "daten");
    {
        TLibChange change(dir);
        // 4.BMP.ALT is already taken, so this file becomes 4.BMP.ALT2 and the older copy is not
        // overwritten; 4.DAT finds .ALT free.
        change.SetAside(dir + "4.BMP");
        change.SetAside(dir + "4.DAT");
        change.SetAside(dir + "5.BMP"); // nothing there: nothing happens
        change.Commit();
    }
    EXPECT_EQ(files(), (QStringList{"4.BMP.ALT", "4.BMP.ALT2", "4.DAT.ALT"}));
    EXPECT_EQ(readFile(dir + "4.BMP.ALT2"), "alt");
}

using libtest::snapshot;

TEST_F(LibFileSteps, AChangeThatIsNotCommittedLeavesEveryByteAsItWas)
{
    QDir().mkpath(dir + "LIB_1");
    QDir().mkpath(dir + "LIB_2");
    touch("LIB.DAT", "alt");
    touch("LIB_1/1.BMP", "b1");
    touch("LIB_1/2.BMP", "b2");
    touch("LIB_2/1.BMP", "c1");
    const auto before = snapshot(dir);
    {
        // Queues deleting, renaming, writing new and existing files, and making and removing
        // folders. The block ends without Commit, so the destructor has run before the last
        // comparison.
        TLibChange change(dir);
        DeletePartFiles(change, dir + "LIB_1", 1, 2);
        change.Write(dir + "LIB_1/5.DAT", "neu");
        change.Write(dir + "LIB.DAT", "neu");
        change.MakeDir(dir + "LIB_3");
        change.SetAside(dir + "LIB_2/1.BMP");
        change.RemoveTree(dir + "LIB_2");
        // Nothing happens before the change commits.
        EXPECT_EQ(snapshot(dir), before);
    }
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(LibFileSteps, AFailedStepUndoesTheEarlierOnesAndSaysSo)
{
    touch("1.BMP", "b1");
    touch("2.BMP", "b2");
    touch("LIB.DAT", "alt");
    const auto before = snapshot(dir);
    // Fails the write of LIB.DAT as if the disk were full; returning 0 lets the other steps go
    // ahead. That write is queued after the part files, so there is earlier work to undo.
    SetFileFaultHook([&](const FileStep& s) { return s.op == FileStep::Write && s.path.endsWith("LIB.DAT") ? ENOSPC : 0; });
    try {
        TLibChange change(dir);
        DeletePartFiles(change, dir.chopped(1), 1, 2);
        change.Write(dir + "LIB.DAT", "neu");
        change.Commit();
        // ADD_FAILURE lets the test run on, where FAIL would return at once and leave the fault
        // hook set for later tests.
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("nicht genug Platz")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("nicht verändert")) << e.Message().toStdString();
    }
    SetFileFaultHook(nullptr);
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(LibFileSteps, ForeignFilesAndPresentPartsOfAGroupFolder)
{
    EXPECT_TRUE(ForeignGroupFiles(dir + "fehlt", 3).isEmpty());
    EXPECT_EQ(LastPartFileNumber(dir + "fehlt", 3), 0);
    // What was kept aside belongs to its part; the program's own temporary
    // files belong to nobody.
    for (const char* name :
         {"1.BMP", "2.dat", "3.BMP", "03.BMP", "4.BMP", "3.BMP.ALT", "4.DAT.ALT2", "notiz.txt", ".drumo~1.BMP~Ab3dE1"})
        touch(name, "x");
    // For a group of three parts, 3.BMP.ALT belongs to part 3, but 4.DAT.ALT2 is foreign because
    // there is no part 4. 2.dat counts as a part file despite its case; 03.BMP does not, because
    // of the leading zero.
    EXPECT_EQ(ForeignGroupFiles(dir, 3), (QStringList{"03.BMP", "4.BMP", "4.DAT.ALT2", "notiz.txt"}));
    // The second argument is an upper limit: 4.BMP is ignored with a limit of 3 and found with
    // 9999.
    EXPECT_EQ(LastPartFileNumber(dir, 3), 3);
    EXPECT_EQ(LastPartFileNumber(dir, 9999), 4);
    EXPECT_EQ(LastPartFileNumber(dir, 2), 2);
}

TEST(LibSymbol, NewPartIsASquareOutlineFrom4To35)
{
    const TBitmap b = NewLibPartSymbol();
    ASSERT_EQ(b.Width(), 41);
    ASSERT_EQ(b.Height(), 41);
    EXPECT_TRUE(b.Monochrome());
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            // The outline is one pixel wide: (4, 20) is black, while (20, 20) inside it and (3,
            // 20) outside it are not.
            const bool inBox = x >= 4 && x <= 35 && y >= 4 && y <= 35;
            const bool edge = inBox && (x == 4 || x == 35 || y == 4 || y == 35);
            ASSERT_EQ(b.Pixel(x, y) == clBlack, edge) << x << "," << y;
        }
}

} // namespace
