/*
 * Checks the file, font and message dialogs and modal forms, mostly without a person or a window.
 * A test installs an answerer, a function that gets the request and returns the result, runs the
 * dialog and checks what comes back. The answerer stays in force until it is replaced, so these
 * tests end by setting it to null; otherwise the tests that open a real dialog would get a
 * scripted answer. Those queue a zero timer before the blocking call, and it works the dialog from
 * inside the dialog's own event loop.
 */
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/FontDialog.h"
#include "support/TestEnv.h"

namespace {

// The string is a row of name and pattern pairs split by bars. Each pattern is followed by its
// lower-case form, for file systems that tell case apart, but "*.*" has no other form and appears
// once.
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
    // The dot in the folder name a.b does not count as an extension.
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
    // The extension is added to a scripted name just as to a typed one.
    EXPECT_EQ(d.FileName, "/tmp/neu.DRU");
    SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDCANCEL, {}}; });
    TOpenDialog o;
    o.FileName = "alt";
    EXPECT_FALSE(o.Execute(nullptr));
    // Cancelling leaves the name that was there before.
    EXPECT_EQ(o.FileName, "alt");
    SetModalAnswerer(nullptr);
}

// The real file dialog keeps its state (last folder, view) in Qt's own
// settings file: that lands in the settings folder, not the desktop's.
TEST(FileDialogs, TheDialogsStateStaysInTheSettingsFolder)
{
    const QString windir = testenv::freshDir("windir");
    // Holds for the whole process, not just for this test, and replaces a value already set.
    setenv("DRUMO_WINDIR", windir.toLocal8Bit().constData(), 1);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w))
                dlg->reject();
    });
    TOpenDialog o;
    o.InitialDir = windir;
    // Qt writes QtProject.conf when its file dialog goes away, so the file can be checked once
    // Execute has returned.
    EXPECT_FALSE(o.Execute(nullptr));
    EXPECT_TRUE(QFile::exists(windir + "/QtProject.conf"));
    EXPECT_TRUE(QSettings(QSettings::UserScope, "QtProject").fileName().startsWith(windir));
    testenv::isolateSettings();
}

// Each attribute the user changes from what the dialog showed comes from
// the choice; everything else stays as handed, the face's name too.
TEST(FontDialogs, WhatTheUserLeavesStaysAsHanded)
{
    // Differs from the shown font in face, size, unit and weight, so a value wrongly taken from
    // the dialog is noticed. In the case "nothing" the result must still be ARIAL, 9 pixels and
    // bold.
    QFont handed("ARIAL");
    handed.setPixelSize(9);
    handed.setBold(true);
    QFont shown("Sans Serif"); // the dialog's stand-in for a face it does not list
    shown.setPointSize(7);
    // pick changes a copy of the shown font, as the user would; expect makes the matching change
    // to a copy of the handed one. Six attributes are compared per case, so a change that spills
    // over into another is caught.
    struct Case {
        const char* name;
        std::function<void(QFont&)> pick;
        std::function<void(QFont&)> expect;
    } cases[] = {
        {"nothing", [](QFont&) {}, [](QFont&) {}},
        {"face", [](QFont& f) { f.setFamily("Courier New"); }, [](QFont& f) { f.setFamily("Courier New"); }},
        {"size", [](QFont& f) { f.setPointSize(12); }, [](QFont& f) { f.setPixelSize(16); }},
        {"weight", [](QFont& f) { f.setWeight(QFont::Black); }, [](QFont& f) { f.setWeight(QFont::Black); }},
        {"slant", [](QFont& f) { f.setItalic(true); }, [](QFont& f) { f.setItalic(true); }},
        {"underline", [](QFont& f) { f.setUnderline(true); }, [](QFont& f) { f.setUnderline(true); }},
        {"strike-out", [](QFont& f) { f.setStrikeOut(true); }, [](QFont& f) { f.setStrikeOut(true); }},
    };
    for (const Case& c : cases) {
        QFont chosen = shown;
        c.pick(chosen);
        QFont want = handed;
        c.expect(want);
        const QFont got = FontPickedInDialog(handed, shown, chosen);
        EXPECT_EQ(got.family(), want.family()) << c.name;
        EXPECT_EQ(got.pixelSize(), want.pixelSize()) << c.name;
        EXPECT_EQ(got.weight(), want.weight()) << c.name;
        EXPECT_EQ(got.italic(), want.italic()) << c.name;
        EXPECT_EQ(got.underline(), want.underline()) << c.name;
        EXPECT_EQ(got.strikeOut(), want.strikeOut()) << c.name;
    }
    // A font handed in points comes back in points.
    QFont points("ARIAL", 10);
    QFont chosen = shown;
    chosen.setPointSize(14);
    EXPECT_EQ(FontPickedInDialog(points, shown, chosen).pointSize(), 14);
}

TEST(MessageBoxes, ScriptedAnswersAreLogged)
{
    SetModalAnswerer([](const ModalRequest& r) { return ModalAnswer{r.text.contains("?") ? IDNO : IDOK, {}}; });
    EXPECT_EQ(MessageBox(nullptr, "Speichern?", "Titel", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Fertig", "Titel", MB_OK), IDOK);
    // The log must hold nothing from earlier tests. A wrong size ends the test here, before the
    // first entry is read.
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
                // A second loop, so that all labels are collected before the click closes the box.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "&Nein")
                        b->click();
            }
    });
    EXPECT_EQ(MessageBox(nullptr, "Soll?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // The order of the buttons depends on the platform's style. Sorted, the labels with the
    // shortcut mark "&" come before "Abbrechen".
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
        // The request carries the dialog itself, not a copy, so what is set here can be read from
        // dlg afterwards. The form is known by its object name.
        r.dialog->setProperty("filled", true);
        return ModalAnswer{mrOk, {}};
    });
    EXPECT_EQ(ShowModal(&dlg), mrOk);
    EXPECT_TRUE(dlg.property("filled").toBool());
    SetModalAnswerer(nullptr);
}

} // namespace
