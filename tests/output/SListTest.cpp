/*
 * Tests the parts list from its file format up to its printed pages. Pure functions are checked
 * first: encoding and decoding of the file bytes, and the lines handed to the printer. The fixture
 * then drives the window StList through its buttons and handlers, while a modal answerer stands in
 * for the file, message and print dialogs. A test sets the answer fields before it clicks, then
 * reads the written file, the logged dialogs or the inked area of the page. Printing goes to an
 * in-memory printer where pixels are measured, and to PDF or a print queue where the real output
 * path matters.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "output/SList.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Memo.h"
#include "platform/Printer.h"
#include "support/Pdf.h"
#include "support/PrintDialogs.h"
#include "support/PrintService.h"
#include "support/TestEnv.h"

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. If the file
// cannot be opened, the failure is recorded and an empty array comes back, so the caller's
// comparison still runs.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// WriteOnly truncates, so earlier content is gone. A failed ASSERT leaves only this helper; the
// calling test goes on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(PartsListFile, EveryLineEndsInCrLfInWindows1252)
{
    // The literal is split after \xFC because a hex escape takes as many hex digits as follow, and
    // the "c" of "ckliste" is one.
    EXPECT_EQ(EncodePartsListFile({"Stückliste", "", "R1\t= 10k"}), QByteArray("St\xFC" "ckliste\r\n\r\nR1\t= 10k\r\n"));
    EXPECT_EQ(EncodePartsListFile({}), QByteArray());
}

TEST(PartsListFile, AnyTextLoads)
{
    // CR LF, a lone LF and a lone CR each end one line, and an ending at the very end opens no
    // further line: "c\r\n\r\n" gives "c" and one empty line, not two. The binary case passes its
    // length of 5, since a plain C string would stop at the leading zero byte.
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n\r\n", {"a", "b", "c", ""}},
        {"\r\n", {""}},
        {"G\xE4nse\x80", {"Gänse€"}},
        // Binary rubbish: every byte is a character, nothing is lost.
        {QByteArray("\x00\x01\xFF\x81\r", 5), {QString(QChar(0)) + QChar(1) + QChar(0xFF) + QChar(0x81)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodePartsListFile(c.bytes), c.lines) << c.bytes.toHex().toStdString();
}

TEST(PartsListFile, PrintedLinesStartWithATabAfterThreeEmptyLines)
{
    EXPECT_EQ(PartsListPrintLines({}), QStringList({"", "", ""}));
    // Indexes 0 to 2 are the empty lines, so "R1" lands at 3 and the long line at 4, where its 300
    // characters are cut to 255.
    const QStringList p = PartsListPrintLines({"R1", QString(300, 'x')});
    EXPECT_EQ(p.mid(3, 1), QStringList({"\tR1"}));
    EXPECT_EQ(p[4].size(), 255);
}

// Owns the forms for one test and answers each modal request from its fields, so no dialog waits
// for a user.
class PartsListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        form.reset(CreateForms({}));
        dir = testenv::freshDir("slist");
    }
    void TearDown() override
    {
        // release() hands the form over, so the unique_ptr does not delete it a second time. The
        // answerer holds this fixture's pointer and must be removed before the fixture dies.
        FreeForms(form.release());
        SetPrinter(nullptr);
        SetModalAnswerer(nullptr);
    }

    ModalAnswer answer(const ModalRequest& r)
    {
        if (r.kind == ModalRequest::OpenFile || r.kind == ModalRequest::SaveFile) {
            // Noted before the answer is chosen, so a cancelled dialog still shows which name it
            // proposed.
            offered = r.text;
            return fileName.isEmpty() ? ModalAnswer{IDCANCEL, {}} : ModalAnswer{IDOK, fileName};
        }
        if (r.kind == ModalRequest::Print)
            return {printResult, {}};
        return {IDOK, {}};
    }

    std::unique_ptr<TForm1> form;
    QString dir;
    // Empty means that the file dialogs are cancelled.
    QString fileName;
    QString offered;
    int printResult = IDOK;
};

TEST_F(PartsListWindow, SaveWritesTheLinesAndLetsOpenStartThere)
{
    StList->SetLines({"Stückliste", "", "R1\t= 10k"});
    fileName = dir + "/LISTE";
    StList->SB_Save->Click();
    // The name was given without an extension; saving adds ".LST".
    EXPECT_EQ(readAll(dir + "/LISTE.LST"), QByteArray("St\xFC" "ckliste\r\n\r\nR1\t= 10k\r\n"));
    EXPECT_EQ(StList->OpenDialog1.FileName, dir + "/LISTE.LST");

    fileName.clear(); // cancelled: nothing more is written
    StList->SetLines({"neu"});
    StList->SB_SaveClick();
    EXPECT_EQ(readAll(dir + "/LISTE.LST"), QByteArray("St\xFC" "ckliste\r\n\r\nR1\t= 10k\r\n"));
    // fileName is still empty, so this load is cancelled; only the proposed name matters.
    StList->SB_LoadClick();
    EXPECT_EQ(offered, dir + "/LISTE.LST");
}

TEST_F(PartsListWindow, TypedTabIsSavedAsTab)
{
    StList->SetLines({});
    StList->show();
    StList->Memo->setFocus();
    QTest::keyClicks(StList->Memo, "R1");
    // The key must reach the memo as a character instead of moving the focus to the next control.
    QTest::keyClick(StList->Memo, Qt::Key_Tab);
    QTest::keyClicks(StList->Memo, "= 1k");
    EXPECT_EQ(StList->Lines(), QStringList({"R1\t= 1k"}));
    fileName = dir + "/tab.lst";
    StList->SB_SaveClick();
    EXPECT_EQ(readAll(dir + "/tab.lst"), QByteArray("R1\t= 1k\r\n"));
    StList->hide();
}

// Saved through a link to another folder: the link stays, the file it
// leads to gets the lines and keeps its mode.
TEST_F(PartsListWindow, SaveWritesThroughALinkAndKeepsTheMode)
{
    const QString elsewhere = testenv::freshDir("elsewhere");
    const QString target = elsewhere + "/echt.LST";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Under the common umask 022 a newly created file gets 0644, so finding 0640 afterwards shows
    // that the mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, dir + "/LISTE.LST"));
    StList->SetLines({"R1"});
    fileName = dir + "/LISTE.LST";
    StList->SB_SaveClick();
    EXPECT_TRUE(QFileInfo(dir + "/LISTE.LST").isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("R1\r\n"));
    struct stat st {};
    ::stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Hidden files are listed too, so a temporary file left beside the target would fail the test.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"echt.LST"});
}

TEST_F(PartsListWindow, FailedSaveRaisesAndKeepsTheOpenName)
{
    StList->OpenDialog1.FileName = "vorher.LST";
    fileName = dir + "/fehlt/x.LST";
    EXPECT_THROW(StList->SB_SaveClick(), EInOutError);
    EXPECT_EQ(StList->OpenDialog1.FileName, "vorher.LST");
}

TEST_F(PartsListWindow, LoadReplacesEverythingAndAFailedLoadNothing)
{
    StList->SetLines({"Stückliste", "", "R1"});
    // Mixed line endings and no ending on the last line: loading gives three lines, and saving
    // them writes CR LF after each one.
    writeAll(dir + "/b.LST", QByteArray("eins\r\nzwei\n\xA0" "drei"));
    fileName = dir + "/b.LST";
    StList->SB_Load->Click();
    EXPECT_EQ(StList->Lines(), QStringList({"eins", "zwei", QString(QChar(0xA0)) + "drei"}));
    // What was loaded is saved unchanged, the no-break space included.
    fileName = dir + "/c.LST";
    StList->SB_SaveClick();
    EXPECT_EQ(readAll(dir + "/c.LST"), QByteArray("eins\r\nzwei\r\n\xA0" "drei\r\n"));

    fileName = dir + "/missing.LST";
    EXPECT_THROW(StList->SB_LoadClick(), EInOutError);
    EXPECT_EQ(StList->Lines().size(), 3);
}

TEST_F(PartsListWindow, OversizedFileIsRefused)
{
    QFile f(dir + "/big.LST");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Resizing gives the file its length, one byte above the limit, without writing content.
    ASSERT_TRUE(f.resize(MaxPartsListFileSize + 1));
    f.close();
    StList->SetLines({"bleibt"});
    fileName = dir + "/big.LST";
    EXPECT_THROW(StList->SB_LoadClick(), EInOutError);
    EXPECT_EQ(StList->Lines(), QStringList({"bleibt"}));
}

// Rows and columns of a page that hold ink.
QRect inkBounds(const QImage& page)
{
    // Anything not pure white counts, including the grey edges of smoothed text; the mask drops
    // the alpha byte. A blank page leaves the rectangle null.
    QRect r;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(PartsListWindow, PrintsThreeEmptyLinesThenEachLineAfterATab)
{
    // 140 dpi across: a cell height of 20 printer pixels.
    SetPrinter(TPrinter::CreateMemory(600, 400, 140, 100));
    StList->SetLines({});
    StList->SB_Print->Click();
    ASSERT_EQ(Printer().Pages().size(), 1u);
    EXPECT_TRUE(inkBounds(Printer().Pages()[0]).isNull());
    // The height follows the horizontal resolution: 20 of 140 dots is a seventh of an inch, which
    // at the vertical 100 dpi would be only 14.
    EXPECT_EQ(Printer().Canvas()->Font.Height, 20);
    EXPECT_EQ(Printer().Canvas()->Font.Name, "Arial");

    StList->SetLines({"R1"});
    StList->SB_PrintClick();
    ASSERT_EQ(Printer().Pages().size(), 1u);
    TCanvas* c = Printer().Canvas();
    const int lineHeight = c->TextHeight("Wg");
    const QRect ink = inkBounds(Printer().Pages()[0]);
    // The three empty lines fill rows 0 to 3 * lineHeight - 1, so the ink must lie within the
    // fourth line. The tab moves it right by at least eight digit widths.
    EXPECT_GE(ink.top(), 3 * lineHeight);
    EXPECT_LT(ink.bottom(), 4 * lineHeight);
    EXPECT_GE(ink.left(), 8 * c->TextWidth("0"));

    // Cancelled: nothing printed.
    printResult = IDCANCEL;
    StList->SetLines({"A", "B"});
    StList->SB_PrintClick();
    EXPECT_EQ(Printer().Pages().size(), 1u);
}

TEST_F(PartsListWindow, LongListsGoOnNewPagesAndLongLinesWrap)
{
    SetPrinter(TPrinter::CreateMemory(300, 200, 140, 100));
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QString("Zeile %1").arg(i);
    StList->SetLines(lines);
    StList->SB_PrintClick();
    const int lineHeight = Printer().Canvas()->TextHeight("Wg");
    const int perPage = 200 / lineHeight;
    // 23 is the 20 lines plus the three empty ones, divided by perPage and rounded up. With a line
    // height of 23, 8 lines fit on a page and (23 + 7) / 8 gives 3 pages.
    EXPECT_EQ(int(Printer().Pages().size()), (23 + perPage - 1) / perPage);

    StList->SetLines({QString(80, 'W')});
    StList->SB_PrintClick();
    ASSERT_EQ(Printer().Pages().size(), 1u);
    const QRect ink = inkBounds(Printer().Pages()[0]);
    EXPECT_LE(ink.right(), 299);
    // The first text row ends at 4 * lineHeight, so ink from there down proves a second row.
    EXPECT_GE(ink.bottom(), 4 * lineHeight); // on more than one line
}

// Without a printer the print dialog says so and still offers the PDF file.
TEST_F(PartsListWindow, PrintDialogWarnsWithoutAPrinterAndOffersThePdfFile)
{
    testenv::usePrintService(false);
    SetPrinter(nullptr);
    StList->SetLines({"R1"});
    const QString warning = "Es ist kein Drucker installiert.\rGedruckt werden kann nur in eine PDF-Datei.";
    printResult = IDCANCEL;
    // Emptied so that entries 0 and 1 below come from this click.
    ClearModalLog();
    StList->SB_Print->Click();
    ASSERT_EQ(ModalLog().size(), 2);
    EXPECT_EQ(ModalLog()[0].kind, ModalRequest::MessageBox);
    EXPECT_EQ(ModalLog()[0].text, warning);
    EXPECT_EQ(ModalLog()[0].caption, "Drucken");
    // The mask keeps the icon bits and leaves the button set out of the comparison.
    EXPECT_EQ(ModalLog()[0].flags & 0xF0, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(ModalLog()[1].kind, ModalRequest::Print);

    // The real boxes: the warning, then Qt's dialog with the file.
    SetModalAnswerer(nullptr);
    testenv::MessageBoxes boxes;
    // Arranged before the click, because the click does not return until the dialog is closed.
    const auto seen = testenv::answerPrintDialog(QString(), QString(), true);
    StList->SB_Print->Click();
    ASSERT_EQ(boxes.Seen().size(), 1);
    EXPECT_EQ(boxes.Seen()[0].text, warning);
    ASSERT_TRUE(seen->shown);
    // The expected entry is translated in Qt's own context, so it matches in whichever language is
    // loaded.
    EXPECT_EQ(seen->printers, QStringList{QCoreApplication::translate("QPrintDialog", "Print to File (PDF)")});
}

// On a real printer (the tests' own print service, a cups-pdf queue at
// 300 dpi with the whole sheet printable) the list comes out as on a page
// of 300 dpi; with a printer installed the dialog warns of nothing.
TEST_F(PartsListWindow, PrintsOnAQueueAsOnAPageOf300Dpi)
{
    REQUIRE_OWN_PRINT_QUEUE("Q");
    SetPrinter(nullptr);
    StList->SetLines({"R1\t10k", "C1\t100n", "Stückliste Seite 1"});
    ClearModalLog();
    StList->SB_Print->Click();
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog()[0].kind, ModalRequest::Print);
    QString error;
    const QString pdf = testenv::takePrintedPdf("Q", &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QImage paper = testenv::renderPdfPage(pdf, 300);
    ASSERT_FALSE(paper.isNull());

    // A4 at 300 dpi. StList still holds the same lines, so both printouts show one list; the
    // tolerance of 3 pixels is about a quarter of a millimetre.
    SetPrinter(TPrinter::CreateMemory(2480, 3508, 300, 300));
    StList->SB_PrintClick();
    ASSERT_EQ(Printer().Pages().size(), 1u);
    const QRect want = testenv::inkBounds(Printer().Pages()[0]);
    const QRect got = testenv::inkBounds(paper);
    EXPECT_NEAR(got.left(), want.left(), 3);
    EXPECT_NEAR(got.top(), want.top(), 3);
    EXPECT_NEAR(got.right(), want.right(), 3);
    EXPECT_NEAR(got.bottom(), want.bottom(), 3);
    testenv::usePrintService(false);
}

// A file chosen in the print dialog that is there already: Qt's dialog asks
// before it accepts it, and that one question is all; "Ja" replaces it.
TEST_F(PartsListWindow, PrintingIntoAnExistingFileAsksOnce)
{
    testenv::usePrintService(false);
    SetPrinter(nullptr);
    const QString pdf = dir + "/liste.pdf";
    // Not a valid PDF, so a page that renders at the end can only come from the new printout.
    writeAll(pdf, "kein PDF");
    StList->SetLines({"R1\t10k"});
    SetModalAnswerer(nullptr);
    testenv::MessageBoxes boxes(QMessageBox::YesRole);
    const auto seen = testenv::answerPrintDialog(QString(), pdf);
    StList->SB_Print->Click();
    ASSERT_TRUE(seen->shown);
    ASSERT_EQ(boxes.Seen().size(), 2); // the warning (no printer installed), then the dialog's question
    EXPECT_TRUE(boxes.Seen()[1].text.contains(pdf)) << boxes.Seen()[1].text.toStdString();
    EXPECT_FALSE(testenv::renderPdfPage(pdf, 300).isNull()) << "nicht ersetzt";
}

} // namespace
