/*
 * Builds the main window on a known ini file and checks what the user then finds: options, file
 * history, caption, close question, layout, menus and hints. The fixture deletes the ini before a
 * test and answers modal dialogs in place of the user, recording the question and returning a
 * preset answer. A form takes its options from the ini when constructed and writes them back at
 * exit, so the order of ini access and form lifetime matters. The pane layout is also tested as a
 * plain function, without a window.
 */
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/MainWindowLayout.h"
#include "editor/SBEx.h"
#include "elements/Punkt.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Dirs.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"
#include "support/Mouse.h"

namespace {

QString iniPath()
{
    return WindowsDirectory() + "/DRUMO.INI";
}

QByteArray readIni()
{
    // Reads raw bytes, without text translation, so that a comparison covers the line ends too.
    QFile f(iniPath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeIni(const QByteArray& content)
{
    // Opening for writing empties an existing file, and leaving the function closes it, so the
    // content is on disk before a form is constructed.
    QFile f(iniPath());
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A form writes its options at exit, so an ini left by an earlier test would replace the
        // defaults expected here.
        QFile::remove(iniPath());
        // The answer is read when a question comes up, not now, so a test can change it between
        // two questions.
        SetModalAnswerer([this](const ModalRequest& r) {
            asked << r.text;
            return ModalAnswer{answer, {}};
        });
    }
    // The answerer holds a pointer to this fixture and must be gone before the fixture is.
    void TearDown() override { SetModalAnswerer(nullptr); }

    // Enters a dot by hand, both as a child of the drawing surface and in PunktList, which makes
    // the schematic non-empty.
    void addDot(TForm1& f)
    {
        auto* p = new TPunkt(&f);
        p->SetParent(f.ZeichenEbene);
        f.PunktList.Add(p);
    }

    QStringList asked;
    int answer = IDNO;
};

TEST_F(MainWindow, FirstStartWithoutIniUsesDefaultsAndWritesThem)
{
    {
        // The inner block ends the form's life before the ini is read below; without it the option
        // keys would not be there yet.
        TForm1 f;
        EXPECT_EQ(f.windowTitle(), "Drumo - Schaltplaneditor");
        EXPECT_FALSE(f.SB_Raster->Down());
        EXPECT_FALSE(f.SB_Papier->Down());
        EXPECT_TRUE(f.KurzhilfeOn);
        EXPECT_TRUE(f.StatuszeileOn);
        EXPECT_TRUE(f.Kurzhilfe1->isChecked());
        EXPECT_TRUE(ShowHintOf(&f));
        EXPECT_TRUE(f.SensitiveMaus->isChecked());
        EXPECT_TRUE(f.SB_Standard->Down());
        EXPECT_EQ(f.EditMode, mdStandard);
        EXPECT_EQ(f.DrumoBox->HorzScrollBar().Range(), 6000);
        EXPECT_EQ(f.DrumoBox->VertScrollBar().Range(), 6000);
        EXPECT_EQ(f.ZeichenEbene->size(), QSize(6000, 6000));
        EXPECT_NE(f.BitsBuffer, nullptr);
        for (int i = 0; i < 5; ++i) {
            ASSERT_NE(HorzPattern[i], nullptr);
            EXPECT_EQ(HorzPattern[i]->Width(), 32);
            EXPECT_EQ(VertPattern[i]->Height(), 32);
            EXPECT_TRUE(HorzPattern[i]->Monochrome());
        }
        // The history is written at once, the options only at exit.
        EXPECT_EQ(readIni(), "[History]\r\nD1=\r\nD2=\r\nD3=\r\nD4=\r\n");
        f.Datei1Click();
        for (QAction* h : f.History)
            EXPECT_FALSE(h->isVisible());
    }
    // The fallback x differs from both expected values, so a key that was not written cannot pass.
    TIniFile ini("DRUMO.INI");
    EXPECT_EQ(ini.ReadString("Optionen", "Raster", "x"), "0");
    EXPECT_EQ(ini.ReadString("Optionen", "Druckbereich", "x"), "0");
    EXPECT_EQ(ini.ReadString("Optionen", "Kurzhilfe", "x"), "1");
    EXPECT_EQ(ini.ReadString("Optionen", "Statuszeile", "x"), "1");
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MainWindow, OptionsAndHistoryComeFromTheIni)
{
    // Druckbereich=7 shows that a number other than 1 also counts as on; D4 is left out and must
    // act like an empty entry.
    writeIni("[Optionen]\r\nRaster=1\r\nDruckbereich=7\r\nKurzhilfe=0\r\nStatuszeile=0\r\n"
             "[History]\r\nD1=/tmp/A&B.DRU\r\nD2=x\r\nD3=ab\r\n");
    TForm1 f;
    EXPECT_TRUE(f.SB_Raster->Down());
    EXPECT_TRUE(f.SB_Papier->Down());
    EXPECT_FALSE(f.KurzhilfeOn);
    EXPECT_FALSE(ShowHintOf(&f));
    EXPECT_FALSE(f.Statuszeile1->isChecked());
    // isHidden asks for the panel's own state; isVisible would be false anyway, as the form is not
    // shown.
    EXPECT_TRUE(f.StatusPanel->isHidden());
    // A single & in a menu text marks the shortcut letter, so the one in the path is doubled.
    EXPECT_EQ(f.History[0]->text(), "&1 /tmp/A&&B.DRU");
    f.Datei1Click();
    EXPECT_TRUE(f.History[0]->isVisible());
    EXPECT_FALSE(f.History[1]->isVisible()); // one character stays hidden
    EXPECT_TRUE(f.History[2]->isVisible());  // two characters are shown
    EXPECT_FALSE(f.History[3]->isVisible());
}

TEST_F(MainWindow, CaptionLowersOnlyAsciiLetters)
{
    TForm1 f;
    // Ä, Ö and Ü keep their case: PLÄNE becomes plÄne and ÜBER becomes Über.
    f.PlanFileName = "/HOME/PLÄNE/ÖL-ÜBER.DRU";
    f.UpdateCaption();
    EXPECT_EQ(f.windowTitle(), QString("Drumo - [/home/plÄne/Öl-Über.dru]"));
    f.PlanFileName.clear();
    f.UpdateCaption();
    EXPECT_EQ(f.windowTitle(), "Drumo - Schaltplaneditor");
}

TEST_F(MainWindow, CloseQuestionOnlyForANonEmptySchematic)
{
    TForm1 f;
    // Starts false, so the true after the first call must come from the call itself.
    bool can = false;
    f.FormCloseQuery(can);
    EXPECT_TRUE(can);
    EXPECT_TRUE(asked.isEmpty());

    addDot(f);
    answer = IDNO;
    f.FormCloseQuery(can);
    EXPECT_TRUE(can);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Soll der Schaltplan vorher gespeichert werden?");
    EXPECT_EQ(ModalLog().last().caption, "Drumo beenden");
    EXPECT_EQ(ModalLog().last().flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));

    answer = IDCANCEL;
    f.FormCloseQuery(can);
    EXPECT_FALSE(can);

    // Yes, then no file name for the save: the window stays open.
    answer = IDYES;
    f.FormCloseQuery(can);
    EXPECT_FALSE(can);
}

TEST_F(MainWindow, StatusLineToggleGivesItsHeightToThePanes)
{
    TForm1 f;
    f.resize(800, 600);
    f.show();
    QApplication::processEvents();
    const int before = f.DrumoBox->height();
    EXPECT_EQ(f.Panel3->height(), before);
    f.Statuszeile1Click();
    EXPECT_FALSE(f.StatuszeileOn);
    EXPECT_FALSE(f.Statuszeile1->isChecked());
    EXPECT_EQ(f.DrumoBox->height(), before + 21);
    EXPECT_EQ(f.Panel3->height(), before + 21);
    f.Statuszeile1Click();
    EXPECT_EQ(f.DrumoBox->height(), before);
    // The panes leave the 2-pixel gap of the header between them.
    EXPECT_EQ(f.Panel3->width(), 119);
    EXPECT_EQ(f.DrumoBox->x(), 121);
    EXPECT_EQ(f.DrumoBox->x() + f.DrumoBox->width(), f.Client->width() - 1);
}

// However small the window, the panes are given no negative size: what
// does not fit is 0 wide or high, and nothing reaches past the client area.
TEST(MainWindowLayout, NarrowWindowGivesNoNegativeSizes)
{
    // Sizes around the fixed heights: 31 above the panes, 21 for the status line, 19 above the
    // library box. 120x52 leaves the panes exactly 52 - 31 - 21 = 0 high. 121x70 leaves 18, one
    // less than the library box needs to begin, and a drawing width of 121 - 120 - 2 = -1, which
    // must come out as 0. A section of 900 ends outside the 800 wide window.
    struct Case {
        QSize client;
        int section0;
        bool status;
    } cases[] = {
        {{60, 40}, 120, true}, {{0, 0}, 120, true}, {{0, 0}, 0, false}, {{120, 52}, 120, true},
        {{121, 70}, 120, true}, {{800, 600}, 900, false}, {{800, 600}, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.client.width() << "x" << c.client.height() << " " << c.section0);
        const MainWindowLayout l = LayOutMainWindow(QRect(QPoint(0, 0), c.client), c.section0, c.status);
        for (const QRect& r : {l.Header, l.LibraryPane, l.GroupBar, l.LibraryBox, l.DrawingArea}) {
            EXPECT_GE(r.width(), 0);
            EXPECT_GE(r.height(), 0);
        }
        // QRect::bottom() is the last row inside, hence the + 1. In a window lower than 31 the
        // header may still end at 31.
        EXPECT_LE(l.Header.bottom() + 1, std::max(31, c.client.height()));
        EXPECT_LE(l.LibraryBox.bottom() + 1, std::max(19, l.LibraryPane.height()));
    }
    // A wide window: the 2-pixel gap of the header between the panes.
    const MainWindowLayout l = LayOutMainWindow(QRect(0, 0, 800, 600), 120, true);
    EXPECT_EQ(l.LibraryPane, QRect(0, 31, 119, 600 - 31 - 21));
    // The left pane ends one pixel before the section edge at 120 and the drawing area starts one
    // after it. 121 + 678 = 799 leaves one pixel free at the right.
    EXPECT_EQ(l.DrawingArea, QRect(121, 31, 800 - 120 - 2, 600 - 31 - 21));
    EXPECT_EQ(l.LibraryBox, QRect(0, 19, 119, 600 - 31 - 21 - 19));
}

TEST_F(MainWindow, NarrowWindowLaysItsPanesOut)
{
    TForm1 f;
    f.show();
    f.Client->resize(60, 40);
    f.ArrangeWindow();
    // The expected rectangles come from the function tested above, so what counts here is that
    // ArrangeWindow applies them to the widgets.
    const MainWindowLayout l = LayOutMainWindow(f.Client->rect(), f.Header->SectionWidth(0), f.StatuszeileOn);
    EXPECT_EQ(f.DrumoBox->geometry(), l.DrawingArea);
    EXPECT_EQ(f.Panel3->geometry(), l.LibraryPane);
    EXPECT_EQ(f.BTScrollBox->geometry(), l.LibraryBox);
}

TEST_F(MainWindow, OptionTogglesAndSensitiveMouse)
{
    TForm1 f;
    addDot(f);
    f.Kurzhilfe1Click();
    EXPECT_FALSE(f.KurzhilfeOn);
    EXPECT_FALSE(ShowHintOf(&f));
    f.Rastersichtbar1Click();
    EXPECT_TRUE(f.SB_Raster->Down());
    f.Einstellungen1Click();
    EXPECT_TRUE(f.Rastersichtbar1->isChecked());
    EXPECT_FALSE(f.Druckbereich1->isChecked());
    // Triggering the action and calling the handler both flip the setting, and an element that
    // already exists follows at once.
    f.SensitiveMaus->trigger();
    EXPECT_FALSE(f.SensitiveMaus->isChecked());
    EXPECT_FALSE(f.PunktList.Items(0)->HoverEnabled);
    f.SensitiveMausClick();
    EXPECT_TRUE(f.PunktList.Items(0)->HoverEnabled);
}

TEST_F(MainWindow, ToolBarAndMenusCarryTheirTexts)
{
    TForm1 f;
    const QList<TSpeedButton*> buttons = f.Panel1->findChildren<TSpeedButton*>();
    ASSERT_EQ(buttons.size(), 21);
    EXPECT_EQ(f.SB_Neu->toolTip(), "Neu");
    // A hint holds a short and a long text split by a bar: the tool tip takes the short one, the
    // status line the long one.
    EXPECT_EQ(ControlHint(f.SB_Papier), "Druckbereich|Stellt den aktuellen Druckbereich auf der Zeichenfläche dar");
    EXPECT_EQ(f.SB_Papier->geometry(), QRect(530, 3, 25, 25));
    EXPECT_EQ(f.Ausschneiden1->text(), "&Ausschneiden\tUmsch+Entf");
    // The text after the tab is just a label; the key that works is set separately, so both are
    // checked.
    EXPECT_EQ(f.Ausschneiden1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(f.Kopieren1->text(), "&Kopieren\tStrg+Einfg");
    EXPECT_EQ(f.Lschen1->text(), "&Löschen\tEntf");
    QStringList top;
    for (QAction* a : f.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList({"&Datei", "&Bearbeiten", "&Bibliothek", "&Optionen", "&Einstellungen", "&Hilfe"}));
    EXPECT_EQ(f.BauteilPopup->actions().size(), 9);
    EXPECT_EQ(f.LibraryPopup->actions().size(), 11);

    // The mode buttons exclude each other; the two toggles stand alone.
    f.SB_Text->Click();
    EXPECT_TRUE(f.SB_Text->Down());
    EXPECT_FALSE(f.SB_Standard->Down());
    f.SB_Raster->Click();
    f.SB_Papier->Click();
    EXPECT_TRUE(f.SB_Raster->Down());
    EXPECT_TRUE(f.SB_Papier->Down());
    f.SB_Raster->Click();
    EXPECT_FALSE(f.SB_Raster->Down());
}

TEST_F(MainWindow, LongHintsReachTheStatusLine)
{
    TForm1 f;
    f.resize(800, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    mouse::move(f.SB_Save, QPoint(5, 5));
    EXPECT_EQ(f.Statusline->text(), "Speichert den aktuellen Schaltplan");
    // Over the surface the form's hint holds the part counts.
    mouse::move(f.DrumoPaintBox, QPoint(50, 50));
    EXPECT_EQ(f.Statusline->text(), "0 Bauteile / 0 markiert");
}

} // namespace
