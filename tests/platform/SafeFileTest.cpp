#include "platform/SafeFile.h"

#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

struct stat statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    (follow ? ::stat : ::lstat)(p.constData(), &st);
    return st;
}

// A folder the user "nobody" owns, so that a test run as root can try what
// a user who is not root meets.
QString folderOfNobody()
{
    QByteArray templ = "/tmp/drumo-user-XXXXXX";
    if (!::mkdtemp(templ.data()))
        return {};
    if (::geteuid() == 0 && ::chown(templ.constData(), 65534, 65534) != 0)
        return {};
    return QString::fromLocal8Bit(templ);
}

void giveToNobody(const QString& path)
{
    if (::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
        ADD_FAILURE() << "lchown " << path.toStdString();
}

QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class Target { ReadOnly, Mode0640, LinkBeside, LinkFromElsewhere };

// One save by a user who is not root (the tests run as root: the child
// becomes "nobody"), set up, made and checked in the child, which ends
// with 0 when all is as it should be, else with 3 and the reasons on stderr.
[[noreturn]] void saveAsUser(Target target)
{
    const QString dir = folderOfNobody();
    const QString plan = dir + "/plan.DRU";
    QString saved = plan;
    if (dir.isEmpty() || !WriteFileWhole(plan, "alt"))
        std::_Exit(2);
    giveToNobody(plan);
    QStringList files{"plan.DRU"};
    auto link = [&](const QString& name, const QString& to) {
        saved = dir + '/' + name;
        if (!QFile::link(to, saved))
            std::_Exit(2);
        giveToNobody(saved);
    };
    switch (target) {
    case Target::ReadOnly:
        ::chmod(QFile::encodeName(plan).constData(), 0444);
        break;
    case Target::Mode0640:
        ::chmod(QFile::encodeName(plan).constData(), 0640);
        break;
    case Target::LinkBeside:
        link("kurz.DRU", "plan.DRU");
        files << "kurz.DRU";
        break;
    case Target::LinkFromElsewhere:
        QDir(dir).mkdir("weit");
        giveToNobody(dir + "/weit");
        link("weit/plan.DRU", "../plan.DRU");
        files << "weit";
        break;
    }
    const ino_t inode = statOf(plan).st_ino;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        std::_Exit(2);

    QString error;
    const bool written = WriteFileWhole(saved, "neu", &error);
    QStringList wrong;
    auto expect = [&wrong](bool ok, const char* what) {
        if (!ok)
            wrong << what;
    };
    if (target == Target::ReadOnly) {
        expect(!written, "written");
        expect(error == QString::fromUtf8("Die Datei %1 konnte nicht geschrieben werden.\nDer Zugriff wurde verweigert.")
                            .arg(saved),
               "message");
        expect(contents(plan) == "alt", "bytes");
        expect(statOf(plan).st_ino == inode, "inode");
    } else {
        expect(written, "not written");
        expect(contents(plan) == "neu", "bytes");
    }
    if (target == Target::Mode0640)
        expect((statOf(plan).st_mode & 07777) == 0640, "mode");
    if (saved != plan)
        expect(QFileInfo(saved).isSymLink(), "no link");
    // Nothing left beside, not even hidden.
    files.sort();
    expect(entriesOf(dir) == files, "entries");
    expect(target != Target::LinkFromElsewhere || entriesOf(dir + "/weit") == QStringList{"plan.DRU"}, "entries");
    if (!wrong.isEmpty())
        fprintf(stderr, "%s: %s\n", qPrintable(wrong.join(", ")), qPrintable(error));
    QDir(dir).removeRecursively();
    std::_Exit(wrong.isEmpty() ? 0 : 3);
}

} // namespace

// What the file system says of the file a save replaces holds, for a user
// who is not root: a file they may not write is refused and keeps its
// bytes and inode; a link is written through and stays a link; the mode
// is kept.
TEST(SafeFileDeathTest, ASaveHonoursWhatTheFileSystemSaysOfTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (Target t : {Target::ReadOnly, Target::Mode0640, Target::LinkBeside, Target::LinkFromElsewhere}) {
        SCOPED_TRACE(int(t));
        EXPECT_EXIT(saveAsUser(t), testing::ExitedWithCode(0), "");
    }
}

// Root may give the new file the owner of the old one.
TEST(SafeFile, AFileReplacedByRootKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file away";
    const QString name = testenv::freshDir("owner") + "/plan.DRU";
    ASSERT_TRUE(WriteFileWhole(name, "alt"));
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0604), 0);
    ASSERT_TRUE(WriteFileWhole(name, "neu"));
    const struct stat st = statOf(name);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

namespace {

constexpr int kKilled = 77;

// The save, ended as a crash would before its file step n. The child of a
// death test runs the test anew up to here, in folders of its own: the
// parent names its file in the environment.
[[noreturn]] void saveKilledBefore(int n)
{
    const QString name = QString::fromLocal8Bit(qgetenv("DRUMO_KILLED_SAVE"));
    int steps = 0;
    SetFileFaultHook([&steps, n](const FileStep& s) {
        if (s.op != FileStep::Read && ++steps == n)
            std::_Exit(kKilled);
        return 0;
    });
    std::_Exit(WriteFileWhole(name, "neu und länger") ? 0 : 3);
}

} // namespace

// Killed at any step, a save leaves the old file or the new one; what the
// kill left beside it goes with the next save of that file, and only that.
TEST(SafeFileDeathTest, AKilledSaveLeavesTheOldFileOrTheNewAndTheNextSaveTidiesUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString dir = testenv::freshDir("killed");
    const QString name = dir + "/plan.DRU";
    const QString others = dir + "/.drumo~anderer.DRU~Ab12Cd";
    int total = 0;
    SetFileFaultHook([&total](const FileStep& s) { return s.op != FileStep::Read ? (++total, 0) : 0; });
    ASSERT_TRUE(WriteFileWhole(name, "alt"));
    SetFileFaultHook(nullptr);
    ASSERT_GE(total, 3);
    for (int n = 1; n <= total + 1; ++n) {
        SCOPED_TRACE(n);
        for (const QString& e : entriesOf(dir))
            QFile::remove(dir + '/' + e);
        ASSERT_TRUE(WriteFileWhole(name, "alt"));
        QFile other(others);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        qputenv("DRUMO_KILLED_SAVE", name.toLocal8Bit());
        EXPECT_EXIT(saveKilledBefore(n), testing::ExitedWithCode(n <= total ? kKilled : 0), "");
        const QByteArray now = contents(name);
        EXPECT_TRUE(now == "alt" || now == "neu und länger") << now.toStdString();
        ASSERT_TRUE(WriteFileWhole(name, "danach"));
        EXPECT_EQ(entriesOf(dir), (QStringList{others.mid(dir.size() + 1), "plan.DRU"}));
    }
}
