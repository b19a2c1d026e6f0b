/*
 * Runs print jobs on two targets, pages kept in memory as images and a PDF file, and checks the
 * program-wide printer that SetPrinter exchanges. The memory test reads back single pixels, while
 * the PDF tests look at the file's first bytes and at what remains in its folder. The failure
 * tests send one shared job at an existing file, under injected file errors or a real size limit
 * in a child process, and expect the old bytes to survive.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/resource.h>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Printer.h"
#include "platform/SafeFile.h"
#include "support/TestEnv.h"

TEST(Printer, MemoryPagesAtAFixedResolution)
{
    auto p = TPrinter::CreateMemory(200, 300, 600, 300);
    EXPECT_EQ(p->PageWidth(), 200);
    EXPECT_EQ(p->PageHeight(), 300);
    EXPECT_EQ(p->LogPixelsX(), 600);
    EXPECT_EQ(p->LogPixelsY(), 300);
    // The font scale follows the vertical resolution, 300, not the horizontal 600.
    EXPECT_EQ(p->Canvas()->Font.PixelsPerInch, 300);
    p->Canvas()->Font.Name = "Arial"; // set before the job starts, kept through it
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    TCanvas* c = p->Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(10, 10, 20, 20));
    p->NewPage();
    // Units are now tenths of a millimetre with y pointing up, so going down the page takes
    // negative y.
    c->SetMapMode(MM_LOMETRIC);
    c->FillRect(Rect(0, 0, 254, -254)); // one inch: 600 x 300 pixels, cut at the page
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
    ASSERT_EQ(p->Pages().size(), 2u);
    const QImage& one = p->Pages()[0];
    EXPECT_EQ(one.pixel(10, 10) & 0xFFFFFF, 0u);
    // Right and bottom edges are exclusive: the fill from 10 to 20 ends at pixel 19.
    EXPECT_EQ(one.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    const QImage& two = p->Pages()[1];
    EXPECT_EQ(two.pixel(199, 299) & 0xFFFFFF, 0u);
    EXPECT_EQ(c->Font.Name, "Arial");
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
    // Back to device pixels with y pointing down, so the 16-pixel symbol is drawn 64 dots wide,
    // four per source pixel.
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
    SetPrinter(nullptr);
}

namespace {

void printOnePage(TPrinter& p)
{
    p.BeginDoc();
    TCanvas* c = p.Canvas();
    c->Brush.Color = clBlack;
    c->FillRect(Rect(100, 100, 400, 400));
    p.EndDoc();
}

// A file that cannot be opened reads as empty, which matches neither the old text nor a PDF
// header, so a lost file fails the checks.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Under a file-size limit Qt's PDF printer would stop writing mid-file and
// call the job done.
[[noreturn]] void printPastAFileSizeLimit(const QString& path)
{
    InstallPlatform(qApp);
    const rlimit limit{1024, 1024};
    // Writing past this limit raises SIGXFSZ, which by default ends the process; the write returns
    // an error only if that signal is ignored or handled.
    setrlimit(RLIMIT_FSIZE, &limit);
    auto p = TPrinter::CreatePdf(path);
    p->ReplaceConfirmed(path);
    bool reported = false;
    try {
        printOnePage(*p);
    } catch (const EInOutError& e) {
        reported = e.Message().contains("nicht genug Platz");
    }
    // Death by a signal does not count as exit code 0 either.
    std::_Exit(reported && contents(path) == "die alte Datei" ? 0 : 3);
}

} // namespace

// A PDF job that cannot be written says so and leaves the file that was
// there as it was; the printer then prints the next job as before.
TEST(Printer, APdfJobThatCannotBeWrittenIsReportedAndReplacesNothing)
{
    const QString path = testenv::freshDir("pdffehler") + "/plan.pdf";
    const struct {
        FileStep::Op op;
        int err;
        const char* reason;
    } cases[] = {
        {FileStep::Write, ENOSPC, "Auf dem Datenträger ist nicht genug Platz."},
        {FileStep::Rename, EROFS, "Der Datenträger ist schreibgeschützt."},
        {FileStep::Write, EIO, "Beim Schreiben ist ein Fehler aufgetreten."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ASSERT_TRUE(WriteFileWhole(path, "die alte Datei"));
        auto p = TPrinter::CreatePdf(path);
        p->ReplaceConfirmed(path);
        // Zero lets a step proceed; in the Rename case the writes therefore succeed and only the
        // final replacement fails.
        SetFileFaultHook([&](const FileStep& s) { return s.op == c.op ? c.err : 0; });
        try {
            printOnePage(*p);
            ADD_FAILURE() << "als gedruckt gemeldet";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), "Die Datei " + path + " konnte nicht geschrieben werden.\n" + c.reason);
        }
        // Must be cleared before the retry below, which has to reach the disk, and before c,
        // captured by reference, goes out of scope.
        SetFileFaultHook(nullptr);
        EXPECT_FALSE(p->Printing());
        EXPECT_EQ(contents(path), "die alte Datei");
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.pdf"});
        p->ReplaceConfirmed(path);
        printOnePage(*p);
        EXPECT_TRUE(contents(path).startsWith("%PDF-"));
    }
}

TEST(PrinterDeathTest, APdfJobPastAFileSizeLimitIsReportedAndReplacesNothing)
{
    // This style starts the test program anew for the child, which repeats the setup below before
    // the limit applies; the parent is never limited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = testenv::freshDir("pdflimit") + "/plan.pdf";
    ASSERT_TRUE(WriteFileWhole(path, "die alte Datei"));
    EXPECT_EXIT(printPastAFileSizeLimit(path), testing::ExitedWithCode(0), "");
}
