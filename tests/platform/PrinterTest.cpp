/*
 * Prints to memory pages and to a PDF file, so no real printer is needed. A job runs from BeginDoc
 * through NewPage to EndDoc on one canvas, whose font and brush settings outlast the page change.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Bitmap.h"
#include "platform/Printer.h"
#include "support/TestEnv.h"

TEST(Printer, MemoryPagesAtAFixedResolution)
{
    auto p = TPrinter::CreateMemory(200, 300, 600, 300);
    EXPECT_EQ(p->PageWidth(), 200);
    EXPECT_EQ(p->PageHeight(), 300);
    EXPECT_EQ(p->LogPixelsX(), 600);
    EXPECT_EQ(p->LogPixelsY(), 300);
    // The two resolutions differ on purpose: fonts go by the vertical one.
    EXPECT_EQ(p->Canvas()->Font.PixelsPerInch, 300);
    p->Canvas()->Font.Name = "Arial"; // set before the job starts, kept through it
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    TCanvas* c = p->Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(10, 10, 20, 20));
    p->NewPage();
    c->SetMapMode(MM_LOMETRIC);
    // Units are tenths of a millimetre and y grows upwards, so 254 is 25.4 mm and going down the
    // page takes a negative value.
    c->FillRect(Rect(0, 0, 254, -254)); // one inch: 600 x 300 pixels, cut at the page
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
    ASSERT_EQ(p->Pages().size(), 2u);
    const QImage& one = p->Pages()[0];
    EXPECT_EQ(one.pixel(10, 10) & 0xFFFFFF, 0u);
    // The right and bottom edges of a filled rectangle are exclusive, so (20, 20) stays white.
    EXPECT_EQ(one.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    const QImage& two = p->Pages()[1];
    EXPECT_EQ(two.pixel(199, 299) & 0xFFFFFF, 0u);
    EXPECT_EQ(c->Font.Name, "Arial");
    // The job has already ended, and ending it twice is an error.
    EXPECT_THROW(p->EndDoc(), Exception);
}

TEST(Printer, PdfTarget)
{
    QString path = testenv::freshDir("pdf") + "/out.pdf";
    auto p = TPrinter::CreatePdf(path);
    EXPECT_EQ(p->LogPixelsX(), 300);
    EXPECT_EQ(p->LogPixelsY(), 300);
    EXPECT_GT(p->PageWidth(), 2000);
    EXPECT_GT(p->PageHeight(), 3000);
    p->BeginDoc();
    TCanvas* c = p->Canvas();
    EXPECT_TRUE(c->IsVectorDevice());
    c->SetMapMode(MM_LOMETRIC);
    c->Pen.Width = 8;
    c->Rectangle(50, -30, 1950, -150);
    c->Font.Name = "Arial";
    c->Font.Height = -48;
    c->TextOut(150, -60, "Anwender-Registrierung");
    TBitmap sym(16, 16, true);
    sym.Canvas()->Rectangle(2, 2, 14, 14);
    // Back to device pixels, so the 16 pixel symbol is stretched to 64 by 64 dots.
    c->SetMapMode(MM_TEXT);
    c->StretchDIBits(100, 600, 64, 64, sym, 0, 0, 16, 16, SRCAND);
    p->NewPage();
    p->EndDoc();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

TEST(Printer, TheProgramsPrinterCanBeReplaced)
{
    SetPrinter(TPrinter::CreateMemory(50, 50, 100, 100));
    EXPECT_EQ(Printer().PageWidth(), 50);
    EXPECT_EQ(Printer().PrinterName(), "Speicher");
    // Keeps the small memory printer from reaching later tests.
    SetPrinter(nullptr);
}
