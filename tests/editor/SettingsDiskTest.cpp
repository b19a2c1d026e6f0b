#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "support/TestEnv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The main window over a settings folder of the test's own, nothing asked
// of a person; every message box is kept.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        windir = testenv::freshDir("windir");
        setenv("DRUMO_WINDIR", windir.toLocal8Bit().constData(), 1);
        SetModalAnswerer([this](const ModalRequest& r) {
            if (r.kind == ModalRequest::MessageBox)
                boxes << r;
            if (r.kind == ModalRequest::SaveFile || r.kind == ModalRequest::OpenFile)
                return ModalAnswer{fileAnswer.isEmpty() ? IDCANCEL : IDOK, fileAnswer};
            return ModalAnswer{IDNO, {}};
        });
    }
    void TearDown() override
    {
        if (form)
            FreeForms(form.release());
        SetFileFaultHook(nullptr);
        SetModalAnswerer(nullptr);
        testenv::isolateSettings();
    }
    void start()
    {
        form.reset(CreateForms({}));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void quit() { FreeForms(form.release()); }

    QString windir;
    std::unique_ptr<TForm1> form;
    QList<ModalRequest> boxes;
    QString fileAnswer;
};

// DRUMO.INI cannot be written (a folder in its place, a folder that takes
// no files): the error is shown once at start-up, the window comes up, and
// at the end the user hears once more that the settings were not kept.
TEST_F(Settings, ASettingsFileThatCannotBeWrittenIsToldAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> arrange;
    };
    const Case cases[] = {
        {"DRUMO.INI is a folder", [](const QString& dir) { QDir(dir).mkdir("DRUMO.INI"); }},
        {"the folder takes no files",
         [](const QString& dir) {
             SetFileFaultHook([dir](const FileStep& s) { return s.path.startsWith(dir + "/") ? EROFS : 0; });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windir = testenv::freshDir("windir");
        setenv("DRUMO_WINDIR", windir.toLocal8Bit().constData(), 1);
        boxes.clear();
        c.arrange(windir);
        start();
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.contains("DRUMO.INI")) << boxes[0].text.toStdString();
        // A later change is not reported again.
        form->Statuszeile1Click();
        EXPECT_EQ(boxes.size(), 1);
        quit();
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[1].text.contains("nicht")) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.contains("verloren")) << boxes[1].text.toStdString();
        SetFileFaultHook(nullptr);
    }
}

// A DRUMO.INI the program cannot take (larger than a settings file can be,
// or unreadable) is named with its reason at start, the program runs on the
// defaults, and the file keeps every byte through the session and the exit.
TEST_F(Settings, ASettingsFileThatCannotBeReadIsToldAndKeptByteForByte)
{
    QByteArray large = "[Optionen]\r\nRaster=1\r\n\r\n[Meine Projekte]\r\n";
    for (int i = 0; large.size() < 5'700'000; ++i)
        large += "Projekt" + QByteArray::number(i) + "=/home/a/Schaltungen/Netzteil-" + QByteArray::number(i) + ".DRU\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        int readError;
        const char* reason;
    };
    const Case cases[] = {
        {"5.7 MB", large, 0, "zu groß"},
        {"unreadable", "[Optionen]\r\nRaster=1\r\n", EIO, "nicht gelesen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windir = testenv::freshDir("windir");
        setenv("DRUMO_WINDIR", windir.toLocal8Bit().constData(), 1);
        const QString ini = windir + "/DRUMO.INI";
        ASSERT_TRUE(WriteFileWhole(ini, c.bytes));
        if (c.readError)
            SetFileFaultHook([&c, ini](const FileStep& s) { return s.op == FileStep::Read && s.path == ini ? c.readError : 0; });
        boxes.clear();
        start();
        ASSERT_TRUE(form->isVisible());
        ASSERT_EQ(boxes.size(), 1);
        const QString told = boxes[0].text;
        EXPECT_TRUE(told.contains(ini)) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.reason))) << told.toStdString();
        EXPECT_TRUE(told.contains("Grundeinstellungen")) << told.toStdString();
        EXPECT_FALSE(form->SB_Raster->Down());
        form->Statuszeile1Click();
        form->Rastersichtbar1Click();
        EXPECT_EQ(boxes.size(), 1);
        quit();
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[1].text.contains("verloren")) << boxes[1].text.toStdString();
        SetFileFaultHook(nullptr);
        EXPECT_TRUE(readFile(ini) == c.bytes);
        EXPECT_EQ(QDir(windir).entryList(QDir::Files | QDir::Hidden), QStringList{"DRUMO.INI"});
    }
}

TEST_F(Settings, RecentFilesKeepNamesWindows1252CannotHold)
{
    const QString polish = testenv::freshDir("plans") + QString::fromUtf8("/plan-łódź.DRU");
    const QString german = QString::fromUtf8("/home/a/Größe.DRU");
    start();
    form->HistoryFiles[1] = polish;
    form->HistoryFiles[2] = german;
    form->UpdateHistoryMenu();
    quit();
    // What the code page holds keeps its bytes; the rest is UTF-8 behind
    // the byte order mark.
    const QByteArray ini = readFile(windir + "/DRUMO.INI");
    EXPECT_TRUE(ini.contains("D2=/home/a/Gr\xF6\xDF" "e.DRU\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("D1=\xEF\xBB\xBF" + polish.toUtf8() + "\r\n")) << ini.toStdString();
    start();
    EXPECT_EQ(form->HistoryFiles[1], polish);
    EXPECT_EQ(form->HistoryFiles[2], german);
}

// A save past a file-size limit or onto a full disk says that the disk is
// full and leaves the old file as it was.
TEST_F(Settings, ASaveOntoAFullDiskSaysSoAndKeepsTheOldFile)
{
    const QString plan = testenv::freshDir("plans") + "/plan.DRU";
    ASSERT_TRUE(WriteFileWhole(plan, "alt"));
    start();
    fileAnswer = plan;
    SetFileFaultHook([plan](const FileStep& s) { return s.op == FileStep::Write && s.path == plan ? EFBIG : 0; });
    EXPECT_FALSE(form->SavePlan(plan));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains("nicht genug Platz")) << boxes[0].text.toStdString();
    EXPECT_EQ(readFile(plan), "alt");
    EXPECT_EQ(QDir(QFileInfo(plan).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.DRU"});
}

// The schematic and the settings are saved as the file system says: a
// link is written through to its target, in another folder too, and stays
// a link; the file keeps its mode.
TEST_F(Settings, SchematicAndSettingsAreWrittenThroughLinksAndKeepTheirMode)
{
    const QString elsewhere = testenv::freshDir("elsewhere");
    const QString plans = testenv::freshDir("plans");
    ASSERT_TRUE(WriteFileWhole(elsewhere + "/echt.DRU", "alt"));
    ASSERT_TRUE(WriteFileWhole(elsewhere + "/DRUMO.INI", "[Eigenes]\r\nWert=1\r\n"));
    for (const char* name : {"/echt.DRU", "/DRUMO.INI"})
        ASSERT_EQ(::chmod(QFile::encodeName(elsewhere + name).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(elsewhere + "/echt.DRU", plans + "/plan.DRU"));
    ASSERT_TRUE(QFile::link(elsewhere + "/DRUMO.INI", windir + "/DRUMO.INI"));
    start();
    EXPECT_TRUE(form->SavePlan(plans + "/plan.DRU"));
    form->Statuszeile1Click();
    quit();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    for (const QString& link : {plans + "/plan.DRU", windir + "/DRUMO.INI"})
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
    // A schematic, its title block first.
    EXPECT_GT(readFile(elsewhere + "/echt.DRU").size(), 325);
    const QByteArray ini = readFile(elsewhere + "/DRUMO.INI");
    EXPECT_TRUE(ini.contains("Wert=1") && ini.contains("Statuszeile=0")) << ini.toStdString();
    EXPECT_EQ(modeOf(elsewhere + "/echt.DRU"), 0640u);
    EXPECT_EQ(modeOf(elsewhere + "/DRUMO.INI"), 0640u);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A schematic the user may not write is not replaced (the tests run as
// root: the save runs as "nobody", in a child that checks it and ends).
[[noreturn]] void saveReadOnlyAsUser(TForm1* form, const QList<ModalRequest>* boxes)
{
    QByteArray templ = "/tmp/drumo-plan-XXXXXX";
    if (!::mkdtemp(templ.data()))
        std::_Exit(2);
    const QString plan = QString::fromLocal8Bit(templ) + "/plan.DRU";
    if (!WriteFileWhole(plan, "alt") || ::chmod(QFile::encodeName(plan).constData(), 0444) != 0)
        std::_Exit(2);
    if (::geteuid() == 0 &&
        (::chown(templ.constData(), 65534, 65534) != 0 || ::chown(QFile::encodeName(plan).constData(), 65534, 65534) ||
         ::setgid(65534) != 0 || ::setuid(65534) != 0))
        std::_Exit(2);
    const bool saved = form->SavePlan(plan);
    const QString said = boxes->isEmpty() ? QString() : boxes->back().text;
    const bool right =
        !saved && readFile(plan) == "alt" &&
        said == QString::fromUtf8("Die Datei %1 konnte nicht geschrieben werden.\nDer Zugriff wurde verweigert.").arg(plan) &&
        QDir(QString::fromLocal8Bit(templ)).entryList(QDir::Files | QDir::Hidden) == QStringList{"plan.DRU"};
    fprintf(stderr, "%s\n", qPrintable(said));
    QDir(QString::fromLocal8Bit(templ)).removeRecursively();
    std::_Exit(right ? 0 : 3);
}

using SettingsDeathTest = Settings;

TEST_F(SettingsDeathTest, ASchematicTheUserMayNotWriteIsNotReplaced)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    start();
    EXPECT_EXIT(saveReadOnlyAsUser(form.get(), &boxes), testing::ExitedWithCode(0), "");
}

} // namespace
