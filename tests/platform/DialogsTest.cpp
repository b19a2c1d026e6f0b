#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "support/TestEnv.h"

namespace {

TEST(FileDialogs, FilterStringsOfTheOriginal)
{
    EXPECT_EQ(ParseFilter("Drumo - Datei|*.DRU|Alle Dateien|*.*|Windows-Bitmap|*.BMP"),
              QStringList({"Drumo - Datei (*.DRU *.dru)", "Alle Dateien (*.*)", "Windows-Bitmap (*.BMP *.bmp)"}));
    EXPECT_EQ(ParseFilter("Text|*.LST;*.TXT"), QStringList({"Text (*.LST *.lst *.TXT *.txt)"}));
    EXPECT_TRUE(ParseFilter("").isEmpty());
}

TEST(FileDialogs, DefaultExtensionOnlyWhenTheNameHasNone)
{
    EXPECT_EQ(WithDefaultExt("/tmp/plan", "DRU"), "/tmp/plan.DRU");
    EXPECT_EQ(WithDefaultExt("/tmp/plan.bmp", "DRU"), "/tmp/plan.bmp");
    EXPECT_EQ(WithDefaultExt("/tmp/a.b/plan", "DRU"), "/tmp/a.b/plan.DRU");
    EXPECT_EQ(WithDefaultExt("", "DRU"), "");
}

TEST(FileDialogs, ScriptedAnswerTakesThePersonsPlace)
{
    SetModalAnswerer([](const ModalRequest& r) {
        EXPECT_EQ(r.kind, ModalRequest::SaveFile);
        return ModalAnswer{IDOK, "/tmp/neu"};
    });
    TSaveDialog d;
    d.DefaultExt = "DRU";
    EXPECT_TRUE(d.Execute(nullptr));
    EXPECT_EQ(d.FileName, "/tmp/neu.DRU");
    SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDCANCEL, {}}; });
    TOpenDialog o;
    o.FileName = "alt";
    EXPECT_FALSE(o.Execute(nullptr));
    EXPECT_EQ(o.FileName, "alt");
    SetModalAnswerer(nullptr);
}

// The real file dialog keeps its state (last folder, view) in Qt's own
// settings file: that lands in the settings folder, not the desktop's.
TEST(FileDialogs, TheDialogsStateStaysInTheSettingsFolder)
{
    const QString windir = testenv::freshDir("windir");
    setenv("DRUMO_WINDIR", windir.toLocal8Bit().constData(), 1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w))
                dlg->reject();
    });
    TOpenDialog o;
    o.InitialDir = windir;
    EXPECT_FALSE(o.Execute(nullptr));
    EXPECT_TRUE(QFile::exists(windir + "/QtProject.conf"));
    EXPECT_TRUE(QSettings(QSettings::UserScope, "QtProject").fileName().startsWith(windir));
    testenv::isolateSettings();
}

TEST(MessageBoxes, ScriptedAnswersAreLogged)
{
    SetModalAnswerer([](const ModalRequest& r) { return ModalAnswer{r.text.contains("?") ? IDNO : IDOK, {}}; });
    EXPECT_EQ(MessageBox(nullptr, "Speichern?", "Titel", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Fertig", "Titel", MB_OK), IDOK);
    ASSERT_EQ(ModalLog().size(), 2);
    EXPECT_EQ(ModalLog()[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    SetModalAnswerer(nullptr);
}

// The real box has German buttons and maps them to the original's results.
TEST(MessageBoxes, RealBoxShowsGermanButtons)
{
    QStringList seen;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                for (QAbstractButton* b : box->buttons())
                    seen << b->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "&Nein")
                        b->click();
            }
    });
    EXPECT_EQ(MessageBox(nullptr, "Soll?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    seen.sort();
    EXPECT_EQ(seen, QStringList({"&Ja", "&Nein", "Abbrechen"}));
}

TEST(ModalForms, AnswererMayFillTheForm)
{
    QDialog dlg;
    dlg.setObjectName("RasterDlg");
    SetModalAnswerer([](const ModalRequest& r) {
        EXPECT_EQ(r.kind, ModalRequest::Form);
        EXPECT_EQ(r.text, "RasterDlg");
        r.dialog->setProperty("filled", true);
        return ModalAnswer{mrOk, {}};
    });
    EXPECT_EQ(ShowModal(&dlg), mrOk);
    EXPECT_TRUE(dlg.property("filled").toBool());
    SetModalAnswerer(nullptr);
}

} // namespace
