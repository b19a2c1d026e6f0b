#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace
