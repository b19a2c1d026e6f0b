/*
 * Runs the grid dialog against the options stored in DRUMO.INI and the grid tile held by the main
 * window. Options are read while the forms are created, so create() writes the file first and only
 * then calls CreateForms. Raster1Click opens the dialog through the modal answerer, which queues
 * the current script and then runs the dialog until that script closes it. The tests then compare
 * the buttons, the stored values and single tile pixels. The INI file outlives the forms, so it is
 * removed around each test.
 */
#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/D_Raster.h"
#include "editor/Drumo.h"
#include "editor/Program.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/IniFile.h"
#include "support/Mouse.h"

namespace {

QString iniPath()
{
    return WindowsDirectory() + "/DRUMO.INI";
}

class GridDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(iniPath());
        // The grid dialog runs for real; the script works it and closes it.
        SetModalAnswerer([this](const ModalRequest& r) {
            if (r.kind != ModalRequest::Form || r.dialog != RasterDlg)
                return ModalAnswer{IDCANCEL, {}};
            // exec() returns only once the dialog is closed, so the script is queued beforehand
            // and runs inside its event loop. A script that leaves the dialog open would hang the
            // test.
            QTimer::singleShot(0, [this] {
                // Read before the script's first click can move the focus.
                focusAtOpen = RasterDlg->focusWidget();
                script();
            });
            return ModalAnswer{r.dialog->exec(), {}};
        });
    }
    void TearDown() override
    {
        // release() gives the window up to FreeForms, so the unique_ptr does not delete it too.
        // The pointer is already empty after a test that freed its forms itself.
        if (form)
            FreeForms(form.release());
        SetModalAnswerer(nullptr);
        QFile::remove(iniPath());
    }
    void create(const QByteArray& options = {})
    {
        if (!options.isEmpty()) {
            QFile f(iniPath());
            // A failed assertion here leaves only create(), with form still unset.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Optionen]\r\n" + options);
        }
        form.reset(CreateForms({}));
    }
    // The "-" comes back for a missing key, so it cannot pass for a stored number.
    QString stored(const char* key) const { return TIniFile("DRUMO.INI").ReadString("Optionen", key, "-"); }
    QRadioButton* spacingButton() const
    {
        for (QRadioButton* b : {RasterDlg->RB_1, RasterDlg->RB_2, RasterDlg->RB_4, RasterDlg->RB_8})
            if (b->isChecked())
                return b;
        return nullptr;
    }
    static void click(QWidget* w) { mouse::click(w, QPoint(5, w->height() / 2)); }

    std::function<void()> script = [] { click(RasterDlg->CancelBtn); };
    QWidget* focusAtOpen = nullptr;
    std::unique_ptr<TForm1> form;
};

TEST_F(GridDialog, CreationLoadsTheOptionsAndBuildsTheTile)
{
    struct Case {
        QByteArray ini;
        bool dots, light;
        const char* spacing;
        // Pixels between marks, four times the stored spacing: 2 gives 8. At 32 the next mark
        // falls outside the tile, and the modulo below brings the check back to pixel 0.
        int tileSpacing;
    } cases[] = {
        {"", true, true, "RB_4", 16},
        {"Rasterpunkte=0\r\nRasterkontrast=0\r\nRasterfang=1\r\n", false, false, "RB_1", 4},
        {"Rasterpunkte=7\r\nRasterkontrast=-1\r\nRasterfang=8\r\n", true, true, "RB_8", 32},
        {"Rasterfang=2\r\n", true, true, "RB_2", 8},
        {"Rasterfang=3\r\n", true, true, "RB_4", 16},
        {"Rasterpunkte=ja\r\nRasterfang=x\r\n", true, true, "RB_4", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.constData());
        create(c.ini);
        ASSERT_NE(RasterDlg, nullptr);
        EXPECT_EQ(RasterDlg->RB_Punkte->isChecked(), c.dots);
        EXPECT_EQ(RasterDlg->RB_Linien->isChecked(), !c.dots);
        EXPECT_EQ(RasterDlg->RB_Leicht->isChecked(), c.light);
        EXPECT_EQ(RasterDlg->RB_Stark->isChecked(), !c.light);
        ASSERT_NE(spacingButton(), nullptr);
        EXPECT_EQ(spacingButton()->objectName(), c.spacing);
        EXPECT_EQ(spacingButton()->property("Tag").toInt(), c.tileSpacing);
        ASSERT_TRUE(form->GridTile);
        // The tile's second mark along the top row sits one spacing in.
        EXPECT_EQ(form->GridTile->Pixel(c.tileSpacing % 32, 0), clBlack);
        // Dots leave row 0 white between marks, but with lines row 0 is itself a line, so row 1 is
        // examined.
        for (int x = 1; x < c.tileSpacing && x < 32; ++x)
            EXPECT_EQ(form->GridTile->Pixel(x, c.dots ? 0 : 1), clWhite) << x;
        FreeForms(form.release());
        QFile::remove(iniPath());
    }
}

TEST_F(GridDialog, LooksAsTheFormSays)
{
    create();
    EXPECT_EQ(RasterDlg->windowTitle(), "Raster");
    EXPECT_EQ(RasterDlg->size(), QSize(236, 182));
    EXPECT_EQ(RasterDlg->RB_1->text(), "&Jeden Fangpunkt");
    EXPECT_EQ(RasterDlg->OKBtn->text(), "&OK");
    EXPECT_EQ(RasterDlg->CancelBtn->text(), "&Abbruch");
    form->Raster1Click();
    EXPECT_EQ(focusAtOpen, RasterDlg->OKBtn);
}

TEST_F(GridDialog, CancelStoresTheButtonsButLeavesTheScreen)
{
    create("Rasterfang=3\r\n");
    const QImage before = form->GridTile->Image();
    script = [] {
        click(RasterDlg->RB_Linien);
        click(RasterDlg->RB_Stark);
        click(RasterDlg->RB_8);
        click(RasterDlg->CancelBtn);
    };
    form->Raster1Click();
    EXPECT_EQ(form->GridTile->Image(), before);
    EXPECT_EQ(stored("Rasterpunkte"), "0");
    EXPECT_EQ(stored("Rasterkontrast"), "0");
    EXPECT_EQ(stored("Rasterfang"), "8");
    // The dialog keeps them; OK builds the tile from them.
    script = [] { click(RasterDlg->OKBtn); };
    form->Raster1Click();
    EXPECT_TRUE(RasterDlg->RB_8->isChecked());
    EXPECT_EQ(form->GridTile->Pixel(0, 17), clBlack);
    EXPECT_EQ(form->GridTile->Pixel(17, 17), clWhite);
}

TEST_F(GridDialog, EveryCloseWritesTheOptions)
{
    // Only the spacing is in the file; the other two keys appear because closing writes all three.
    create("Rasterfang=3\r\n");
    // Escape closes as Abbruch does, and an unknown spacing is written as 4.
    script = [] { QTest::keyClick(RasterDlg, Qt::Key_Escape); };
    form->Raster1Click();
    EXPECT_FALSE(RasterDlg->isVisible());
    EXPECT_EQ(stored("Rasterfang"), "4");
    EXPECT_EQ(stored("Rasterpunkte"), "1");
    EXPECT_EQ(stored("Rasterkontrast"), "1");
    script = [] {
        click(RasterDlg->RB_1);
        RasterDlg->close();
    };
    form->Raster1Click();
    EXPECT_EQ(stored("Rasterfang"), "1");
}

} // namespace
