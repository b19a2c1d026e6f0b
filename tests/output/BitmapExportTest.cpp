/*
 * Checks the export of a schematic to a one-bit BMP: the area it covers, what is drawn in it, the
 * bytes on disk and the state of the form afterwards. The fixture creates the real forms and
 * answers their modal requests through answer(), which also records how the save dialog was set up
 * at that moment. A test adds elements to the form's lists, sets fileName for the dialog or leaves
 * it empty to cancel, and runs BitmapExport1Click. The export borrows SaveDialog1, so several
 * tests check that its own settings return.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "editor/MarkingGeometry.h"
#include "output/BitmapExport.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "support/TestEnv.h"

namespace {

TEST(BitmapExportExtents, UnionFollowsTheWindowsRule)
{
    // A rectangle without width or height adds nothing, wherever it lies: {5, 50, 5, 60} would
    // otherwise pull the left edge to 5 and the bottom to 60. Two empty ones give all zeros, not
    // the position of either.
    struct Case {
        TRect a, b, u;
    } cases[] = {
        {{0, 0, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}},
        {{10, 20, 30, 40}, {5, 50, 5, 60}, {10, 20, 30, 40}}, // no width: adds nothing
        {{10, 20, 30, 40}, {25, 5, 50, 35}, {10, 5, 50, 40}},
        {{7, 7, 7, 9}, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnionRectOf(c.a, c.b), c.u);
}

// Reads a little-endian field; at + 3 must lie within the data. The cast to uchar comes first
// because a signed char of 0x80 or more would spread its sign over the upper bytes.
uint32_t le32(const QByteArray& d, int at)
{
    return uint32_t(uchar(d[at])) | uint32_t(uchar(d[at + 1])) << 8 | uint32_t(uchar(d[at + 2])) << 16 |
           uint32_t(uchar(d[at + 3])) << 24;
}

class BitmapExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the forms are created, so that a request made during creation is answered
        // too. The lambda holds this, so TearDown has to remove it before the fixture goes.
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        form.reset(CreateForms({}));
        dir = testenv::freshDir("bmpexport");
    }
    void TearDown() override
    {
        // release() gives up ownership, so the forms are freed by FreeForms alone and not a second
        // time by the unique_ptr.
        FreeForms(form.release());
        SetModalAnswerer(nullptr);
    }

    ModalAnswer answer(const ModalRequest& r)
    {
        if (r.kind == ModalRequest::SaveFile) {
            ++saveDialogs;
            // Read while the dialog is open, since the export puts the old values back before it
            // returns.
            extDuring = form->SaveDialog1.DefaultExt;
            filterDuring = form->SaveDialog1.FilterIndex;
            return fileName.isEmpty() ? ModalAnswer{IDCANCEL, {}} : ModalAnswer{IDOK, fileName};
        }
        if (r.kind == ModalRequest::MessageBox)
            messages << r.text;
        return {IDOK, {}};
    }

    // A part whose symbol is a black square of 8 x 8 at P.
    TBauteil* addPart(QPoint p)
    {
        auto* b = new TBauteil(form.get());
        b->SetParent(form->ZeichenEbene);
        TBitmap square(8, 8, true);
        square.Canvas()->Brush.Color = clBlack;
        // Right and bottom are exclusive, so this blackens columns and rows 0 to 7.
        square.Canvas()->FillRect(Rect(0, 0, 8, 8));
        b->Symbol = b->MakeSymbolHandle(square);
        b->SetBounds(0, 0, 8, 8);
        b->MoveTo(p);
        form->BauteilList.Add(b);
        return b;
    }

    std::unique_ptr<TForm1> form;
    QString dir;
    QString fileName;
    int saveDialogs = 0;
    QString extDuring;
    int filterDuring = 0;
    QStringList messages;
};

TEST_F(BitmapExport, ImageFromTheOriginToTheOutermostElements)
{
    form->PunktList.Add(form->NewPunkt({104, 54})); // bounds from (100, 50)
    addPart({892, 692});                              // up to (900, 700)
    fileName = dir + "/plan";
    form->BitmapExport1Click();

    EXPECT_EQ(form->Extents.left(), 100);
    EXPECT_EQ(form->Extents.top(), 50);
    EXPECT_EQ(form->Extents.right(), 900);
    EXPECT_EQ(form->Extents.bottom(), 700);
    QFile f(dir + "/plan.BMP");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    // 900 bits need 29 words of 32 bits, and 29 * 4 = 116 bytes.
    const int rowBytes = 116; // 900 pixels in whole 32-bit words
    // 62 bytes precede the pixels: 14 of file header, 40 of info header and two colour entries of
    // 4 each.
    ASSERT_EQ(d.size(), 62 + rowBytes * 700);
    EXPECT_EQ(d.left(2), "BM");
    EXPECT_EQ(le32(d, 2), uint32_t(d.size()));
    EXPECT_EQ(le32(d, 10), 62u);
    EXPECT_EQ(le32(d, 18), 900u);
    EXPECT_EQ(le32(d, 22), 700u);
    EXPECT_EQ(d.mid(26, 4), QByteArray("\x01\x00\x01\x00", 4)); // one plane, one bit
    // Entry 0 is black and entry 1 white, so a set bit is a white pixel.
    EXPECT_EQ(d.mid(54, 8), QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8));
    // Bottom row first: the part's square at 892 ... 899, then zero bits and padding.
    const QByteArray bottom = d.mid(62, rowBytes);
    EXPECT_EQ(bottom.left(111), QByteArray(111, '\xFF'));
    // Byte 111 covers pixels 888 to 895: four white, then four of the square, giving F0. Byte 112
    // has the square's last four pixels and four bits beyond the image; three bytes of padding
    // follow.
    EXPECT_EQ(bottom.mid(111), QByteArray("\xF0\0\0\0\0", 5));
    // The strips above and left of the elements stay white.
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(d.mid(62 + rowBytes * (699 - y), 112), QByteArray(112, '\xFF')) << y;
    TBitmap back;
    QString error;
    ASSERT_TRUE(ReadBmpFile(dir + "/plan.BMP", back, &error));
    for (int y = 0; y < 700; y += 7)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(back.Pixel(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(back.Pixel(104, 54), clBlack);

    // The dialog offered BMP with filter 3 while open and is back at DRU with filter 1 now. The
    // file name stays, with the extension that "plan" lacked.
    EXPECT_EQ(extDuring, "BMP");
    EXPECT_EQ(filterDuring, 3);
    EXPECT_EQ(form->SaveDialog1.DefaultExt, "DRU");
    EXPECT_EQ(form->SaveDialog1.FilterIndex, 1);
    EXPECT_EQ(form->SaveDialog1.FileName, dir + "/plan.BMP");
    EXPECT_EQ(form->Statusline->text(), "Fertig.");
}

TEST_F(BitmapExport, HiddenTextWidensButIsNotDrawnMarkedElementsAreBlack)
{
    TText* hidden = form->NewText("UNSICHTBAR", nullptr, 200, 20);
    // A hidden text still counts towards the extents, so the image reaches its right edge although
    // its area stays white.
    hidden->Hide();
    form->TextList.Add(hidden);
    TText* shown = form->NewText("SICHTBAR", nullptr, 20, 4);
    form->TextList.Add(shown);
    TLine* line = form->NewLine({20, 40}, {120, 40});
    // Marking and highlighting are states of the editor; the exported line must come out black all
    // the same.
    line->SetMarked(true);
    line->SetHighlighted(true);
    form->LineList.Add(line);
    form->BitmapExport1Click(); // cancelled: nothing written, the image stays

    ASSERT_TRUE(form->TempBitmap);
    const TBitmap& img = *form->TempBitmap;
    EXPECT_TRUE(img.Monochrome());
    EXPECT_EQ(img.Width(), hidden->Left() + hidden->Width());
    EXPECT_EQ(img.Height(), line->Top() + line->Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 200; x < img.Width(); ++x)
            ASSERT_EQ(img.Pixel(x, y), clWhite) << x << "," << y;
    // The middle of the line from x = 20 to x = 120.
    EXPECT_EQ(img.Pixel(70, 40), clBlack);
    int ink = 0;
    for (int y = shown->Top(); y < shown->Top() + shown->Height(); ++y)
        for (int x = shown->Left(); x < shown->Left() + shown->Width(); ++x)
            ink += img.Pixel(x, y) == clBlack;
    // Only a lower bound, because the exact number of black pixels depends on the font.
    EXPECT_GT(ink, 10);
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(form->SaveDialog1.DefaultExt, "DRU");
    EXPECT_EQ(form->SaveDialog1.FilterIndex, 1);
    EXPECT_TRUE(QDir(dir).isEmpty());
}

TEST_F(BitmapExport, FailedWriteRaisesAndGivesTheDialogBack)
{
    form->PunktList.Add(form->NewPunkt({10, 10}));
    // The folder "fehlt" does not exist, so the write fails after the dialog was accepted. Dialog
    // settings and cursor must be restored even though an exception leaves the handler.
    fileName = dir + "/fehlt/plan.BMP";
    EXPECT_THROW(form->BitmapExport1Click(), EInOutError);
    EXPECT_EQ(form->SaveDialog1.DefaultExt, "DRU");
    EXPECT_EQ(form->SaveDialog1.FilterIndex, 1);
    EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST_F(BitmapExport, EmptySchematicSavesNothing)
{
    // With a name set, a dialog opened by mistake would be accepted and leave a file, which the
    // checks below would notice.
    fileName = dir + "/leer";
    form->BitmapExport1Click();
    EXPECT_EQ(form->Extents.right(), 0);
    EXPECT_EQ(form->Extents.bottom(), 0);
    EXPECT_EQ(saveDialogs, 0);
    // The user gets one message in place of the save dialog.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(QDir(dir).isEmpty());
}

} // namespace
