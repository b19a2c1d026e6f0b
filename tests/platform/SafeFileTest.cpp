/*
 * Checks that whole-file writes either replace the target completely or leave the directory as it
 * was, and that failures are told in German. Failures come from real obstacles, such as a missing
 * directory or a size limit, and from a hook that injects error codes. Directory listings include
 * hidden files, so a leftover temporary file would be noticed.
 */
#include "platform/SafeFile.h"

#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/resource.h>

#include "platform/Application.h"

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SafeFile, ReplacesTheTargetAndLeavesNothingBeside)
{
    const QString dir = testenv::freshDir("safefile");
    const QString name = dir + "/plan.dru";
    ASSERT_TRUE(WriteFileWhole(name, "alt"));
    ASSERT_TRUE(WriteFileWhole(name, "neu und länger"));
    EXPECT_EQ(contents(name), QByteArray("neu und länger"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.dru"});

    QByteArray read;
    QString error;
    ASSERT_TRUE(ReadFileWhole(name, 100, &read, &error));
    EXPECT_EQ(read, QByteArray("neu und länger"));
}

TEST(SafeFile, ReportsFailureInGermanAndChangesNothing)
{
    const QString dir = testenv::freshDir("safefail");
    QString error;
    EXPECT_FALSE(WriteFileWhole(dir + "/fehlt/plan.dru", "x", &error));
    EXPECT_TRUE(error.startsWith("Die Datei " + dir + "/fehlt/plan.dru konnte nicht geschrieben werden."));

    // A directory in the target's place is not replaced.
    ASSERT_TRUE(QDir(dir).mkdir("ordner"));
    EXPECT_FALSE(WriteFileWhole(dir + "/ordner", "x", &error));
    EXPECT_TRUE(QFileInfo(dir + "/ordner").isDir());
    // The listing holds files only, so "ordner" does not appear and an empty list means nothing
    // was left beside it.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(SafeFile, RefusesMissingAndOversizedFiles)
{
    const QString dir = testenv::freshDir("saferead");
    QByteArray data = "vorher";
    QString error;
    EXPECT_FALSE(ReadFileWhole(dir + "/fehlt.dru", 100, &data, &error));
    EXPECT_TRUE(error.contains("konnte nicht gelesen werden"));
    ASSERT_TRUE(WriteFileWhole(dir + "/gross.dru", QByteArray(101, 'x')));
    EXPECT_FALSE(ReadFileWhole(dir + "/gross.dru", 100, &data, &error));
    EXPECT_TRUE(error.contains("zu groß"));
    // Both refused reads must leave the caller's buffer untouched.
    EXPECT_EQ(data, QByteArray("vorher"));
    // The limit is inclusive: 101 bytes pass a limit of 101 but not one of 100.
    EXPECT_TRUE(ReadFileWhole(dir + "/gross.dru", 101, &data, &error));
    EXPECT_EQ(data.size(), 101);
}

// Under a file-size limit (ulimit -f) a large write must not end the
// program: it fails, and the user reads that the disk is full.
[[noreturn]] void writePastAFileSizeLimit(const QString& name)
{
    // Writing past the limit raises SIGXFSZ, which by default ends the process, so the platform
    // setup has to come before the write.
    InstallPlatform(qApp);
    const rlimit limit{8192, 8192};
    // Lowers the hard limit as well, which an ordinary process cannot raise again; hence the
    // separate process.
    setrlimit(RLIMIT_FSIZE, &limit);
    QString error;
    const bool written = WriteFileWhole(name, QByteArray(100000, 'x'), &error);
    const bool clean = QDir(QFileInfo(name).path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    // Exit code 0 needs all three: the write failed, the message names the full disk, and no
    // partial file remains. _Exit skips the exit handlers and static destructors.
    std::_Exit(!written && error.contains("nicht genug Platz") && clean ? 0 : 3);
}

TEST(SafeFileDeathTest, AFileSizeLimitFailsTheWriteAsAFullDisk)
{
    // This style starts the test program anew for the child instead of continuing in a forked
    // copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString name = testenv::freshDir("limit") + "/plan.dru";
    EXPECT_EXIT(writePastAFileSizeLimit(name), testing::ExitedWithCode(0), "");
}

TEST(SafeFile, EveryStepReportsInGermanWhereTheDiskFails)
{
    const QString dir = testenv::freshDir("steps");
    ASSERT_TRUE(WriteFileWhole(dir + "/a", "a"));
    struct Case {
        int error;
        const char* words;
    };
    for (const Case& c : {Case{ENOSPC, "nicht genug Platz"}, Case{EFBIG, "nicht genug Platz"},
                          Case{EACCES, "verweigert"}, Case{EIO, "Fehler"}}) {
        // The hook holds a reference to c, so it must be removed within the same pass of the loop.
        SetFileFaultHook([&](const FileStep&) { return c.error; });
        QString write, remove, rename, mkdir, read;
        QByteArray bytes;
        EXPECT_FALSE(WriteFileWhole(dir + "/a", "neu", &write));
        EXPECT_FALSE(RemoveFile(dir + "/a", &remove));
        EXPECT_FALSE(RenameFile(dir + "/a", dir + "/b", &rename));
        EXPECT_FALSE(MakeDir(dir + "/d", &mkdir));
        EXPECT_FALSE(ReadFileWhole(dir + "/a", 100, &bytes, &read));
        SetFileFaultHook(nullptr);
        for (const QString& e : {write, remove, rename, mkdir})
            EXPECT_TRUE(e.contains(QString::fromUtf8(c.words)) && e.contains(dir)) << e.toStdString();
        EXPECT_EQ(contents(dir + "/a"), "a");
        // Neither b nor d may exist: the rename and the new directory must have had no effect.
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a"});
    }
}
