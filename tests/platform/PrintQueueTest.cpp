#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "support/Pdf.h"
#include "support/PrintDialogs.h"
#include "support/PrintService.h"
#include "support/TestEnv.h"

// The printer object on a real print service: the tests' own CUPS with
// cups-pdf queues, whose PDFs are read as the printer's paper.
namespace {

// One page with a black square of `side` device pixels at (x, y).
void printSquare(int x, int y, int side)
{
    TPrinter& p = Printer();
    p.BeginDoc();
    TCanvas* c = p.Canvas();
    c->Brush.Style = bsSolid;
    c->Brush.Color = clBlack;
    c->FillRect(Rect(x, y, x + side, y + side));
    p.EndDoc();
}

void expectNear(const QRect& got, const QRect& want, int tolerance)
{
    EXPECT_NEAR(got.left(), want.left(), tolerance) << "links";
    EXPECT_NEAR(got.top(), want.top(), tolerance) << "oben";
    EXPECT_NEAR(got.right(), want.right(), tolerance) << "rechts";
    EXPECT_NEAR(got.bottom(), want.bottom(), tolerance) << "unten";
}

// The printer setup as the user works it: the real dialog, one choice.
void setUp(const QString& printer, const QString& file = QString())
{
    const auto seen = testenv::answerPrintDialog(printer, file);
    TPrinterSetupDialog setup;
    EXPECT_TRUE(setup.Execute(nullptr));
    EXPECT_TRUE(seen->shown);
}

class PrinterOnAQueue : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_OWN_PRINT_SERVICE(); }
    void TearDown() override
    {
        SetPrinter(nullptr);
        testenv::usePrintService(false);
    }
    static void addQueue(const QString& name, const QString& ppd)
    {
        QString error;
        ASSERT_FALSE(ppd.isEmpty());
        ASSERT_TRUE(testenv::addPdfQueue(name, ppd, &error)) << error.toStdString();
    }
    static QImage printedPage(const QString& queue, int dpi)
    {
        QString error;
        const QString pdf = testenv::takePrintedPdf(queue, &error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        const QImage page = testenv::renderPdfPage(pdf, dpi);
        EXPECT_FALSE(page.isNull()) << "pdftoppm " << pdf.toStdString();
        return page;
    }
};

} // namespace

// A printer has the one resolution its driver states, from a fresh start
// and after the setup has gone to the PDF file and back: one device pixel
// is one printer dot (Qt's own choice is 1200 dpi at the start and the PDF
// file's after the detour).
TEST_F(PrinterOnAQueue, PrintsAtItsDriversResolutionAtEveryStartAndAfterADetour)
{
    const struct {
        const char* queue;
        int dpi;
    } cases[] = {{"Fein", 600}, {"Normal", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        addQueue(c.queue, testenv::cupsPdfPpdWith({{"*DefaultResolution:",
                                                     QStringLiteral("*DefaultResolution: %1dpi").arg(c.dpi)}}));
        SetPrinter(nullptr); // the program starts
        for (const char* when : {"beim Start", "nach der PDF-Datei"}) {
            SCOPED_TRACE(when);
            ASSERT_EQ(Printer().PrinterName(), c.queue);
            EXPECT_EQ(Printer().LogPixelsX(), c.dpi);
            EXPECT_EQ(Printer().LogPixelsY(), c.dpi);
            // Half an inch square, one inch from the left and two from the top.
            printSquare(c.dpi, 2 * c.dpi, c.dpi / 2);
            expectNear(testenv::inkBounds(printedPage(c.queue, 300)), QRect(300, 600, 150, 150), 1);
            setUp(QString(), testenv::freshDir("umweg") + "/umweg.pdf");
            EXPECT_EQ(Printer().LogPixelsY(), PdfResolution);
            setUp(c.queue);
        }
    }
}

// The page on a printer is the sheet less the printer's own minimum margins
// (its driver's), not Qt's default margins; the origin is that area's
// corner. A PDF file has no margins: its whole sheet is printable.
TEST_F(PrinterOnAQueue, PrintableAreaIsThePageLessThePrintersOwnMargins)
{
    const struct {
        const char* queue; // none: a PDF file
        int left, top, right, bottom; // points
    } cases[] = {{"Rand", 18, 36, 24, 12}, {"Blatt", 0, 0, 0, 0}, {nullptr, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue ? c.queue : "PDF-Datei");
        const QString file = testenv::freshDir("blatt") + "/blatt.pdf";
        if (c.queue) {
            addQueue(c.queue,
                     testenv::cupsPdfPpdWith(
                         {{"*ImageableArea A4/A4:", QStringLiteral("*ImageableArea A4/A4: \"%1 %2 %3 %4\"")
                                                        .arg(c.left)
                                                        .arg(c.bottom)
                                                        .arg(595 - c.right)
                                                        .arg(842 - c.top)},
                          {"*HWMargins:",
                           QStringLiteral("*HWMargins: %1 %2 %3 %4").arg(c.left).arg(c.bottom).arg(c.right).arg(c.top)}}));
            SetPrinter(nullptr);
        } else {
            SetPrinter(TPrinter::CreatePdf(file));
        }
        TPrinter& p = Printer();
        ASSERT_EQ(p.LogPixelsY(), 300);
        const int w = p.PageWidth(), h = p.PageHeight();
        // A frame around the whole printable area.
        p.BeginDoc();
        p.Canvas()->Rectangle(0, 0, w, h);
        p.EndDoc();
        QImage page;
        if (c.queue) {
            page = printedPage(c.queue, 300);
        } else {
            EXPECT_EQ(testenv::pdfPageSize(file), QSizeF(595, 842));
            page = testenv::renderPdfPage(file, 300);
        }
        ASSERT_FALSE(page.isNull());
        const double px = 300 / 72.0;
        EXPECT_NEAR(page.width(), 2480, 1); // A4
        EXPECT_NEAR(page.height(), 3508, 1);
        EXPECT_NEAR(w, page.width() - (c.left + c.right) * px, 1.5);
        EXPECT_NEAR(h, page.height() - (c.top + c.bottom) * px, 1.5);
        const QRect area(qRound(c.left * px), qRound(c.top * px), w, h);
        expectNear(testenv::inkBounds(page), area, 1);
    }
}

// A job that cannot start (no print service, so no printer and no file; or
// a file in a folder that is not there) leaves the printer as it was: the
// setup then picks a file, and the next job prints into it.
TEST(PrinterAfterAFailedJob, IsAsUsableAsBefore)
{
    testenv::usePrintService(false);
    const QString dir = testenv::freshDir("danach");
    int n = 0;
    for (const QString& failing : {QString(), dir + "/fehlt/x.pdf"}) {
        SCOPED_TRACE(failing.toStdString());
        SetPrinter(nullptr);
        ASSERT_EQ(Printer().QtPrinter()->outputFormat(), QPrinter::PdfFormat) << "kein Drucker installiert";
        // The dialog refuses a file it cannot write: this one's folder went after the setup.
        if (!failing.isEmpty())
            Printer().QtPrinter()->setOutputFileName(failing);
        try {
            printSquare(100, 100, 50);
            ADD_FAILURE() << "gedruckt";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Der Druckauftrag kann nicht gestartet werden.");
        }
        EXPECT_FALSE(Printer().Printing());
        const QString good = dir + QStringLiteral("/gut%1.pdf").arg(++n);
        setUp(QString(), good);
        EXPECT_EQ(Printer().PrinterName(), "PDF: " + good);
        printSquare(300, 300, 150);
        const QImage page = testenv::renderPdfPage(good, 300);
        ASSERT_FALSE(page.isNull()) << "nichts gedruckt";
        expectNear(testenv::inkBounds(page), QRect(300, 300, 150, 150), 1);
    }
    SetPrinter(nullptr);
}
