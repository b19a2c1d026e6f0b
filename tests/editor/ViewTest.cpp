/*
 * Checks what the drawing surface shows: the grid, the print area frame and the scroll position,
 * mostly by comparing single pixels with known colours. Two plain tests check the grid tile and
 * its placement as bare functions; the View tests build the real forms. There the settings file
 * must be written before create(), since the forms take grid and frame options from it as they
 * start. After that, tests change the view through buttons, the dialogs' controls or the scroll
 * bars, and read pixels back through surface(), viewport() or a grab of their own. Printer and
 * modal answerer are shared program state, set in SetUp and cleared in TearDown.
 */
#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/D_Raster.h"
#include "editor/Drumo.h"
#include "editor/GridTile.h"
#include "editor/Program.h"
#include "editor/SBEx.h"
#include "elements/Punkt.h"
#include "output/Vorschau.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/Printer.h"
#include "support/Mouse.h"

namespace {

// qRgb sets alpha to 255, and so does a pixel read from a Format_RGB32 image. This is why grabs
// are converted before they are compared with these values.
const QRgb White = qRgb(255, 255, 255);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Grey = qRgb(128, 128, 128);
const QRgb Lime = qRgb(0, 255, 0);

QString iniPath()
{
    return WindowsDirectory() + "/DRUMO.INI";
}

// ASSERT_TRUE needs a void function and on failure leaves only this one; the calling test runs on.
void writeIni(const QByteArray& content)
{
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(GridTile, MarksEverySpacingFromTheOrigin)
{
    for (int p : {4, 8, 16, 32})
        for (bool dots : {true, false}) {
            SCOPED_TRACE(testing::Message() << "spacing " << p << (dots ? " dots" : " lines"));
            const TBitmap tile = MakeGridTile(p, dots);
            // The tile stays 32 x 32 for every spacing tested, because 4, 8, 16 and 32 all divide
            // 32 and the pattern therefore continues across tile edges.
            ASSERT_EQ(tile.Width(), 32);
            ASSERT_EQ(tile.Height(), 32);
            EXPECT_TRUE(tile.Monochrome());
            // Mismatches are counted, so a bad tile gives one failure rather than up to 1024. With
            // spacing 16, dots mark 4 pixels, and lines mark two rows and two columns.
            int wrong = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool mark = dots ? x % p == 0 && y % p == 0 : x % p == 0 || y % p == 0;
                    wrong += tile.Pixel(x, y) != (mark ? clBlack : clWhite);
                }
            EXPECT_EQ(wrong, 0);
        }
}

TEST(GridTile, TilesCoverTheVisibleAreaOnALatticeAnchoredAtTheSurface)
{
    // The origins start at the scroll position rounded down to a multiple of 32 and run on in
    // steps of 32. In the third case 37 gives 32 and 65 gives 64. The view ends at x 101, y 129,
    // so columns 32 to 128 and rows 64 to 160 make 4 x 4 tiles, one column and one row more than
    // cover it.
    struct Case {
        int h, v, w, hgt;
        TPoint first, last;
        size_t count;
    } cases[] = {
        {0, 0, 100, 70, {0, 0}, {128, 96}, 5 * 4},
        {4, 0, 100, 70, {0, 0}, {128, 96}, 5 * 4}, // a partly hidden first column
        {37, 65, 64, 64, {32, 64}, {128, 160}, 4 * 4},
    };
    for (const Case& c : cases) {
        const auto o = GridTileOrigins(c.h, c.v, c.w, c.hgt);
        ASSERT_EQ(o.size(), c.count);
        EXPECT_EQ(o.front(), c.first);
        EXPECT_EQ(o.back(), c.last);
        // The last tile reaches past the visible area's far corner.
        EXPECT_GE(o.back().X + 32, c.h + c.w);
        EXPECT_GE(o.back().Y + 32, c.v + c.hgt);
    }
}

// A main window with the forms of the program entry, pages of 2400 x 3300
// printer pixels, and a settings file the test writes first.
class View : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(iniPath());
        SetPrinter(TPrinter::CreateMemory(2400, 3300, 300, 300));
        // The lambda looks up the member "answer" on each call, so a test can replace it at any
        // time after SetUp.
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
    }
    void TearDown() override
    {
        // The forms go first, while printer and answerer are still in place. release() gives up
        // ownership, so the unique_ptr does not delete the form a second time.
        if (form)
            FreeForms(form.release());
        SetModalAnswerer(nullptr);
        SetPrinter(nullptr);
        // Removed after the forms, because the program writes its settings when they are freed.
        QFile::remove(iniPath());
    }
    void create(const QByteArray& ini = {})
    {
        // With no content given, a file already on disk is left alone and the forms start from it.
        if (!ini.isEmpty())
            writeIni(ini);
        form.reset(CreateForms({}));
        form->resize(900, 700);
        form->show();
        // A real window system paints a window only once it has exposed it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QImage surface(const QRect& r)
    {
        // Pending events run first, so that changes still queued reach the picture. The rectangle
        // is in surface coordinates and does not move with the scroll position, unlike that of
        // viewport().
        QApplication::processEvents();
        return form->ZeichenEbene->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What the visible area shows, from its top-left corner.
    QImage viewport(const QRect& r)
    {
        QApplication::processEvents();
        return form->DrumoBox->viewport()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::function<ModalAnswer(const ModalRequest&)> answer = [](const ModalRequest&) {
        return ModalAnswer{IDCANCEL, {}};
    };
    std::unique_ptr<TForm1> form;
};

TEST_F(View, GridShowsUnderTheElementsInTheChosenContrastAndSpacing)
{
    create("[Optionen]\r\nRaster=1\r\nRasterpunkte=1\r\nRasterkontrast=1\r\nRasterfang=1\r\n");
    ASSERT_TRUE(form->SB_Raster->Down());
    // 40 is a multiple of the 4 pixel spacing, so a grid painted last would leave Silver at this
    // place.
    auto* dot = form->NewPunkt({40, 40});
    form->PunktList.Add(dot);
    QImage img = surface({0, 0, 64, 64});
    EXPECT_EQ(img.pixel(0, 0), Silver);
    EXPECT_EQ(img.pixel(4, 8), Silver);
    EXPECT_EQ(img.pixel(5, 8), White);
    EXPECT_EQ(img.pixel(6, 6), White);
    // The dot paints above the grid.
    EXPECT_EQ(img.pixel(40, 40), qRgb(0, 0, 0));

    // Strong lines every 8 snap points lie on x and y divisible by 32.
    RasterDlg->RB_Linien->setChecked(true);
    RasterDlg->RB_Stark->setChecked(true);
    RasterDlg->RB_8->setChecked(true);
    // The radio buttons alone do not change the tile; it has to be built again from them.
    form->BuildGridTile();
    img = surface({0, 0, 70, 70});
    EXPECT_EQ(img.pixel(32, 7), Grey);
    EXPECT_EQ(img.pixel(7, 64), Grey);
    EXPECT_EQ(img.pixel(33, 7), White);
    // 16,16 lay on the old 4 pixel lattice, so White here also shows that the old tile is gone.
    EXPECT_EQ(img.pixel(16, 16), White);
}

TEST_F(View, GridStaysAnchoredToTheSurfaceWhenTheViewScrolls)
{
    create("[Optionen]\r\nRaster=1\r\n"); // dots every 16 pixels
    form->DrumoBox->HorzScrollBar().SetPosition(4);
    form->DrumoBox->repaint();
    const QImage img = viewport({0, 0, 64, 8});
    // Surface x 16 and 32 are 12 and 28 pixels into the view.
    EXPECT_EQ(img.pixel(12, 0), Silver);
    EXPECT_EQ(img.pixel(28, 0), Silver);
    // View x 0 and 16 are surface x 4 and 20, off the lattice. A grid anchored to the view would
    // have dots at both.
    EXPECT_EQ(img.pixel(0, 0), White);
    EXPECT_EQ(img.pixel(16, 0), White);
}

TEST_F(View, APartialRepaintRedrawsTheGridInItsArea)
{
    create("[Optionen]\r\nRaster=1\r\n"); // dots every 16 pixels
    form->DrumoPaintBox->Repaint();
    RasterDlg->RB_Linien->setChecked(true);
    form->BuildGridTile();
    // Only x and y from 100 to 119 are painted with the new tile. The rest keeps the old dots, and
    // the checks below depend on that mixture; surface() would paint everything anew and destroy
    // it.
    form->ZeichenEbene->repaint(100, 100, 20, 20);
    // What the window shows now, without painting it again.
    const QImage shown = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // The grab covers the whole window, so surface points are shifted by the paint box's origin
    // within the form.
    const QPoint o = form->ZeichenEbene->mapTo(form.get(), form->DrumoPaintBox->ClientToParent(QPoint(0, 0)));
    auto at = [&](int x, int y) { return shown.pixel(o + QPoint(x, y)); };
    EXPECT_EQ(at(112, 105), Silver); // the new lines inside the area
    EXPECT_EQ(at(105, 112), Silver);
    EXPECT_EQ(at(105, 105), White);
    // x 208 is 13 * 16, so a line would run through this point if the new tile had been painted
    // here.
    EXPECT_EQ(at(208, 105), White); // the old dots outside it
    EXPECT_EQ(at(208, 208), Silver);
}

TEST_F(View, ToolButtonsToggleGridAndFrame)
{
    create();
    EXPECT_EQ(surface({0, 0, 8, 8}).pixel(0, 0), White);
    mouse::click(form->SB_Raster, form->SB_Raster->rect().center());
    EXPECT_TRUE(form->SB_Raster->Down());
    EXPECT_EQ(surface({0, 0, 8, 8}).pixel(0, 0), Silver);
    mouse::click(form->SB_Papier, form->SB_Papier->rect().center());
    // 1,5 is no grid point, so its colour depends on the frame alone.
    EXPECT_EQ(surface({0, 0, 8, 8}).pixel(1, 5), Lime); // frame over grid
    mouse::click(form->SB_Raster, form->SB_Raster->rect().center());
    mouse::click(form->SB_Papier, form->SB_Papier->rect().center());
    EXPECT_EQ(surface({0, 0, 8, 8}).pixel(0, 0), White);
    EXPECT_EQ(surface({0, 0, 8, 8}).pixel(1, 5), White);
}

TEST_F(View, PrintAreaFrameIsOnePageAtThePreviewsZoom)
{
    create("[Optionen]\r\nDruckbereich=1\r\n");
    struct Case {
        bool free;
        int zoom, w, h;
    } cases[] = {{false, 100, 2400, 3300}, {true, 250, 960, 1320}, {false, 200, 1200, 1650}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        (c.free ? Preview->RB_Frei : Preview->RB_Ganz)->setChecked(true);
        Preview->Prozent->setValue(c.zoom);
        // Guards against the control limiting the value, which would make the expected sizes
        // wrong.
        ASSERT_EQ(Preview->Prozent->value(), c.zoom);
        auto at = [&](int x, int y) {
            return form->ZeichenEbene->grab({x, y, 1, 1}).toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0);
        };
        EXPECT_EQ(at(0, 100), Lime);
        EXPECT_EQ(at(100, 1), Lime);
        EXPECT_EQ(at(2, 100), White);
        EXPECT_EQ(at(c.w - 1, 100), Lime);
        EXPECT_EQ(at(c.w + 2, 100), White);
        EXPECT_EQ(at(100, c.h - 1), Lime);
        EXPECT_EQ(at(100, c.h + 2), White);
        EXPECT_EQ(at(c.w - 3, c.h - 3), White);
    }
}

TEST_F(View, PrintCommandRepaintsTheSurfaceForTheZoomChangedInThePreview)
{
    create("[Optionen]\r\nDruckbereich=1\r\n");
    int paints = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } counter(&paints);
    form->ZeichenEbene->installEventFilter(&counter);
    // Stands for a user who changes the zoom in the open preview and then cancels; the surface
    // must still follow the new zoom.
    answer = [](const ModalRequest& r) {
        if (r.dialog == Preview)
            Preview->Prozent->setValue(400);
        return ModalAnswer{IDCANCEL, {}};
    };
    form->Drucken1Click();
    // Checked before the grab below, which makes the surface paint by itself.
    EXPECT_GE(paints, 1);
    form->ZeichenEbene->removeEventFilter(&counter);
    const QImage img = form->ZeichenEbene->grab({590, 100, 20, 1}).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(9, 0), Lime); // x 599: 2400 / 400 % wide
    EXPECT_EQ(img.pixel(15, 0), White);
}

TEST_F(View, NoFrameBeforeThePreviewExistsOrWithoutAPrinter)
{
    writeIni("[Optionen]\r\nDruckbereich=1\r\n");
    {
        TForm1 alone; // start-up before the program entry made the preview
        // The frame is switched on, so the White below can only come from the absent preview.
        ASSERT_TRUE(alone.SB_Papier->Down());
        ASSERT_EQ(Preview, nullptr);
        EXPECT_EQ(alone.ZeichenEbene->grab({0, 0, 4, 4}).toImage().convertToFormat(QImage::Format_RGB32).pixel(1, 2),
                  White);
    }
    // No content is passed, so the file written above still switches the frame on.
    create();
    EXPECT_EQ(surface({0, 0, 4, 4}).pixel(1, 2), Lime);
    // A printer object that cannot print (no printer, no file) shows no frame.
    SetPrinter(TPrinter::CreatePdf(QString()));
    EXPECT_EQ(surface({0, 0, 4, 4}).pixel(1, 2), White);
}

TEST_F(View, ScrollBarDragsEndOnMultiplesOfFourForBothBars)
{
    create();
    QScrollBar* v = form->DrumoBox->verticalScrollBar();
    form->DrumoBox->HorzScrollBar().SetPosition(1235); // set by the program: no event
    EXPECT_EQ(form->DrumoBox->HorzScrollBar().Position(), 1235);
    v->setSliderDown(true);
    v->setSliderPosition(1234);
    // Letting go of one bar rounds both positions down to a multiple of 4: 1234 and 1235 become
    // 1232, although 1236 is nearer to 1235.
    v->setSliderDown(false);
    EXPECT_EQ(form->DrumoBox->VertScrollBar().Position(), 1232);
    EXPECT_EQ(form->DrumoBox->HorzScrollBar().Position(), 1232);
    EXPECT_EQ(v->sliderPosition(), 1232);
}

} // namespace
