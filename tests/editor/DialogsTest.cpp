#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "editor/Bt_dlg.h"
#include "editor/D_Raster.h"
#include "editor/Drumo.h"
#include "editor/InfoBox.h"
#include "editor/LineDlg.h"
#include "editor/Program.h"
#include "editor/Text_Dlg.h"
#include "library/Grp_Dlg.h"
#include "output/Info_dlg.h"
#include "output/SL_Dlg.h"
#include "output/SList.h"
#include "output/Vorschau.h"
#include "platform/Memo.h"
#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "support/XServer.h"
#include "support/Mouse.h"

namespace {

// Shows the dialog for real (no answerer) and runs `act` once it is up;
// a guard ends a dialog that the action failed to close.
int runModal(QDialog* dlg, std::function<void()> act)
{
    QTimer::singleShot(0, dlg, [dlg, act] {
        // The keys go where the active window has its focus.
        EXPECT_TRUE(QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }, 5000));
        act();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, dlg, [dlg] { dlg->done(-1); });
    guard.start(5000);
    return ShowModal(dlg);
}

void click(QWidget* w)
{
    mouse::click(w, w->rect().center());
}

// A fresh dialog of each kind by its form name.
std::unique_ptr<QDialog> makeDialog(const QString& name)
{
    // Only two names are compared; any other name yields the part dialog. The first test therefore
    // checks objectName against the name it asked for.
    if (name == "Line_Dlg")
        return std::make_unique<TLine_Dlg>();
    if (name == "TextDlg")
        return std::make_unique<TTextDlg>();
    return std::make_unique<TBauteilDlg>();
}

// One way to end one form, with the code ShowModal must return for it.
struct ResultCase {
    const char* form;
    const char* button; // a button to click, or "Escape" / "Close"
    int result;
};

TEST(PropertyDialogs, ButtonsEscapeAndCloseBoxGiveTheModalResults)
{
    const ResultCase cases[] = {
        {"Line_Dlg", "OKBtn", mrOk},        {"Line_Dlg", "CancelBtn", mrCancel}, {"Line_Dlg", "Escape", mrCancel},
        {"TextDlg", "OKBtn", mrOk},         {"TextDlg", "CancelBtn", mrCancel},  {"TextDlg", "Close", mrCancel},
        {"BauteilDlg", "OKBtn", mrOk},      {"BauteilDlg", "CancelBtn", mrCancel},
        {"BauteilDlg", "BitBtn1", mrEditor}, {"BauteilDlg", "Escape", mrCancel},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.button);
        // A new dialog for each row, so neither the result nor the focus of the previous row
        // carries over.
        auto dlg = makeDialog(c.form);
        EXPECT_EQ(dlg->objectName(), c.form);
        const QString what = c.button;
        // Capturing by reference is sound here because runModal does not return before the action
        // has run or the dialog is gone.
        const int result = runModal(dlg.get(), [&] {
            // Escape goes to the focused control, as from a keyboard, and has to travel up from
            // there to the dialog. The dialog itself is the target only when nothing has the
            // focus.
            if (what == "Escape")
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.get(), Qt::Key_Escape);
            else if (what == "Close")
                dlg->close();
            else
                click(dlg->findChild<QWidget*>(what));
        });
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(dlg->isVisible());
    }
}

TEST(PropertyDialogs, ScriptedAnswererSeesTheFormAndMayClickItsButtons)
{
    TBauteilDlg dlg;
    // The answerer presses the button in code and hands back the result that this left in the
    // dialog, so mrEditor travels from BitBtn1 through the answer to the caller of ShowModal.
    SetModalAnswerer([](const ModalRequest& r) {
        EXPECT_EQ(r.kind, ModalRequest::Form);
        r.dialog->findChild<TBitBtn*>("BitBtn1")->click();
        return ModalAnswer{r.dialog->result(), {}};
    });
    EXPECT_EQ(ShowModal(&dlg), mrEditor);
    // An ASSERT, since the next lines index the first entry.
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog()[0].text, "BauteilDlg");
    EXPECT_EQ(ModalLog()[0].caption, "Bauteil editieren");
    // With the answerer left in place, the following tests would not get a real window from
    // ShowModal.
    SetModalAnswerer(nullptr);
}

TEST(PropertyDialogs, FormsHaveTheirCaptionsSizesAndNamedControls)
{
    struct Form {
        const char* name;
        const char* caption;
        QSize size;
        QStringList controls;
    };
    const Form forms[] = {
        {"Line_Dlg", "Linien-Eigenschaften", {218, 170},
         {"GroupBox2", "BreiteBox", "GB_Stil", "S0", "S1", "S2", "S3", "S4", "Shape1", "Shape5", "OKBtn", "CancelBtn"}},
        {"TextDlg", "Text-Eigenschaften", {327, 142},
         {"Bevel1", "E_Text", "Bevel2", "Label1", "BitBtn1", "OKBtn", "CancelBtn"}},
        {"BauteilDlg", "Bauteil editieren", {271, 159},
         {"Bevel1", "Label4", "E_Bezeichnung", "Label2", "E_Wert", "Label3", "E_Kommentar", "BitBtn1", "OKBtn",
          "CancelBtn"}},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        auto dlg = makeDialog(f.name);
        EXPECT_EQ(dlg->windowTitle(), f.caption);
        // Equal minimum and maximum sizes pin the window to exactly this size.
        EXPECT_EQ(dlg->minimumSize(), f.size);
        EXPECT_EQ(dlg->maximumSize(), f.size); // not resizable
        // findChild searches by object name through all levels, so a control may sit inside a
        // group box.
        for (const QString& c : f.controls)
            EXPECT_NE(dlg->findChild<QWidget*>(c), nullptr) << c.toStdString();
        EXPECT_EQ(dlg->findChild<QPushButton*>("OKBtn")->text(), "&OK");
        EXPECT_EQ(dlg->findChild<QPushButton*>("CancelBtn")->text(), "&Abbruch");
    }
}

// Whether the whole window, caption and frame included, comes to the middle
// of the free screen once it is up; then it is moved away and closed.
::testing::AssertionResult centredWhenShown(QDialog* dlg)
{
    ::testing::AssertionResult centred = ::testing::AssertionFailure() << "the dialog never came up";
    runModal(dlg, [&] {
        // The window manager places the frame after mapping it.
        centred = testenv::atScreenCentre(dlg);
        dlg->move(dlg->pos() + QPoint(40, 30));
        dlg->reject();
    });
    return centred;
}

// Each time it opens, even when it was moved away in between.
TEST(PropertyDialogs, ShownAtTheScreenCentre)
{
    for (const char* name : {"Line_Dlg", "TextDlg", "BauteilDlg"}) {
        SCOPED_TRACE(name);
        auto dlg = makeDialog(name);
        for (int opening = 0; opening < 2; ++opening)
            EXPECT_TRUE(centredWhenShown(dlg.get())) << "opening " << opening + 1;
    }
}

// Every form of the program entry that the Parts place at the screen centre,
// opened over the main window as in the program.
TEST(ProgramForms, EachOpensAtTheScreenCentre)
{
    TForm1* form = CreateForms({});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QList<QDialog*> forms{BauteilDlg, TextDlg, NeueGruppeDlg, UserInfoDlg, StList,
                                SListDlg,   Preview, RasterDlg,     AboutBox,    Line_Dlg};
    for (QDialog* dlg : forms) {
        SCOPED_TRACE(dlg->objectName().toStdString());
        EXPECT_TRUE(centredWhenShown(dlg));
    }
    FreeForms(form);
}

// Item index i stands for width 2i + 1; widths whose index would lie
// outside the list select width 1 and never come back as 255.
TEST(LineDialog, WidthIndexRules)
{
    struct Case {
        int width;
        QString shown;
        int confirmed;
    };
    // Width 7 is entry 3, as 2 * 3 + 1 = 7. The even width 4 has no entry and comes out as 5,
    // entry 2. Width 15 is the last entry, 7; 16 would need an eighth and falls back to 1, as do
    // 0, 255 and -3.
    const Case cases[] = {{1, "1", 1},  {7, "7", 7},  {15, "15", 15}, {4, "5", 5},
                          {0, "1", 1},  {16, "1", 1}, {255, "1", 1},  {-3, "1", 1}};
    TLine_Dlg dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        dlg.SetLineWidth(c.width);
        EXPECT_EQ(dlg.BreiteBox->currentText(), c.shown);
        // The dialog is really confirmed before the width is read, so the value has survived
        // showing and closing.
        EXPECT_EQ(runModal(&dlg, [&] { click(dlg.OKBtn); }), mrOk);
        EXPECT_EQ(dlg.LineWidth(), c.confirmed);
    }
    // Index -1 is what a combo box reports when nothing is selected. The plain rule would give -1
    // for it, which is 255 in a byte, and 2 * 127 + 1 = 255 for the index below; both must yield
    // 1.
    EXPECT_EQ(TLine_Dlg::IndexToWidth(-1), 1);
    EXPECT_EQ(TLine_Dlg::IndexToWidth(127), 1);
    // Without free typing the user can reach only the eight entries, 1 to 15 in steps of two.
    EXPECT_FALSE(dlg.BreiteBox->isEditable());
    EXPECT_EQ(dlg.BreiteBox->count(), 8);
    EXPECT_EQ(dlg.BreiteBox->itemText(7), "15");
}

TEST(LineDialog, ExactlyOneStyleButtonAndTheUsersChoiceIsRead)
{
    TLine_Dlg dlg;
    // One dialog takes all values in turn, so each call must also release the button set before.
    // Styles 9 and -1 lie outside 0 to 4 and select style 0.
    for (int style : {3, 4, 0, 9, -1}) {
        SCOPED_TRACE(style);
        dlg.SetLineStyle(style);
        int checked = 0;
        for (int k = 0; k < 5; ++k)
            checked += dlg.StyleButton(k)->isChecked();
        EXPECT_EQ(checked, 1);
        EXPECT_EQ(dlg.LineStyle(), style >= 0 && style <= 4 ? style : 0);
    }
    // Each button's Tag property has to equal its style number, whatever the order in which the
    // buttons were created.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dlg.StyleButton(k)->property("Tag").toInt(), k);

    // The starting point differs from the expected end in both values: clicking S3 turns style 1
    // into 3, and one step down moves from entry 1, width 3, to entry 2, width 5.
    dlg.SetLineStyle(1);
    dlg.SetLineWidth(3);
    EXPECT_EQ(runModal(&dlg, [&] {
                  EXPECT_EQ(QApplication::focusWidget(), dlg.OKBtn);
                  click(dlg.S3);
                  dlg.BreiteBox->setFocus();
                  QTest::keyClick(dlg.BreiteBox, Qt::Key_Down);
                  click(dlg.OKBtn);
              }),
              mrOk);
    EXPECT_EQ(dlg.LineStyle(), 3);
    EXPECT_EQ(dlg.LineWidth(), 5);
    // Choosing S3 must have released the button that was set from code.
    EXPECT_FALSE(dlg.S1->isChecked());
}

// In every dialog a group of radio buttons is one stop for Tab, its chosen
// button, wherever the focus was in the group before; the arrow keys move
// through the group and choose as they move, as a click would.
TEST(RadioGroups, TabEntersAtTheChosenButtonAndTheArrowsChoose)
{
    TForm1* form = CreateForms({});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    struct Case {
        const char* name;
        QDialog* dlg;
        std::function<void()> before; // with the dialog up, before the keys
        QWidget* outside;             // where the focus starts
        QRadioButton* chosen;         // where Tab enters the group
        Qt::Key arrow;
        QRadioButton* next; // chosen by the arrow
    } cases[] = {
        {"grid, resolution chosen by the loader after a click in the group", RasterDlg,
         [] {
             click(RasterDlg->RB_1);
             RasterDlg->RB_4->setChecked(true);
             click(RasterDlg->RB_Leicht);
         },
         RasterDlg->RB_Leicht, RasterDlg->RB_4, Qt::Key_Down, RasterDlg->RB_8},
        {"grid, contrast", RasterDlg, [] { RasterDlg->RB_Stark->setChecked(true); }, RasterDlg->OKBtn,
         RasterDlg->RB_Stark, Qt::Key_Up, RasterDlg->RB_Leicht},
        {"grid, kind", RasterDlg, [] { RasterDlg->RB_Linien->setChecked(true); }, RasterDlg->CancelBtn,
         RasterDlg->RB_Linien, Qt::Key_Up, RasterDlg->RB_Punkte},
        {"line styles", Line_Dlg, [] { Line_Dlg->SetLineStyle(2); }, Line_Dlg->OKBtn, Line_Dlg->S2, Qt::Key_Down,
         Line_Dlg->S3},
        {"preview scale", Preview, [] { Preview->RB_Frei->setChecked(true); }, Preview->BitBtn1, Preview->RB_Frei,
         Qt::Key_Up, Preview->RB_Ganz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRadioButton* entered = nullptr;
        QRadioButton* afterArrow = nullptr;
        runModal(c.dlg, [&] {
            c.before();
            c.outside->setFocus(Qt::OtherFocusReason);

            // Tab on until the focus is in the group.
            for (int i = 0; i < 20 && QApplication::focusWidget() &&
                            QApplication::focusWidget()->parentWidget() != c.chosen->parentWidget();
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            entered = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            if (entered)
                QTest::keyClick(entered, c.arrow);
            afterArrow = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            c.dlg->done(mrCancel);
        });
        EXPECT_EQ(entered, c.chosen) << (entered ? entered->objectName().toStdString() : "no radio button");
        EXPECT_EQ(afterArrow, c.next) << (afterArrow ? afterArrow->objectName().toStdString() : "no radio button");
        EXPECT_TRUE(c.next->isChecked());
        EXPECT_FALSE(c.chosen->isChecked());
    }
    // The choice by arrow is a click: the preview's scale follows it.
    EXPECT_EQ(Preview->Prozent->singleStep(), 100);
    FreeForms(form);
}

// The samples are black dashes on silver, one per style.
TEST(LineDialog, StyleSamplesShowTheirDashes)
{
    TLine_Dlg dlg;
    // Turns the top pixel row of a sample into text, "#" for pure black and "." for any other
    // colour, over the first 24 pixels.
    auto ink = [&](const char* name) {
        QImage img = dlg.findChild<QWidget*>(name)->grab().toImage();
        QString s;
        for (int x = 0; x < 24; ++x)
            s += img.pixelColor(x, 0) == Qt::black ? '#' : '.';
        return s;
    };
    EXPECT_EQ(ink("Shape1"), "########################");
    EXPECT_EQ(ink("Shape2"), "##################......");
    EXPECT_EQ(ink("Shape3"), "###...###...###...###...");
    EXPECT_EQ(ink("Shape4"), "#########......###......");
    EXPECT_EQ(ink("Shape5"), "#########...###...###...");
    // The strings above cannot tell silver from another colour that is not black. Column 20 lies
    // in the gap of Shape2, which runs from 18 to 23, so its colour is checked here.
    EXPECT_EQ(dlg.Shape2->grab().toImage().pixelColor(20, 0), QColor(192, 192, 192));
}

TEST(TextDialog, EditTakesAtMostThirtyCharactersAndThePreviewFollows)
{
    TTextDlg dlg;
    // Before any text is entered the preview still holds its initial caption; it changes only with
    // the edit.
    EXPECT_EQ(dlg.Label1->text(), "Label1");
    runModal(&dlg, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dlg.E_Text);
        // Replacing three characters by three keeps the length at 31, one more than the edit
        // accepts, so the last "x" must be dropped.
        QTest::keyClicks(dlg.E_Text, QString(31, 'x').replace(0, 3, "R&D"));
        click(dlg.OKBtn);
    });
    const QString thirty = QString(30, 'x').replace(0, 3, "R&D");
    EXPECT_EQ(dlg.E_Text->text(), thirty);
    EXPECT_EQ(dlg.Label1->text(), thirty); // shown as typed, "&" included
    // Setting the text in code must update the preview too, so it has to follow the edit's text
    // and not the keystrokes.
    dlg.E_Text->setText("Von Code");
    EXPECT_EQ(dlg.Label1->text(), "Von Code");
}

TEST(TextDialog, DisabledEditKeepsTheFocusWhereItIs)
{
    TTextDlg dlg;
    dlg.E_Text->setEnabled(false);
    QWidget* focus = nullptr;
    runModal(&dlg, [&] {
        // Read while the dialog is up, because the focus is gone once it has closed.
        focus = QApplication::focusWidget();
        dlg.reject();
    });
    EXPECT_NE(focus, dlg.E_Text);
    EXPECT_TRUE(dlg.E_Text->text().isEmpty());
}

// Holds one text dialog for each font test. TearDown removes the answerer even when a test stops
// early; the scripted lambdas refer to locals of the test body, and one left behind would also
// answer for dialogs that the next test wants to show.
class TextDialogFont : public ::testing::Test {
protected:
    void TearDown() override { SetModalAnswerer(nullptr); }
    TTextDlg dlg;
};

TEST_F(TextDialogFont, ChosenColourIsForcedToBlack)
{
    QFont old = dlg.Label1->font();
    EXPECT_EQ(old.family(), "Arial");
    EXPECT_EQ(old.pixelSize(), 13);
    QFont seen;
    // Plays the user: notes the font it was offered, picks another font and red, then confirms.
    SetModalAnswerer([&](const ModalRequest& r) {
        EXPECT_EQ(r.kind, ModalRequest::Font);
        seen = r.fontDialog->Font;
        QFont f("Courier New");
        f.setPixelSize(20);
        f.setBold(true);
        f.setItalic(true);
        r.fontDialog->Font = f;
        r.fontDialog->Color = Qt::red;
        return ModalAnswer{IDOK, {}};
    });
    // Called directly, so the text dialog itself is never shown and the font request is the one
    // that reaches the answerer.
    dlg.BitBtn1Click();
    EXPECT_EQ(seen, old); // the dialog starts from the preview's font
    EXPECT_EQ(dlg.Label1->font().family(), "Courier New");
    EXPECT_EQ(dlg.Label1->font().pixelSize(), 20);
    EXPECT_TRUE(dlg.Label1->font().bold());
    EXPECT_TRUE(dlg.Label1->font().italic());
    EXPECT_EQ(dlg.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.FontDialog1.Color, QColor(Qt::black));
    // The preview really draws in black.
    dlg.E_Text->setText("MMMM");
    const QImage img = dlg.Label1->grab().toImage();
    int black = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            black += c == Qt::black;
            // Counts reddish pixels. A grey edge pixel such as (128, 128, 128) has no difference
            // and is ignored, while (255, 128, 128) exceeds green by 127 and would show that red
            // was used.
            other += c.red() > c.green() + 64;
        }
    EXPECT_GT(black, 20);
    EXPECT_EQ(other, 0);
}

TEST_F(TextDialogFont, CancelLeavesThePreviewAsItWas)
{
    const QFont old = dlg.Label1->font();
    // Changes font and colour before cancelling, so the test covers choices that were already made
    // and must be dropped.
    SetModalAnswerer([](const ModalRequest& r) {
        r.fontDialog->Font = QFont("Courier New", 30);
        r.fontDialog->Color = Qt::red;
        return ModalAnswer{IDCANCEL, {}};
    });
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.Label1->font(), old);
    // The dialog component has to go back as well as the preview, or the next opening would start
    // from the abandoned choice.
    EXPECT_EQ(dlg.FontDialog1.Font, old);
    EXPECT_EQ(dlg.FontDialog1.Color, QColor(Qt::black));
}

// Through real clicks: "&Font" opens Qt's font dialog, in German. A bold
// font must open as bold (the German style names must not make Qt pick
// another style) and come back unchanged in pixels.
TEST_F(TextDialogFont, RealFontDialogIsGermanAndKeepsAnUnchangedFont)
{
    InstallPlatform(qApp);
    QFont bold("Liberation Serif");
    bold.setPixelSize(16);
    bold.setBold(true);
    dlg.Label1->setFont(bold);
    QString title;
    QStringList buttons;
    QFont opened;
    const int result = runModal(&dlg, [&] {
        // Queued before the click on BitBtn1, because that click does not return until the font
        // dialog closes. The timer then fires inside the font dialog's own event loop.
        QTimer::singleShot(0, [&] {
            // The test gets no pointer to the font dialog, so it looks for a visible one among the
            // top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* fd = qobject_cast<QFontDialog*>(w); fd && fd->isVisible()) {
                    title = fd->windowTitle();
                    for (QAbstractButton* b : fd->findChild<QDialogButtonBox*>()->buttons())
                        buttons << b->text();
                    opened = fd->currentFont();
                    // Comes last, since it ends the font dialog whose title, buttons and font have
                    // just been noted.
                    click(fd->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
                }
        });
        click(dlg.BitBtn1);
        // Reached only after the font dialog has closed; it then ends the text dialog with mrOk.
        click(dlg.OKBtn);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(title, "Schriftart auswählen");
    // The order of the buttons depends on the platform's style, so they are compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Abbrechen", "OK"}));
    EXPECT_EQ(opened.family(), "Liberation Serif");
    EXPECT_TRUE(opened.bold());
    EXPECT_FALSE(opened.italic());
    // The 16 pixels set above are 16 * 72 / 96 = 12 points at 96 dpi.
    EXPECT_EQ(opened.pointSize(), 12);
    const QFont f = dlg.Label1->font();
    EXPECT_EQ(f.family(), "Liberation Serif");
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_EQ(f.pixelSize(), 16);
    // Qt's own texts are German again afterwards.
    EXPECT_EQ(QCoreApplication::translate("QFontDatabase", "Bold"), "Fett");
}

// A text's "ARIAL" is drawn through a substitute the font dialog's list
// does not name, so the dialog opens on another face. Confirmed unchanged
// it gives back the font it was handed; a size picked alone changes the
// size and keeps the face's own name, which the records then store.
TEST_F(TextDialogFont, RealFontDialogGivesBackTheFontItWasHanded)
{
    InstallPlatform(qApp);
    TFont arial;
    arial.Name = "ARIAL";
    arial.SetSize(7);
    arial.Style = fsBold;
    struct Case {
        const char* name;
        int points; // 0: leave the dialog as it opened
        TFont expected;
    };
    // Differs from the first font in size alone; its name stays "ARIAL", which is what must come
    // back after the size change.
    TFont bigger = arial;
    bigger.SetSize(12);
    const Case cases[] = {{"unchanged", 0, arial}, {"only the size", 12, bigger}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one dialog, so the preview is put back to the starting font each time.
        dlg.Label1->setFont(QFontFromFont(arial));
        QString opened;
        runModal(&dlg, [&] {
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* fd = qobject_cast<QFontDialog*>(w); fd && fd->isVisible()) {
                        opened = fd->currentFont().family();
                        // Only the size is touched. The font handed to the dialog still carries
                        // the substitute's family, so the original name has to be restored after
                        // the dialog returns.
                        if (c.points > 0) {
                            QFont f = fd->currentFont();
                            f.setPointSize(c.points);
                            fd->setCurrentFont(f);
                        }
                        click(fd->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
                    }
            });
            click(dlg.BitBtn1);
            click(dlg.OKBtn);
        });
        EXPECT_NE(opened.toUpper(), "ARIAL"); // the dialog knows the face by another name
        // Converted back to the form in which the records hold a font, where name, height and
        // style are compared one by one.
        const TFont got = FontFromQFont(dlg.Label1->font());
        EXPECT_EQ(got.Name.toStdString(), c.expected.Name.toStdString());
        EXPECT_EQ(got.Height, c.expected.Height);
        EXPECT_EQ(got.Style, c.expected.Style);
    }
}

// Every edit whose text goes into a file (schematic, library, parts list)
// takes only what Windows-1252 holds: "10kΩ" typed comes out as "10k", so
// the screen shows what the file keeps.
TEST(FileFields, RefuseCharactersTheFilesCannotHold)
{
    TTextDlg text;
    TBauteilDlg part;
    TUserInfoDlg info;
    TNeueGruppeDlg group;
    TStList list;
    const QList<QWidget*> fields = {text.E_Text, part.E_Bezeichnung, part.E_Wert, part.E_Kommentar,
                                    info.E_Autor, info.Memo, group.GruppenName, list.Memo};
    for (QWidget* w : fields) {
        SCOPED_TRACE(w->objectName().toStdString() + " of " + w->window()->objectName().toStdString());
        w->window()->show();
        w->setFocus();
        // One event per character, with the text in the event and no key code, since characters
        // such as "Ω" have no key of their own. "Ω" and "≈" must vanish, while the space, "ä" and
        // "€" exist in Windows-1252 and stay.
        for (const QChar c : QStringLiteral("10kΩ ≈ä€"))
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
        // The fields are of two classes, single-line edits and memos, and each gives its text
        // through a different method.
        const QString shown = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text()
                                                          : qobject_cast<TMemo*>(w)->toPlainText();
        EXPECT_EQ(shown.toStdString(), "10k ä€");
        w->window()->hide();
    }
}

TEST(PartDialog, FocusGoesToTheValue)
{
    TBauteilDlg dlg;
    QWidget* focus = nullptr;
    runModal(&dlg, [&] {
        // Taken before the click on Cancel, which ends the dialog and with it the focus.
        focus = QApplication::focusWidget();
        click(dlg.CancelBtn);
    });
    EXPECT_EQ(focus, dlg.E_Wert);
}

TEST(PartDialog, EveryChangeOfTheDesignatorIsNoted)
{
    TBauteilDlg dlg;
    EXPECT_FALSE(dlg.BezeichnungChanged);
    dlg.E_Bezeichnung->setText("R#");
    EXPECT_TRUE(dlg.BezeichnungChanged); // also a change from code
    // The dialog does not clear the flag here, the test does, so that the next check can show that
    // value and comment leave it alone.
    dlg.BezeichnungChanged = false;
    dlg.E_Wert->setText("10k");
    dlg.E_Kommentar->setText("Widerstand");
    EXPECT_FALSE(dlg.BezeichnungChanged);
    runModal(&dlg, [&] {
        // End drops any selection and puts the cursor behind "R#", so the digit is appended and
        // the text becomes "R#1".
        QTest::keyClick(dlg.E_Bezeichnung, Qt::Key_End);
        QTest::keyClicks(dlg.E_Bezeichnung, "1");
        click(dlg.OKBtn);
    });
    EXPECT_TRUE(dlg.BezeichnungChanged);
    EXPECT_EQ(dlg.E_Bezeichnung->text(), "R#1");
}

// The part cuts its texts itself; the edits take longer ones.
TEST(PartDialog, EditsHaveNoLengthLimitOfTheirOwn)
{
    TBauteilDlg dlg;
    // Ten more than the text dialog's edit accepts; all forty must remain.
    const QString forty(40, 'w');
    runModal(&dlg, [&] {
        QTest::keyClicks(dlg.E_Wert, forty);
        click(dlg.OKBtn);
    });
    EXPECT_EQ(dlg.E_Wert->text(), forty);
}

} // namespace
