#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "output/Vorschau.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/Printer.h"
#include "output/SList.h"
#include "platform/Exceptions.h"
#include "platform/Memo.h"
#include "support/Pdf.h"
#include "platform/SafeFile.h"
#include "support/PrintDialogs.h"
#include "support/PrintService.h"
#include "support/TestEnv.h"
#include "support/XServer.h"
#include "support/ScrollBarParts.h"
#include "support/Mouse.h"

namespace {

// Pixels are compared exactly, so a grey or blended pixel does not count as black.
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb PageYellow = qRgb(255, 255, 128);

// The bounds of the black pixels of an image (null when there are none).
QRect blackBounds(const QImage& img, const QRect& within = QRect())
{
    // Without a region the whole image is searched. A region must lie inside the image, since
    // pixel() needs valid coordinates.
    const QRect r = within.isNull() ? img.rect() : within;
    // Starts as a null rectangle, which has no effect in a union, so the first black pixel alone
    // sets the bounds. right() and bottom() of the result are the last black column and row.
    QRect b;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) == Black)
                b |= QRect(x, y, 1, 1);
    return b;
}

const QImage& printedPage()
{
    // Needs at least one page, because back() on an empty container is undefined; call it after a
    // print.
    return Printer().Pages().back();
}

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(WindowsDirectory() + "/DRUMO.INI");
        SetPrinter(TPrinter::CreateMemory(2400, 3300, 300, 300));
        SetModalAnswerer([this](const ModalRequest& r) {
            asked.append(r);
            return answer(r);
        });
        form.reset(CreateForms({}));
    }
    void TearDown() override
    {
        FreeForms(form.release());
        SetModalAnswerer(nullptr);
        SetPrinter(nullptr);
    }
    // The preview as Drucken1Click leaves it, shown without a modal loop.
    void open()
    {
        Preview->PreviewOffset = Point(0, 0);
        Preview->BauteilList = &form->BauteilList;
        Preview->TextList = &form->TextList;
        Preview->LineList = &form->LineList;
        Preview->PunktList = &form->PunktList;
        Preview->show();
        // A real window system paints a window only once it has exposed it,
        // and places it at the screen centre once it knows its frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Preview));
        ASSERT_TRUE(testenv::atScreenCentre(Preview));
        ASSERT_TRUE(testenv::settled(Preview));
    }
    // A size for the window, as the window system carries it out.
    void resizeTo(int w, int h)
    {
        Preview->resize(w, h);
        ASSERT_TRUE(testenv::settled(Preview));
        QApplication::processEvents();
    }
    QImage page()
    {
        QApplication::processEvents();
        return mouse::grab(Preview->SeiteBox);
    }
    void print()
    {
        mouse::click(Preview->Drucken, Preview->Drucken->rect().center());
    }
    static QRect part(QScrollBar* bar, QStyle::SubControl sc) { return testenv::ScrollBarPart(bar, sc); }
    TPunkt* dot(int x, int y)
    {
        TPunkt* p = form->NewPunkt({x, y});
        form->PunktList.Add(p);
        return p;
    }

    // Cancels every request by default. SetUp's handler reads this member at each call, so a test
    // can replace it at any time, even after the forms exist.
    std::function<ModalAnswer(const ModalRequest&)> answer = [](const ModalRequest&) {
        return ModalAnswer{IDCANCEL, {}};
    };
    QList<ModalRequest> asked;
    std::unique_ptr<TForm1> form;
};

TEST_F(PreviewWindow, PageIsCentredInTheClientBoxAndFollowsTheWindowsSize)
{
    EXPECT_EQ(Preview->windowTitle(), "Druckvorschau");
    open();
    ASSERT_EQ(Preview->size(), QSize(552, 353));
    EXPECT_EQ(Preview->clientbox->BoundsRect(), QRect(6, 6, 405, 341));
    EXPECT_EQ(Preview->SeiteBox->BoundsRect(), QRect(88, 11, 240, 331));
    EXPECT_DOUBLE_EQ(Preview->PageScale, 3300.0 / 331.0);
    resizeTo(700, 353);
    EXPECT_EQ(Preview->SeiteBox->BoundsRect(), QRect(6 + (553 - 240) / 2, 11, 240, 331));
    // A client box with no room for a page keeps the last layout.
    resizeTo(160, 20);
    ASSERT_LE(Preview->clientbox->Height(), 10);
    EXPECT_EQ(Preview->SeiteBox->BoundsRect().size(), QSize(240, 331));
    EXPECT_DOUBLE_EQ(Preview->PageScale, 3300.0 / 331.0);
}

TEST_F(PreviewWindow, EmptyPlanShowsTheFramedPageAndPrintsAnEmptySheet)
{
    open();
    const QImage img = page();
    // The four corners and a point on the top edge belong to the frame. The page is 240 by 331, so
    // its last column is 239 and its last row 330.
    for (QPoint p : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 330), QPoint(239, 330), QPoint(120, 0)})
        EXPECT_EQ(img.pixel(p), Black) << p.x() << "," << p.y();
    // One pixel is taken off each side to leave out the frame; nothing black may remain inside.
    EXPECT_EQ(blackBounds(img, img.rect().adjusted(1, 1, -1, -1)), QRect());
    EXPECT_EQ(img.pixel(120, 160), PageYellow);
    // The first paint names the printer in the caption.
    EXPECT_EQ(Preview->windowTitle(), "Speicher");
    EXPECT_EQ(Preview->L_Prozent->text(), "100%");

    print();
    // An empty plan still produces a page.
    ASSERT_EQ(Printer().Pages().size(), 1u);
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(blackBounds(printedPage()), QRect());
    EXPECT_TRUE(Preview->isVisible()); // the window stays open
}

TEST_F(PreviewWindow, WholeStepZoomMovesByHundredsAndThumbDropsToAStep)
{
    open();
    QScrollBar* bar = Preview->Prozent;
    mouse::click(bar, part(bar, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(bar->value(), 200);
    mouse::click(bar, part(bar, QStyle::SC_ScrollBarAddPage).center());
    EXPECT_EQ(bar->value(), 600);
    mouse::click(bar, part(bar, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(bar->value(), 500);
    EXPECT_EQ(Preview->L_Prozent->text(), "500%");
    bar->setSliderDown(true);
    bar->setSliderPosition(250);
    bar->setSliderDown(false);
    EXPECT_EQ(bar->value(), 200);
}

TEST_F(PreviewWindow, SwitchingToWholeStepsRoundsToTheNearestHalfToEven)
{
    open();
    QScrollBar* bar = Preview->Prozent;
    for (auto [from, to] : {std::pair{150, 200}, {250, 200}, {350, 400}, {449, 400}}) {
        mouse::click(Preview->RB_Frei, QPoint(5, 8));
        ASSERT_TRUE(Preview->RB_Frei->isChecked());
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 20);
        bar->setValue(from);
        EXPECT_EQ(bar->value(), from); // free mode keeps any value
        mouse::click(Preview->RB_Ganz, QPoint(5, 8));
        EXPECT_EQ(bar->value(), to) << from;
        EXPECT_EQ(bar->singleStep(), 100);
        EXPECT_EQ(bar->pageStep(), 400);
    }
    bar->setValue(300);
    mouse::click(Preview->RB_Frei, QPoint(5, 8));
    EXPECT_EQ(bar->value(), 300);
}

TEST_F(PreviewWindow, PrintedPageScalesByZoomAndResolution)
{
    form->NewPunkt({}); // not in a list: never printed
    dot(40, 40);        // ellipse (38, 38) - (43, 43) in plan pixels
    TLine* line = form->NewLine({40, 80}, {140, 80});
    form->LineList.Add(line);
    // The plan ellipse ends before 43, so its last pixel is 42. At 600 by 300 dpi only the width
    // doubles: 2 * 38 = 76 to 2 * 43 - 1 = 85. At 200 % both directions do.
    struct Case {
        int dpiX, dpiY, zoom;
        QRect dot;
    } cases[] = {
        {300, 300, 100, QRect(QPoint(38, 38), QPoint(42, 42))},
        {600, 300, 100, QRect(QPoint(76, 38), QPoint(85, 42))},
        {300, 300, 200, QRect(QPoint(76, 76), QPoint(85, 85))},
    };
    QRect lineAtOne;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpiX << "x" << c.dpiY << " at " << c.zoom);
        // A new printer for each case brings its resolution and starts without pages.
        SetPrinter(TPrinter::CreateMemory(800, 600, c.dpiX, c.dpiY));
        open();
        Preview->Prozent->setValue(c.zoom);
        print();
        ASSERT_EQ(Printer().Pages().size(), 1u);
        // The sheet is cut at plan row 60, between the dot around row 40 and the line at row 80,
        // so that each is measured alone.
        EXPECT_EQ(blackBounds(printedPage(), QRect(0, 0, 120, 60 * c.zoom / 100)), c.dot);
        const QRect l = blackBounds(printedPage(), QRect(0, 60 * c.zoom / 100, 800, 600 - 60 * c.zoom / 100));
        ASSERT_FALSE(l.isNull());
        // The first case is the measure for the others. The line's thickness is thus taken from a
        // real print and not assumed here.
        if (lineAtOne.isNull()) {
            lineAtOne = l;
            continue;
        }
        // Across, the ratio of the resolutions multiplies the zoom: 600 by 300 dpi at 100 % gives
        // 2 across and 1 down.
        const double sx = double(c.dpiX) / c.dpiY * c.zoom / 100, sy = c.zoom / 100.0;
        // An edge may be off by one pixel through rounding; width and height have two edges and so
        // get twice that.
        EXPECT_NEAR(l.left(), lineAtOne.left() * sx, 1.0);
        EXPECT_NEAR(l.width(), lineAtOne.width() * sx, 2.0);
        EXPECT_NEAR(l.top(), lineAtOne.top() * sy, 1.0);
        EXPECT_NEAR(l.height(), lineAtOne.height() * sy, 2.0);
        Preview->hide();
    }
}

TEST_F(PreviewWindow, PlanBeyondThePageIsCutOffUntilPanningBringsItOn)
{
    SetPrinter(TPrinter::CreateMemory(400, 400, 96, 96));
    dot(1000, 1000);
    open();
    print();
    EXPECT_EQ(blackBounds(printedPage()), QRect());
    // The offset is subtracted in plan pixels: 1000 - 960 = 40 puts the dot on the page, from 38
    // to 42.
    Preview->PreviewOffset = Point(960, 960);
    print();
    EXPECT_EQ(blackBounds(printedPage()), QRect(QPoint(38, 38), QPoint(42, 42)));
}

TEST_F(PreviewWindow, DraggingWithTheLeftButtonSlidesTheDrawingAlongWithThePointer)
{
    open();
    Preview->Prozent->setValue(200);
    // Plan pixels per pixel of the page picture, here about 9.97 * 100 / 200 = 4.98.
    const double k = Preview->PageScale * 100.0 / 200;
    // A drag with the right button must leave the offset alone.
    mouse::press(Preview->SeiteBox, QPoint(100, 100), Qt::RightButton);
    mouse::move(Preview->SeiteBox, QPoint(50, 50));
    mouse::release(Preview->SeiteBox, QPoint(50, 50), Qt::RightButton);
    EXPECT_EQ(Preview->PreviewOffset, Point(0, 0));

    mouse::press(Preview->SeiteBox, QPoint(100, 100), Qt::LeftButton);
    mouse::move(Preview->SeiteBox, QPoint(80, 90));
    mouse::move(Preview->SeiteBox, QPoint(60, 120));
    mouse::release(Preview->SeiteBox, QPoint(60, 120), Qt::LeftButton);
    // Both ends are truncated before they are subtracted: 498 - 299 = 199 across and 498 - 598 =
    // -100 down. The stop at (80, 90) cancels out, so rounding does not add up over the moves.
    EXPECT_EQ(Preview->PreviewOffset, Point(int(k * 100) - int(k * 60), int(k * 100) - int(k * 120)));
    // Not limited: the drawing may leave the page.
    EXPECT_LT(Preview->PreviewOffset.Y, 0);
}

TEST_F(PreviewWindow, PagePictureDrawsThePlanShrunkByItsScale)
{
    dot(100, 100); // plan ellipse (98, 98) - (103, 103)
    open();
    Preview->Prozent->setValue(1000); // 1000 / 996 page pixels per plan pixel
    const QImage img = page();
    EXPECT_EQ(img.pixel(100, 100), Black);
    const QRect b = blackBounds(img, img.rect().adjusted(1, 1, -1, -1));
    // The edges are 98 and 103 times 1000 / 996, so 98.4 and 103.4; the last black pixel is one
    // less than the latter.
    EXPECT_NEAR(b.left(), 98.4, 1.0);
    EXPECT_NEAR(b.right(), 102.4, 1.5);
}

TEST_F(PreviewWindow, EachOpeningStartsAtTheOriginWithTheLastZoom)
{
    dot(10, 10);
    int openings = 0;
    answer = [&](const ModalRequest& r) {
        if (r.dialog != Preview)
            return ModalAnswer{IDCANCEL, {}};
        // Queued before exec(), which returns only when the dialog closes. The checks therefore
        // run inside the modal loop and end it with Escape.
        QTimer::singleShot(0, [&] {
            ++openings;
            EXPECT_EQ(Preview->PreviewOffset, Point(0, 0));
            EXPECT_EQ(Preview->PunktList, &form->PunktList);
            EXPECT_EQ(Preview->BauteilList, &form->BauteilList);
            EXPECT_EQ(Preview->TextList, &form->TextList);
            EXPECT_EQ(Preview->LineList, &form->LineList);
            // The first opening leaves a zoom and an offset behind. The second must find the zoom
            // again and the offset back at zero.
            if (openings == 1) {
                Preview->Prozent->setValue(300);
                Preview->PreviewOffset = Point(50, 60);
            } else {
                EXPECT_EQ(Preview->Prozent->value(), 300);
            }
            QTest::keyClick(Preview, Qt::Key_Escape);
        });
        return ModalAnswer{r.dialog->exec(), {}};
    };
    form->Drucken1Click();
    EXPECT_FALSE(Preview->isVisible());
    form->Drucken1Click();
    // Shows that the queued checks really ran; without this the test could pass with none of them
    // made.
    EXPECT_EQ(openings, 2);
}

TEST_F(PreviewWindow, SetupTakesTheChosenPrintersProportionsAndName)
{
    const QString pdf = testenv::freshDir("preview") + "/page.pdf";
    answer = [&](const ModalRequest& r) {
        if (r.kind != ModalRequest::Print)
            return ModalAnswer{IDCANCEL, {}};
        EXPECT_EQ(r.caption, "Druckereinrichtung");
        SetPrinter(asked.size() == 1 ? TPrinter::CreateMemory(3300, 2400, 300, 300) : TPrinter::CreatePdf(pdf, 300));
        return ModalAnswer{IDOK, {}};
    };
    open();
    mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
    EXPECT_GT(Preview->SeiteBox->Width(), Preview->SeiteBox->Height());
    mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
    EXPECT_LT(Preview->SeiteBox->Width(), Preview->SeiteBox->Height());
    EXPECT_TRUE(Preview->windowTitle().startsWith("PDF: ")) << Preview->windowTitle().toStdString();
    print();
    EXPECT_GT(QFile(pdf).size(), 0);
}

// Printed to a PDF file chosen in the setup (the program's own printer
// turned to a file, as the print dialog does it), then rendered as a reader
// shows it: the PDF target prints at 300 dpi, so at 100 % one plan pixel is
// one printer dot and at 200 % two.
TEST_F(PreviewWindow, PdfPageShowsThePlanAtTheZoomStepsOf300Dpi)
{
    const QString pdf = testenv::freshDir("pdf") + "/plan.pdf";
    SetPrinter(nullptr);
    Printer().QtPrinter()->setOutputFileName(pdf);
    ASSERT_EQ(Printer().LogPixelsX(), PdfResolution);
    EXPECT_EQ(Printer().LogPixelsY(), PdfResolution);
    form->LineList.Add(form->NewLine({40, 80}, {240, 80})); // 200 plan pixels
    // The second printout replaces the first: the user agrees.
    answer = [](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::MessageBox ? IDYES : IDCANCEL, {}}; };
    open();
    const QRect area = Printer().QtPrinter()->pageLayout().paintRectPixels(300);
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Preview->Prozent->setValue(zoom);
        print();
        const QImage page = testenv::renderPdfPage(pdf, 300);
        ASSERT_FALSE(page.isNull()) << "pdftoppm";
        const QRect line = blackBounds(page);
        ASSERT_FALSE(line.isNull());
        EXPECT_NEAR(line.left() - area.left(), 40 * zoom / 100, 2);
        EXPECT_NEAR(line.width(), 200 * zoom / 100, 3); // 17 mm, then 34 mm
        EXPECT_NEAR(line.top() - area.top(), 80 * zoom / 100, 3);
    }
}

// A printout that cannot be written (the disk full) is told, keeps the file
// that was there, and the next printouts, the preview's and the parts
// list's, come out as a fresh printer's would.
TEST_F(PreviewWindow, APrintoutThatCannotBeWrittenIsToldAndTheNextIsWhole)
{
    const QString dir = testenv::freshDir("pdf");
    const QString pdf = dir + "/voll.pdf";
    const auto printList = [&](const QString& file) {
        Printer().QtPrinter()->setOutputFileName(file);
        answer = [](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::Print ? IDOK : IDCANCEL, {}}; };
        StList->SetLines({"R1\t10k", "C1\t100n"});
        StList->SB_PrintClick();
        const QImage page = testenv::renderPdfPage(file, 300);
        EXPECT_FALSE(page.isNull()) << "nichts gedruckt";
        return blackBounds(page);
    };
    SetPrinter(TPrinter::CreatePdf(dir + "/liste1.pdf"));
    const QRect list = printList(dir + "/liste1.pdf");
    Printer().QtPrinter()->setOutputFileName(pdf);
    form->LineList.Add(form->NewLine({40, 80}, {240, 80}));
    answer = [](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::MessageBox ? IDYES : IDCANCEL, {}}; };
    open();
    Preview->Prozent->setValue(200);
    print();
    const QImage first = testenv::renderPdfPage(pdf, 300);
    ASSERT_FALSE(first.isNull()) << "pdftoppm";
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    SetFileFaultHook([](const FileStep& s) { return s.op == FileStep::Write ? ENOSPC : 0; });
    asked.clear();
    print();
    SetFileFaultHook(nullptr);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.back().text, "Die Datei " + pdf + " konnte nicht geschrieben werden.\n"
                                 "Auf dem Datenträger ist nicht genug Platz.");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    EXPECT_FALSE(Printer().Printing());

    EXPECT_EQ(printList(dir + "/liste2.pdf"), list);
    Printer().QtPrinter()->setOutputFileName(pdf);
    answer = [](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::MessageBox ? IDYES : IDCANCEL, {}}; };
    print();
    const QImage again = testenv::renderPdfPage(pdf, 300);
    ASSERT_FALSE(again.isNull()) << "pdftoppm";
    EXPECT_EQ(blackBounds(again), blackBounds(first));
}

// Panned at 1200 %, a drawing larger than the page prints up to the edge of
// the printable area, as the page picture cuts it: on a PDF file the whole
// sheet, which has no margins of its own.
TEST_F(PreviewWindow, PdfPageIsCutAtThePrintableAreasEdge)
{
    const QString pdf = testenv::freshDir("pdf") + "/rand.pdf";
    SetPrinter(TPrinter::CreatePdf(pdf));
    form->LineList.Add(form->NewLine({0, 20}, {400, 20}));
    form->LineList.Add(form->NewLine({30, 0}, {30, 400}));
    form->TextList.Add(form->NewText("Ausgang", nullptr, 0, 30));
    dot(100, 24);
    open();
    Preview->Prozent->setValue(1200);
    Preview->PreviewOffset = Point(10, 10); // the plan's left and top run off the page
    print();
    const int dpi = 75;
    const QImage page = testenv::renderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull()) << "pdftoppm";
    const QRect area = Printer().QtPrinter()->pageLayout().paintRectPixels(dpi);
    EXPECT_EQ(area, Printer().QtPrinter()->pageLayout().fullRectPixels(dpi));
    const QRect ink = blackBounds(page);
    // (the renderer rounds the sheet's last fraction of a pixel up)
    EXPECT_TRUE(area.adjusted(0, 0, 1, 1).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // The lines reach the edges: left, right and bottom.
    EXPECT_LE(ink.left(), area.left() + 1);
    EXPECT_GE(ink.right(), area.right() - 1);
    EXPECT_GE(ink.bottom(), area.bottom() - 1);
}

// The setup only chooses the printer: the real dialog's confirming button
// reads "OK", not "Drucken".
TEST_F(PreviewWindow, SetupDialogConfirmsWithOk)
{
    SetPrinter(TPrinter::CreatePdf(testenv::freshDir("setup") + "/x.pdf"));
    SetModalAnswerer(nullptr);
    open();
    QString title, confirm;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg == Preview)
            return;
        poll.stop();
        title = dlg->windowTitle();
        if (auto* box = dlg->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                confirm = ok->text();
        dlg->reject();
    });
    poll.start(20);
    mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
    EXPECT_EQ(title, "Druckereinrichtung");
    EXPECT_EQ(confirm, "OK");
}

TEST_F(PreviewWindow, APrinterThatCannotStartReportsAndStaysUsable)
{
    // A PDF printer with an empty file name serves as the printer that cannot start.
    SetPrinter(TPrinter::CreatePdf(QString()));
    open();
    print();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.back().kind, ModalRequest::MessageBox);
    EXPECT_EQ(asked.back().text, "Der Druckauftrag kann nicht gestartet werden.");
    // A failed start must not leave the printer marked as busy.
    EXPECT_FALSE(Printer().Printing());
    EXPECT_TRUE(Preview->windowTitle().contains("kein Drucker"));
    EXPECT_TRUE(Preview->isVisible());
}

// After a print that could not start (no print service: no printer and no
// file), the printer is as usable as before: the file chosen next, in the
// preview's setup or in the parts list's print dialog, is printed into.
TEST_F(PreviewWindow, AfterAFailedPrintTheNextChosenFileIsPrinted)
{
    testenv::usePrintService(false);
    SetModalAnswerer(nullptr);
    dot(40, 40);
    StList->SetLines({"R1\t10k"});
    for (const bool partsList : {false, true}) {
        SCOPED_TRACE(partsList ? "Stückliste" : "Vorschau");
        SetPrinter(nullptr);
        open();
        testenv::MessageBoxes boxes;
        print();
        ASSERT_EQ(boxes.Seen().size(), 1);
        EXPECT_EQ(boxes.Seen()[0].text, "Der Druckauftrag kann nicht gestartet werden.");
        EXPECT_TRUE(Preview->windowTitle().contains("kein Drucker"));
        const QString pdf = testenv::freshDir("danach") + "/gedruckt.pdf";
        const auto seen = testenv::answerPrintDialog(QString(), pdf);
        if (partsList) {
            StList->SB_Print->Click(); // warns first: no printer installed
        } else {
            mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
            EXPECT_EQ(Preview->windowTitle(), "PDF: " + pdf);
            print();
        }
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(boxes.Seen().size(), partsList ? 2 : 1);
        EXPECT_FALSE(Printer().Printing());
        const QImage page = testenv::renderPdfPage(pdf, 300);
        ASSERT_FALSE(page.isNull()) << "nichts gedruckt";
        const QRect ink = testenv::inkBounds(page);
        if (partsList)
            EXPECT_GT(ink.top(), 100); // after three empty lines
        else
            EXPECT_EQ(ink, QRect(QPoint(38, 38), QPoint(42, 42)));
        Preview->hide();
    }
}

// The file target is shared: the preview prints without a dialog of its
// own, so before it replaces a file that is there (a parts list printed
// into it) it asks, "Nein" first; "Nein" prints nothing.
TEST_F(PreviewWindow, PrintingOverAnExistingFileAsksFirst)
{
    const QString dir = testenv::freshDir("liste");
    dot(40, 40);
    const struct {
        int answer; // IDYES, IDNO, or 0: the real box, Enter
        bool replaced;
    } cases[] = {{IDNO, false}, {IDYES, true}, {0, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString pdf = dir + QStringLiteral("/liste%1.pdf").arg(++n);
        SetPrinter(TPrinter::CreatePdf(pdf));
        answer = [](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::Print ? IDOK : IDCANCEL, {}}; };
        StList->SetLines({"R1\t10k"});
        StList->SB_PrintClick();
        QFile list(pdf);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        const QByteArray before = list.readAll();
        list.close();
        asked.clear();
        answer = [&](const ModalRequest& r) { return ModalAnswer{r.kind == ModalRequest::MessageBox ? c.answer : IDCANCEL, {}}; };
        std::unique_ptr<testenv::MessageBoxes> real;
        if (!c.answer) {
            SetModalAnswerer(nullptr);
            real = std::make_unique<testenv::MessageBoxes>();
        }
        open();
        print();
        const QString question = "Die Datei " + QDir::toNativeSeparators(pdf) +
                                 " ist bereits vorhanden.\rSoll die Datei überschrieben werden?";
        if (real) {
            ASSERT_EQ(real->Seen().size(), 1);
            EXPECT_EQ(real->Seen()[0].title, "Drucken");
            EXPECT_EQ(real->Seen()[0].text, question);
            EXPECT_EQ(real->Seen()[0].defaultButton, "&Nein");
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].kind, ModalRequest::MessageBox);
            EXPECT_EQ(asked[0].caption, "Drucken");
            EXPECT_EQ(asked[0].text, question);
            EXPECT_EQ(asked[0].flags & 0xF0, unsigned(MB_ICONQUESTION));
        }
        EXPECT_FALSE(Printer().Printing());
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll() != before, c.replaced);
        list.close();
        const QImage page = testenv::renderPdfPage(pdf, 300);
        EXPECT_EQ(testenv::inkBounds(page, QRect(0, 0, 120, 120)).isNull(), !c.replaced);
        Preview->hide();
        SetModalAnswerer([this](const ModalRequest& r) {
            asked.append(r);
            return answer(r);
        });
    }
}

// The preview on a real printer: the tests' own print service and its
// cups-pdf queue (A4, 300 dpi, the whole sheet printable).
class PreviewOnAQueue : public PreviewWindow {
protected:
    void SetUp() override
    {
        PreviewWindow::SetUp();
        REQUIRE_OWN_PRINT_QUEUE("Q");
        SetPrinter(nullptr); // the program's printer as at its start
    }
    void TearDown() override
    {
        PreviewWindow::TearDown();
        testenv::usePrintService(false);
    }
    QImage printedPage(int dpi = 300)
    {
        QString error;
        const QString pdf = testenv::takePrintedPdf("Q", &error);
        EXPECT_FALSE(pdf.isEmpty()) << error.toStdString();
        EXPECT_EQ(testenv::pdfPageSize(pdf), QSizeF(595, 842)) << "A4";
        return testenv::renderPdfPage(pdf, dpi);
    }
};

// At 100 % one plan pixel is one printer pixel of the queue's 300 dpi, at
// 400 % four; so after a fresh start and after the setup went to the PDF
// file and back. The page picture shows the plan where the paper has it.
TEST_F(PreviewOnAQueue, PlanPixelsArePrinterPixelsAtEveryZoomAndAfterADetour)
{
    SetModalAnswerer(nullptr);
    dot(40, 40);  // plan pixels 38 ... 42
    dot(120, 40); // 80 plan pixels further right
    open();
    page();
    EXPECT_EQ(Preview->windowTitle(), "Q");
    for (const char* when : {"beim Start", "nach der PDF-Datei"}) {
        SCOPED_TRACE(when);
        for (int zoom : {100, 400}) {
            SCOPED_TRACE(zoom);
            Preview->Prozent->setValue(zoom);
            print();
            const QImage paper = printedPage();
            ASSERT_FALSE(paper.isNull());
            const QRect first = testenv::inkBounds(paper, QRect(0, 0, 80 * zoom / 100, paper.height()));
            const QRect second = testenv::inkBounds(paper, QRect(80 * zoom / 100, 0, paper.width(), paper.height()));
            EXPECT_NEAR(first.left(), 38 * zoom / 100, 1);
            EXPECT_NEAR(first.top(), 38 * zoom / 100, 1);
            EXPECT_NEAR(second.left() - first.left(), 80 * zoom / 100, 1);
            // The page picture: the paper shrunk to the page box (where the
            // dots are large enough to show).
            if (zoom < 400)
                continue;
            const double shrink = double(paper.height()) / Preview->SeiteBox->Height();
            const QImage picture = page();
            const QRect shown = testenv::inkBounds(picture, picture.rect().adjusted(1, 1, -1, -1));
            EXPECT_NEAR(shown.left(), first.left() / shrink, 1.5);
            EXPECT_NEAR(shown.right(), second.right() / shrink, 1.5);
        }
        Preview->Prozent->setValue(100);
        auto seen = testenv::answerPrintDialog(QString(), testenv::freshDir("umweg") + "/umweg.pdf");
        mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
        ASSERT_TRUE(seen->shown);
        seen = testenv::answerPrintDialog("Q");
        mouse::click(Preview->BitBtn1, Preview->BitBtn1->rect().center());
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(Preview->windowTitle(), "Q");
    }
}

} // namespace
