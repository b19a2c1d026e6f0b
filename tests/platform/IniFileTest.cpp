/*
 * Checks TIniFile against real files, down to the exact bytes, and the directory functions beside
 * it. Tests lay out a file or start with none, work through a TIniFile, then read the file raw or
 * through a second object to tell what reached the disk from what is only held in memory. The
 * failure tests inject errors through a global file hook, which has to be cleared again before
 * other files are used.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/Dirs.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/TestEnv.h"

namespace {

// The bytes go out unchanged, line ends included. The file is closed on return, so a TIniFile
// opened on the path sees all of it.
QString writeFile(const QString& dir, const QByteArray& content)
{
    QString path = dir + "/TEST.INI";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Opened without text translation, so that comparisons see each CR LF as it is on disk.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(IniFile, BareNameLiesInTheWindowsDirectory)
{
    TIniFile ini("DRUMO.INI");
    EXPECT_EQ(ini.FileName(), WindowsDirectory() + "/DRUMO.INI");
    EXPECT_EQ(WindowsDirectory(), qEnvironmentVariable("DRUMO_WINDIR"));
}

TEST(IniFile, ReadsWithoutRegardToCaseAndGivesDefaults)
{
    QString path = writeFile(testenv::freshDir("ini"),
                             "; comment\r\n[optionen]\r\nRASTER=1\r\nKurzhilfe = 0\r\nname=Hallo Welt\r\nbad=1x\r\n"
                             "neg=-3\r\nhex=$1F\r\n\r\n[History]\r\nD1=C:\\PLAN.DRU\r\n");
    TIniFile ini(path);
    EXPECT_TRUE(ini.ReadBool("Optionen", "Raster", false));
    // The default is true, so false proves that the 0 was read in spite of the spaces around the
    // equals sign.
    EXPECT_FALSE(ini.ReadBool("OPTIONEN", "kurzhilfe", true));
    EXPECT_EQ(ini.ReadString("Optionen", "Name", "x"), "Hallo Welt");
    EXPECT_EQ(ini.ReadInteger("Optionen", "bad", 7), 7);   // not a number: default
    EXPECT_EQ(ini.ReadInteger("Optionen", "neg", 0), -3);
    // A dollar sign marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Optionen", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Optionen", "missing", 5), 5);
    // A key of the same name in another section does not count.
    EXPECT_TRUE(ini.ReadBool("Fehlt", "Raster", true));
    EXPECT_EQ(ini.ReadString("history", "d1", ""), "C:\\PLAN.DRU");
}

TEST(IniFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    QString path = testenv::freshDir("ini") + "/NEU.INI";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("History", "D1", ""), "");
    ini.WriteString("History", "D1", "a");
    ini.WriteBool("Optionen", "Raster", true);
    // The object is still alive here, so each write reaches the disk at once and not on
    // destruction. A blank line separates the sections, and true is stored as 1.
    EXPECT_EQ(readFile(path), "[History]\r\nD1=a\r\n\r\n[Optionen]\r\nRaster=1\r\n");
}

TEST(IniFile, WritesKeepOtherContentAndOrder)
{
    QString path = writeFile(testenv::freshDir("ini"),
                             "[Andere]\r\nx=1\r\n; bleibt\r\n[OPTIONEN]\r\nRaster=0\r\nFremd=ja\r\n\r\n[Ende]\r\ny=2\r\n");
    TIniFile ini(path);
    ini.WriteInteger("Optionen", "raster", 1);   // existing key keeps its spelling
    ini.WriteInteger("Optionen", "Kurzhilfe", 1); // new key joins its section
    // The new key goes after the last entry of its section, before the blank line. The section
    // keeps its spelling too, and comments and unknown keys stay.
    EXPECT_EQ(readFile(path), "[Andere]\r\nx=1\r\n; bleibt\r\n[OPTIONEN]\r\nRaster=1\r\nFremd=ja\r\nKurzhilfe=1\r\n\r\n"
                              "[Ende]\r\ny=2\r\n");
}

TEST(IniFile, StringsAreCutAt255AndUmlautsSurvive)
{
    QString path = testenv::freshDir("ini") + "/U.INI";
    TIniFile ini(path);
    ini.WriteString("History", "D1", QString("Ä").repeated(300));
    ini.WriteString("History", "D2", "Größe.DRU");
    // A second object has to take the values from the file, not from the memory of the first.
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("History", "D1", "").size(), 255);
    EXPECT_EQ(again.ReadString("History", "D2", ""), "Größe.DRU");
}

TEST(Dirs, ProgramDirIsCutAtTheLastSlash)
{
    EXPECT_EQ(ProgramDirOf("/usr/lib/drumo/DRUMO30"), "/usr/lib/drumo/");
    // Only the forward slash separates; backslashes and colons are ordinary characters here.
    EXPECT_EQ(ProgramDirOf("C:\\DRUMO\\x:y/DRUMO30"), "C:\\DRUMO\\x:y/");
    // Without a slash the directory is empty, not the current one.
    EXPECT_EQ(ProgramDirOf("DRUMO30"), "");
    EXPECT_TRUE(ProgramDirectory().endsWith('/'));
}

} // namespace

namespace {

TEST(IniFile, ValuesOutsideWindows1252ComeBackAsTheyWere)
{
    QString path = testenv::freshDir("ini") + "/H.INI";
    // Windows-1252 has no ł or ź, so this value is stored as UTF-8 behind the bytes EF BB BF.
    const QString polish = QString::fromUtf8("/home/a/plan-łódź.DRU");
    // These first three characters are EF BB BF in Windows-1252. Stored plainly, the value would
    // look like marked UTF-8 on reading, so it has to be marked itself.
    const QString marked = QString::fromUtf8("\u00EF\u00BB\u00BFkein Zeichen");
    // U+FEFF is EF BB BF in UTF-8, so the file holds those bytes twice and reading may strip only
    // the first three.
    const QString zeroWidth = QChar(0xFEFF) + QStringLiteral("/plan.DRU");
    {
        TIniFile ini(path);
        ini.WriteString("History", "D1", polish);
        ini.WriteString("History", "D2", "Größe.DRU");
        ini.WriteString("History", "D3", marked);
        ini.WriteString("History", "D4", zeroWidth);
    }
    // The literal is split after \xDF because the following e would otherwise be read as another
    // hex digit.
    EXPECT_EQ(readFile(path), "[History]\r\nD1=\xEF\xBB\xBF" + polish.toUtf8() + "\r\nD2=Gr\xF6\xDF" "e.DRU\r\nD3=\xEF\xBB\xBF" +
                                  marked.toUtf8() + "\r\nD4=\xEF\xBB\xBF" + zeroWidth.toUtf8() + "\r\n");
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("History", "D1", ""), polish);
    EXPECT_EQ(again.ReadString("History", "D2", ""), "Größe.DRU");
    EXPECT_EQ(again.ReadString("History", "D3", ""), marked);
    EXPECT_EQ(again.ReadString("History", "D4", ""), zeroWidth);
}

TEST(IniFile, AFailedWriteRaisesOnceAndKeepsTheValuesForTheSession)
{
    const QString dir = testenv::freshDir("ini");
    const QString path = dir + "/DRUMO.INI";
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteFailed());
    // The hook returns an errno value to make a step fail, or 0 to let it pass. Only writes to
    // this path fail.
    SetFileFaultHook([path](const FileStep& s) { return s.op == FileStep::Write && s.path == path ? EROFS : 0; });
    EXPECT_THROW(ini.WriteString("History", "D1", "a"), EInOutError);
    EXPECT_TRUE(ini.WriteFailed());
    EXPECT_NO_THROW(ini.WriteString("History", "D2", "b"));
    SetFileFaultHook(nullptr);
    EXPECT_EQ(ini.ReadString("History", "D1", ""), "a");
    EXPECT_EQ(ini.ReadString("History", "D2", ""), "b");
    // Not tried again once the disk takes files: the session was told that
    // its settings are not kept.
    ini.WriteString("History", "D3", "c");
    EXPECT_FALSE(QFile::exists(path));
}

// A settings file over the size limit, or one that cannot be read, is the
// user's file all the same: it is named with the reason, reads as the
// defaults, and no write of the session replaces it, whether it was so when
// it was opened or became so later.
TEST(IniFile, AFileThatCannotBeTakenIsToldAndNeverWrittenOver)
{
    QByteArray large = "[Optionen]\r\nRaster=1\r\n\r\n[Meine Notizen]\r\n";
    // Grows the file just past the limit; the running number keeps the keys distinct.
    for (int i = 0; large.size() <= MaxIniFileSize; ++i)
        large += "Notiz" + QByteArray::number(i) + "=Widerstand am Eingang nachmessen\r\n";
    const QByteArray small = "[Optionen]\r\nRaster=1\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool later;    // the file becomes so after it was opened
        int readError; // injected on reading, 0 for none
        const char* reason;
    };
    const Case cases[] = {
        {"too large", large, false, 0, "zu groß"},
        {"unreadable", small, false, EIO, "nicht gelesen"},
        {"too large later", large, true, 0, "zu groß"},
        {"unreadable later", small, true, EIO, "nicht gelesen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testenv::freshDir("ini") + "/DRUMO.INI";
        // Puts the case's bytes in place, then makes reading fail if the case asks for it. The
        // hook refers to the case, so it must be cleared while the table still exists.
        auto arrange = [&] {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
            f.close();
            if (c.readError)
                SetFileFaultHook([&c, path](const FileStep& s) {
                    return s.op == FileStep::Read && s.path == path ? c.readError : 0;
                });
        };
        if (!c.later)
            arrange();
        {
            TIniFile ini(path);
            if (c.later) {
                EXPECT_TRUE(ini.LoadError().isEmpty());
                // This first write succeeds and creates the file. Its content is then replaced
                // behind the object's back, so the next write must look at the file again to
                // notice.
                ini.WriteBool("Optionen", "Kurzhilfe", false);
                arrange();
                try {
                    ini.WriteBool("Optionen", "Druckbereich", true);
                    ADD_FAILURE() << "no error";
                } catch (const EInOutError& e) {
                    EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.reason))) << e.Message().toStdString();
                }
            } else {
                EXPECT_TRUE(ini.LoadError().contains(path)) << ini.LoadError().toStdString();
                EXPECT_TRUE(ini.LoadError().contains(QString::fromUtf8(c.reason))) << ini.LoadError().toStdString();
                // The file may say Raster=1, but the caller's default counts once the file was not
                // taken.
                EXPECT_FALSE(ini.ReadBool("Optionen", "Raster", false));
            }
            // A failed load counts as a failed write even before anything was written.
            EXPECT_TRUE(ini.WriteFailed());
            // The session goes on in memory, without another error.
            EXPECT_NO_THROW(ini.WriteBool("Optionen", "Raster", true));
            EXPECT_TRUE(ini.ReadBool("Optionen", "Raster", false));
        }
        // Cases without a read error install no hook and would otherwise run with the one left by
        // the case before.
        SetFileFaultHook(nullptr);
        // Compared after the object is gone, so a write on destruction would show as well. The
        // plain comparison keeps a failure from printing the large content.
        EXPECT_TRUE(readFile(path) == c.bytes);
    }
}

} // namespace
