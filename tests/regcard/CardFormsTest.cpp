#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/Memo.h"
#include "platform/Printer.h"
#include "platform/Shape.h"
#include "platform/Types.h"
#include "regcard/Regist.h"
#include "regcard/Vorsch.h"
#include "support/Mouse.h"
#include "support/Pdf.h"
#include "support/PrintService.h"
#include "support/XServer.h"
#include "support/TestEnv.h"

using namespace telvanor;

namespace {

// The caption form1 takes on activation; before that it shows only the part in front of the dash.
const QString kCaption = QStringLiteral("Anwender-Registrierung  -  Drumo 3.0");

// Splits the grey scale in the middle, so a smoothed edge pixel counts only when it is more than
// about half black. Silver, at grey 192, counts as light.
bool isDark(QRgb c)
{
    return qGray(c) < 128;
}

// Counts the dark pixels of row y from x0 up to but not including x1. The range must lie inside
// the image, because QImage::pixel has no defined result outside it; an empty range gives 0.
int darkInRow(const QImage& img, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += isDark(img.pixel(x, y));
    return n;
}

// QRect's right and bottom are inclusive, so the row loop runs to bottom itself and the exclusive
// end passed to darkInRow is right + 1.
int darkInRect(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        n += darkInRow(img, y, r.left(), r.right() + 1);
    return n;
}

// The cut lines: runs of rows that start dark at the card's left edge x0 and
// stay dark for at least minDark pixels. The last row of each run.
std::vector<int> cutLineRows(const QImage& img, int x0, int minDark)
{
    // Taking the last row of a run keeps the distance between two lines correct for a pen several
    // dots wide, even when the page's top edge clips the upper part of the first line.
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y) {
        // A dash starts at the left edge, so one dark pixel among the first three is enough.
        // Frames and text begin further right and fail this part; short marks at the edge fail the
        // minDark part.
        bool line = darkInRow(img, y, x0, x0 + 3) > 0 && darkInRow(img, y, x0, img.width()) >= minDark;
        if (!line)
            continue;
        // A row directly below the last one found belongs to the same line and replaces it: dark
        // rows 7, 8 and 20 give 8 and 20.
        if (!rows.empty() && rows.back() == y - 1)
            rows.back() = y;
        else
            rows.push_back(y);
    }
    return rows;
}

class CardForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        form1 = std::make_unique<TForm1>();
        form2 = std::make_unique<TForm2>();
        // Counts the request to end instead of quitting, so the test process lives on and the
        // number of requests can be checked.
        form1->OnTerminate = [this] { ++terminated; };
        // Each request is answered at once. The lambda reads printAnswer when the dialog is asked
        // for, so a test may still change it after SetUp.
        SetModalAnswerer([this](const ModalRequest& r) {
            ModalAnswer a;
            a.result = r.kind == ModalRequest::Print ? printAnswer : IDOK;
            return a;
        });
    }
    void TearDown() override
    {
        // The global handlers go first: this one captures the fixture, and a help opener set by a
        // test may capture that test's local variables, so neither may outlive them.
        SetModalAnswerer({});
        SetPrinter(nullptr);
        SetHelpOpener({});
        // form2 refers to memos owned by form1, so it is destroyed before them.
        form2.reset();
        form1.reset();
    }

    // Waits for real activation because the caption and the date are set by it. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    void showForm1()
    {
        form1->show();
        form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    }

    // A form a test has not shown takes its click straight at the button.
    void click(QWidget* w)
    {
        const QPoint centre(w->width() / 2, w->height() / 2);
        if (w->window()->isVisible())
            mouse::click(w, centre);
        else
            QTest::mouseClick(w, Qt::LeftButton, {}, centre);
    }

    // grab paints the window anew even when it is hidden, so the image shows the data of this
    // moment. The fixed 32-bit format makes the pixel reads independent of the screen's depth.
    QImage cardOnScreen()
    {
        return form2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    int terminated = 0;
    int printAnswer = IDOK;
};

} // namespace

// Both forms have a dialog border: a caption with a close box, neither
// minimise nor maximise (the card window asked for both before), not
// resizable; each opens with its frame in the middle of the screen.
TEST_F(CardForms, BothFormsHaveDialogBordersAtTheScreenCentre)
{
    showForm1();
    form2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
    for (QWidget* f : {static_cast<QWidget*>(form1.get()), static_cast<QWidget*>(form2.get())}) {
        SCOPED_TRACE(f->objectName().toStdString());
        EXPECT_FALSE(f->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(f->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        EXPECT_TRUE(testenv::atScreenCentre(f));
        if (testenv::onRealX()) {
            const testenv::FrameRequest r = testenv::frameRequest(f);
            EXPECT_TRUE(r.title);
            EXPECT_TRUE(r.close);
            EXPECT_FALSE(r.minimise);
            EXPECT_FALSE(r.maximise);
        }
    }
}

// form1 is never shown here, so these are the values before the first activation: the short
// caption and the word "Datum" in place of a date.
TEST_F(CardForms, InitialControls)
{
    EXPECT_EQ(form1->size(), QSize(540, 351));
    EXPECT_EQ(form1->windowTitle(), "Anwender-Registrierung");
    EXPECT_EQ(form1->Firma->text(), "Firma");
    EXPECT_EQ(form1->Name->text(), "Vorname Name ");
    EXPECT_EQ(form1->Strasse->text(), "Straße Haus-Nr. (Postfach)");
    EXPECT_EQ(form1->Kaufdatum->text(), "Datum");
    EXPECT_EQ(form1->Mitteilung->Lines(), QStringList{"Ihre Mitteilung..."});
    EXPECT_EQ(form1->Vertrieb->Lines(), (QStringList{"Vertrieb...", "", "", ""}));
    EXPECT_EQ(form1->Mitteilung->toolTip(), "Anregungen, Wünsche, Kritik ...");
    EXPECT_EQ(form1->PrintKnopf->text(), "&Drucken");
    EXPECT_EQ(form1->PrintKnopf->toolTip(), "Registrierung drucken oder faxen");
    EXPECT_EQ(form1->ProduktKnopf->toolTip(), "weitere VELTRA-Produkte");
    // The logo's tooltip is the form's hint: the maker's name and address.
    EXPECT_EQ(form1->Panel1->toolTip(), form1->Hint());
    EXPECT_TRUE(form1->Hint().contains(QString::fromUtf8(MakerName)));
    EXPECT_TRUE(form1->Hint().contains(QString::fromUtf8(MakerTown)));
    EXPECT_EQ(form2->size(), QSize(566, 358));
    EXPECT_EQ(form2->windowTitle(), "Registrierung drucken");
    EXPECT_FALSE(form2->isVisible());
    EXPECT_EQ(form2->SpeedButton1->text(), "&A&bbruch");
}

// Activation overwrites the date with today's when the user comes from the card window, but not
// when he comes back from another program. The three steps check the first showing, the return
// from form2 and the return from outside.
TEST_F(CardForms, ActivationSetsCaptionAndTodayAgainAfterTheCardWindow)
{
    showForm1();
    const QString today = DateToStr(QDate::currentDate());
    EXPECT_EQ(form1->windowTitle(), kCaption);
    EXPECT_EQ(form1->Kaufdatum->text(), today);

    form1->Kaufdatum->setText("01.02.93");
    click(form1->PrintKnopf);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form2.get()));
    // The date typed by hand reaches the card, although form1 resets its own field afterwards.
    EXPECT_EQ(form2->KaufdatumStr, "01.02.93");

    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    EXPECT_EQ(form1->Kaufdatum->text(), today);
    EXPECT_EQ(form1->windowTitle(), kCaption);

    // Away to another program and back: what was typed stays.
    form1->Kaufdatum->setText("01.02.93");
    // Emitting the signal by hand with no window stands for a switch to another program; the
    // second emit brings the focus back. No real second program is needed, and form2 does not come
    // between.
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    Q_EMIT qGuiApp->focusWindowChanged(form1->windowHandle());
    EXPECT_EQ(form1->Kaufdatum->text(), "01.02.93");
}

// The limit counts stored characters, with a line break as two. Each part starts just below or at
// the limit and checks what one kind of input may still add.
TEST_F(CardForms, MemosRefuseCharactersPastTheirLimit)
{
    showForm1();
    struct Case {
        TMemo* memo;
        int limit;
    };
    for (Case k : {Case{form1->Vertrieb, 400}, Case{form1->Mitteilung, 500}}) {
        // Two places are left: of "xyz" the x and y go in and the z is refused, which leaves
        // exactly 400 or 500 characters.
        k.memo->setPlainText(QString(k.limit - 2, 'a'));
        k.memo->moveCursor(QTextCursor::End);
        k.memo->setFocus();
        QTest::keyClicks(k.memo, "xyz");
        EXPECT_EQ(k.memo->TextLength(), k.limit);
        EXPECT_TRUE(k.memo->toPlainText().endsWith("xy"));
        // A line break needs two characters, as the original stores it.
        k.memo->setPlainText(QString(k.limit - 1, 'a'));
        // With one place left the break would bring 399 to 401, or 499 to 501, so it is refused
        // whole and the text stays as it was.
        k.memo->moveCursor(QTextCursor::End);
        QTest::keyClick(k.memo, Qt::Key_Return);
        EXPECT_EQ(k.memo->toPlainText(), QString(k.limit - 1, 'a'));
        // Typing over a selection replaces it, so it still fits.
        k.memo->setPlainText(QString(k.limit, 'a'));
        k.memo->selectAll();
        QTest::keyClicks(k.memo, "b");
        EXPECT_EQ(k.memo->toPlainText(), "b");
        // Pasting is cut to what fits.
        k.memo->setPlainText(QString(k.limit - 3, 'a'));
        k.memo->moveCursor(QTextCursor::End);
        // Three places are left for five characters, so "123" goes in and "45" is dropped. Unlike
        // the line break, a paste is accepted in part.
        QApplication::clipboard()->setText("12345");
        k.memo->paste();
        EXPECT_EQ(k.memo->TextLength(), k.limit);
        EXPECT_TRUE(k.memo->toPlainText().endsWith("123"));
    }
}

// A tab belongs to the text here, so the key must not move the focus to the next control as it
// does in a dialog's other fields.
TEST_F(CardForms, TabKeyTypesATabInTheMemos)
{
    showForm1();
    for (TMemo* m : {form1->Mitteilung, form1->Vertrieb}) {
        m->setPlainText("ab");
        m->setFocus();
        m->moveCursor(QTextCursor::End);
        QTest::keyClick(m, Qt::Key_Tab);
        EXPECT_EQ(m->toPlainText(), "ab\t");
        EXPECT_TRUE(m->hasFocus());
    }
}

// Ctrl+V where nothing has been copied yet (a fresh X server has no
// clipboard owner): the message and the dealer keep their text and selection.
TEST_F(CardForms, PasteWithAnEmptyClipboardLeavesTheMemosAsTheyWere)
{
    showForm1();
    QApplication::clipboard()->clear();
    for (TMemo* m : {form1->Mitteilung, form1->Vertrieb}) {
        m->setFocus();
        m->setPlainText("Bitte um Rückruf");
        m->selectAll();
        QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m->toPlainText(), "Bitte um Rückruf");
        EXPECT_EQ(m->textCursor().selectedText(), "Bitte um Rückruf");
    }
}

TEST_F(CardForms, MemoScreenLinesAreTheLinesTheMemoShows)
{
    const QString text = "Ein sehr langer Text, der sich ueber viele Zeilen des Mitteilungsfelds erstreckt "
                         "und darum umgebrochen wird. Einwortohneendeeinwortohneendeeinwortohneende.\nZweiter Absatz";
    form1->Mitteilung->setPlainText(text);
    const QStringList before = form1->Mitteilung->Lines();
    showForm1();
    // The memo's own layout, once it has laid out every paragraph it shows.
    const auto laidOut = [&] {
        for (QTextBlock b = form1->Mitteilung->document()->begin(); b.isValid(); b = b.next())
            if (b.layout()->lineCount() == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(laidOut)) << "the memo never laid its text out";
    QStringList shown;
    for (QTextBlock b = form1->Mitteilung->document()->begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            shown << b.text().mid(b.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textLength());
    EXPECT_EQ(form1->Mitteilung->Lines(), shown);
    EXPECT_EQ(before, shown);
    EXPECT_GT(shown.size(), 3);
    EXPECT_EQ(shown.join(""), QString(text).remove('\n'));
    EXPECT_EQ(form1->Mitteilung->Line(int(shown.size())), QString());
}

// The edit fields are handed over as strings at the click, while the memos are handed over as
// widgets. Later edits in a memo therefore reach the card and later edits in a field do not.
TEST_F(CardForms, DruckenHandsOverTheDataAndTheMemosThemselves)
{
    showForm1();
    form1->Firma->setText("Muster AG");
    form1->Name->setText("Erika Beispiel");
    form1->Strasse->setText("Hauptstr. 1");
    form1->PLZ->setText("99999 Irgendwo");
    form1->Telefon->setText("0123 456");
    // Replaces the name entered above to check the cut: of 300 characters the card receives the
    // first 255.
    form1->Firma->setText(QString(300, 'F'));
    click(form1->PrintKnopf);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->FirmaStr, QString(255, 'F'));
    EXPECT_EQ(form2->NameStr, "Erika Beispiel");
    EXPECT_EQ(form2->StrasseStr, "Hauptstr. 1");
    EXPECT_EQ(form2->PLZStr, "99999 Irgendwo");
    EXPECT_EQ(form2->TitelStr, "Drumo 3.0");
    EXPECT_EQ(form2->TelefonStr, "0123 456");
    EXPECT_EQ(form2->MitteilungLines.data(), form1->Mitteilung);
    EXPECT_EQ(form2->VertriebLines.data(), form1->Vertrieb);

    // The card follows the memo without another "Drucken".
    form1->Mitteilung->setPlainText("Neue Nachricht");
    EXPECT_EQ(form2->Content().Mitteilung, QStringList{"Neue Nachricht"});
    // A message the memo wraps into more than 13 lines gives the card its first 13.
    form1->Mitteilung->setPlainText(QString("Wort ").repeated(120));
    // The 120 words of five characters make 600 characters, which wrap into more lines than the
    // card has message slots.
    const CardContent content = form2->Content();
    EXPECT_GT(content.Mitteilung.size(), MessageSlots);
    int filled = 0;
    // Message slots are the items at x 1100 from y -520 downward; the dealer lines share that x
    // but lie higher, from y -200. The counter pairs slots with memo lines, so it relies on the
    // layout listing them from top to bottom.
    for (const CardItem& it : CardLayout(content))
        if (it.a.X == 1100 && it.a.Y <= -520) {
            EXPECT_EQ(it.text, content.Mitteilung[filled]);
            ++filled;
        }
    // Without this count the loop could pass having found no slot at all.
    EXPECT_EQ(filled, MessageSlots);
    // A window already open only comes to the front.
    click(form1->PrintKnopf);
    EXPECT_TRUE(form2->isVisible());
}

TEST_F(CardForms, CardOnScreenChangesWithTheMemoAtItsNextPaint)
{
    showForm1();
    form1->Mitteilung->setPlainText(QString());
    click(form1->PrintKnopf);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
    // The message area: 110 mm from the left, from 52 mm down; 4 units per pixel.
    const QRect messageArea(25 + 1100 / 4, 25 + 520 / 4, 200, 13 * 10);
    // In pixels the area starts at 25 + 275 = 300 and 25 + 130 = 155, and its 13 lines are 40 / 4
    // = 10 pixels high.
    QImage empty = cardOnScreen();
    // An empty memo leaves the area blank, so dark pixels found later can come only from the
    // message.
    EXPECT_EQ(darkInRect(empty, messageArea), 0);
    form1->Mitteilung->setPlainText("Hallo");
    // Nothing tells form2 about the change; the new paint alone has to fetch the memo's text.
    QImage written = cardOnScreen();
    EXPECT_GT(darkInRect(written, messageArea), 10);
}

// Checks single pixels against the screen mapping, so a change of the scale, the origin or a pen
// width shows up here.
TEST_F(CardForms, CardOnScreenGeometry)
{
    QImage img = cardOnScreen();
    // Dashed cut lines at rows 25 and 25 + 1070/4, from x 25 to 550.
    auto rows = cutLineRows(img, 25, 200);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], 25);
    // The lower line is 1070 / 4 = 267.5 pixels below row 25, and 292.5 comes out as row 293.
    EXPECT_EQ(rows[1], 293);
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        if (isDark(img.pixel(x, 25))) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_EQ(first, 25);
    // The 2100 units are 525 pixels, so the last possible column is 25 + 525 - 1 = 549. The line
    // may end in a gap, hence the 24 pixels of slack in the next check.
    EXPECT_LE(last, 549);
    EXPECT_GE(last, 549 - 24);
    EXPECT_LT(darkInRow(img, 25, 25, 550), 525); // dashed
    // The address window's left edge: x 25 + 160/4, y 150 to 262.
    for (int y : {152, 200, 260})
        EXPECT_TRUE(isDark(img.pixel(65, y))) << y;
    // The pixel just outside the frame is light, which pins the edge to column 65.
    EXPECT_FALSE(isDark(img.pixel(64, 200)));
    // The title frame's heavy pen (0.8 mm): 2 pixels on the edge at x 25 + 12.5.
    EXPECT_FALSE(isDark(img.pixel(35, 40)));
    // The edge lies at 37.5 and the pen is 8 / 4 = 2 pixels wide, so columns 36 and 37 are dark
    // and their neighbours light. Row 40 lies between the frame's upper and lower edges, so only
    // the left side is met.
    EXPECT_TRUE(isDark(img.pixel(36, 40)));
    EXPECT_TRUE(isDark(img.pixel(37, 40)));
    EXPECT_FALSE(isDark(img.pixel(38, 40)));
}

TEST_F(CardForms, PrintingPutsTheCardAtTrueSizeOnTheTopOfThePage)
{
    for (int dpi : {300, 600}) {
        // Dividing by 25 instead of 25.4 makes the page slightly larger than A4: 2520 dots wide at
        // 300 dpi, while the card takes 2480. The strip to the right of the card can thus be
        // checked for stray marks.
        SetPrinter(TPrinter::CreateMemory(dpi * 210 / 25, dpi * 297 / 25, dpi, dpi));
        form2->FirmaStr = "Muster AG";
        form2->TitelStr = "Drumo 3.0";
        form2->PrintKnopfClick();
        const auto& pages = Printer().Pages();
        ASSERT_EQ(pages.size(), 1u) << dpi;
        EXPECT_FALSE(Printer().Printing());
        QImage page = pages[0];
        const int length = RoundHalfEven(2100.0 * dpi / 254);
        // At 300 dpi the length is 2480 dots and the distance 1264; at 600 dpi they are 4961 and
        // 2528.
        const int apart = RoundHalfEven(1070.0 * dpi / 254);
        // The card starts at the page's left edge, so x0 is 0. The dashes cover about three
        // quarters of a line, well above the half asked for.
        auto rows = cutLineRows(page, 0, length / 2);
        ASSERT_EQ(rows.size(), 2u) << dpi;
        // The upper cut line on the page's top row, the lower one 107 mm below.
        EXPECT_EQ(rows.front(), 0) << dpi;
        EXPECT_EQ(rows.back() - rows.front(), apart) << dpi;
        int last = 0;
        for (int x = 0; x < page.width(); ++x)
            if (isDark(page.pixel(x, 0)))
                last = x;
        EXPECT_LE(last, length);
        EXPECT_GE(last, length - 30);
        EXPECT_EQ(darkInRow(page, 0, length + 1, page.width()), 0);
        // The sender's company at 20 mm x 20 mm.
        const int at = RoundHalfEven(200.0 * dpi / 254);
        // The probe is half an inch wide and a sixth of an inch high, from the text's upper left
        // corner; at 300 dpi it starts at dot 236. It asks only that something is written there,
        // not for the shape of the letters.
        EXPECT_GT(darkInRect(page, QRect(at, at, dpi / 2, dpi / 6)), 20) << dpi;
        // Nothing below the lower cut line.
        EXPECT_EQ(darkInRect(page, QRect(0, rows.back() + 1, page.width(), page.height() - rows.back() - 1)), 0);
    }
    // One print dialog for each of the two resolutions.
    EXPECT_EQ(ModalLog().size(), 2);
    EXPECT_EQ(ModalLog().first().kind, ModalRequest::Print);
}

// Dark runs along a row from x0 to x1: the dashes of a dashed line.
int darkRuns(const QImage& img, int y, int x0, int x1)
{
    // Counts the changes from light to dark. A run already dark at x0 counts too, because the
    // state before it is taken as light: dark, dark, light, dark gives 2.
    int runs = 0;
    bool dark = false;
    for (int x = x0; x < x1; ++x) {
        const bool d = isDark(img.pixel(x, y));
        runs += d && !dark;
        dark = d;
    }
    return runs;
}

// The card's cut lines are dashed (pen width 1) on paper of any resolution:
// a pen wider than one printer dot keeps its dashes, grown with its width.
TEST_F(CardForms, CutLinesStayDashedOnPaper)
{
    for (int dpi : {300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        // The page is about 122 mm high, enough for the card's 107 mm, which keeps the image small
        // at 1200 dpi.
        SetPrinter(TPrinter::CreateMemory(dpi * 210 / 25, dpi * 120 / 25, dpi, dpi));
        form2->PrintKnopfClick();
        ASSERT_EQ(Printer().Pages().size(), 1u);
        const QImage& page = Printer().Pages()[0];
        const int length = RoundHalfEven(2100.0 * dpi / 254);
        // The pen is one unit, a tenth of a millimetre, wide but never less than one dot: 1, 2 and
        // 5 dots at 300, 600 and 1200 dpi.
        const int width = std::max(1, RoundHalfEven(dpi / 254.0));
        // 18 on and 6 off at one dot, each times the pen's width in dots.
        const int period = 24 * width;
        // This expects about 103 dashes at 300 and 600 dpi and 82 at 1200. The slack of two allows
        // for a dash cut off at the end.
        EXPECT_NEAR(darkRuns(page, 0, 0, length), length / period, 2);
        // With 18 of 24 parts dark about 75 percent are expected; a line whose gaps had closed
        // would come near 100.
        EXPECT_LT(darkInRow(page, 0, 0, length), length * 85 / 100);
    }
    // The PDF target at its highest resolution, as a reader shows it.
    const QString pdf = testenv::freshDir("card") + "/karte.pdf";
    SetPrinter(TPrinter::CreatePdf(pdf, 1200));
    form2->PrintKnopfClick();
    // The card starts at the corner of the printable area, so the strip is cut out from there. The
    // area is asked for at 300 dpi because the PDF is rendered at that resolution.
    const QRect area = Printer().QtPrinter()->pageLayout().paintRectPixels(300);
    const QImage top = testenv::renderPdfPage(pdf, 300, 1, QRect(area.left(), area.top(), 2500, 30));
    ASSERT_FALSE(top.isNull()) << "pdftoppm";
    // Takes the darkest row of the strip as the line, since the rendering may shift it by a row or
    // so.
    int row = 0;
    for (int y = 0; y < top.height(); ++y)
        if (darkInRow(top, y, 0, top.width()) > darkInRow(top, row, 0, top.width()))
            row = y;
    EXPECT_GT(darkInRow(top, row, 0, top.width()), 1500); // the line is there
    EXPECT_GT(darkRuns(top, row, 0, top.width()), 60);     // and dashed
}

// The dialog is asked for once, and on a cancel no page may be started: the page number stays 0 as
// well as the list empty.
TEST_F(CardForms, CancelledPrintDialogPrintsNothing)
{
    SetPrinter(TPrinter::CreateMemory(200, 200, 100, 100));
    printAnswer = IDCANCEL;
    click(form2->SpeedButton2);
    EXPECT_EQ(ModalLog().size(), 1);
    EXPECT_TRUE(Printer().Pages().empty());
    EXPECT_EQ(Printer().PageNumber(), 0);
}

// Abbruch closes only the card window and leaves the program running; EndeKnopf hides form1 and
// asks for the end exactly once.
TEST_F(CardForms, AbbruchHidesTheCardWindowBeendenEndsTheProgram)
{
    showForm1();
    click(form1->PrintKnopf);
    EXPECT_TRUE(form2->isVisible());
    click(form2->SpeedButton1);
    EXPECT_FALSE(form2->isVisible());
    EXPECT_TRUE(form1->isVisible());
    EXPECT_EQ(terminated, 0);
    click(form1->EndeKnopf);
    EXPECT_FALSE(form1->isVisible());
    EXPECT_EQ(terminated, 1);
}

// Alt+D comes from the ampersand in "&Drucken" and must do the same as a click on the button.
TEST_F(CardForms, AcceleratorClicksTheButton)
{
    showForm1();
    QTest::keyClick(form1.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(form2->isVisible());
}

// A missing help file gives a message box and the opener is not called; once the file exists the
// opener gets its full path.
TEST_F(CardForms, ProduktInfosOpensInfoHlpFromTheProgramDirectory)
{
    QStringList opened;
    SetHelpOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    const QString path = ProgramDirectory() + "INFO.HLP";
    // A file left by an earlier run would spoil the first half, which needs it missing.
    QFile::remove(path);
    click(form1->ProduktKnopf);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog().first().kind, ModalRequest::MessageBox);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty, since only its presence decides whether the opener is called.
    f.close();
    click(form1->ProduktKnopf);
    EXPECT_EQ(opened, QStringList{path});
    QFile::remove(path);
}

// First lets the real timer run to prove that it is connected, then calls its handler directly so
// that each step can be checked exactly.
TEST_F(CardForms, LogoTimerMovesTheDots)
{
    EXPECT_EQ(form1->Timer1->interval(), 100);
    EXPECT_TRUE(form1->Timer1->isActive());
    std::array<int, 5> start{};
    for (int k = 0; k < 5; ++k)
        start[k] = form1->Shape[13 + k]->Top();
    EXPECT_EQ(start, (std::array<int, 5>{20, 52, 68, 36, 20}));
    // First and last rest one tick and go down; the others go up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form1->Shape[13]->Top() > 21; }, 5000));
    // The wait ended above 21, and the first dot rests on its first tick, so at least three ticks
    // have passed and each of the five dots has left its start.
    EXPECT_GT(form1->Shape[13]->Top(), 20);
    EXPECT_LT(form1->Shape[14]->Top(), 52);
    EXPECT_LT(form1->Shape[15]->Top(), 68);
    EXPECT_LT(form1->Shape[16]->Top(), 36);
    EXPECT_GT(form1->Shape[17]->Top(), 20);
    // Each handler run moves each dot by exactly one pixel or rests it.
    form1->Timer1->stop();
    // With the timer stopped only these calls move the dots. A dot's full cycle takes 97 ticks, so
    // 120 take each one through both turning points.
    for (int tick = 0; tick < 120; ++tick) {
        std::array<int, 5> before{};
        for (int k = 0; k < 5; ++k)
            before[k] = form1->Shape[13 + k]->Top();
        form1->Timer1Timer();
        for (int k = 0; k < 5; ++k) {
            int top = form1->Shape[13 + k]->Top();
            EXPECT_LE(std::abs(top - before[k]), 1);
            EXPECT_GE(top, 20);
            EXPECT_LE(top, 68);
            EXPECT_EQ(form1->Shape[13 + k]->Left(), (std::array<int, 5>{3, 19, 35, 51, 67})[k]);
        }
    }
}

// Pixel (5, 5) is the middle of the 11 by 11 image and (5, 0) the top of the circle. The mask
// removes the alpha byte, so only the colour is compared.
TEST_F(CardForms, LogoDotIsAFilledCircleWithASilverOutline)
{
    TShape* dot = form1->Shape[13];
    QImage img = mouse::grab(dot);
    EXPECT_EQ(img.size(), QSize(11, 11));
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x008000u);   // green inside
    EXPECT_EQ(img.pixel(5, 0) & 0xFFFFFF, 0xC0C0C0u);   // silver outline
    EXPECT_NE(img.pixel(0, 0) & 0xFFFFFF, 0x008000u);   // the corner is outside
}

// On a real printer (the tests' own print service, a cups-pdf queue: A4,
// the whole sheet printable) the card comes out at true size from the
// sheet's top edge: cut lines 210 mm long and 107 mm apart.
TEST_F(CardForms, OnAQueueTheCardComesOutAtTrueSizeAtTheTopOfTheSheet)
{
    REQUIRE_OWN_PRINT_QUEUE("Q");
    SetPrinter(nullptr);
    form2->FirmaStr = "Muster AG";
    form2->TitelStr = "Drumo 3.0";
    click(form2->SpeedButton2);
    QString error;
    const QString pdf = testenv::takePrintedPdf("Q", &error);
    testenv::usePrintService(false);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    EXPECT_EQ(testenv::pdfPageSize(pdf), QSizeF(595, 842));
    const QImage page = testenv::renderPdfPage(pdf, 300);
    ASSERT_FALSE(page.isNull()) << "pdftoppm";
    const int length = RoundHalfEven(2100.0 * 300 / 254), apart = RoundHalfEven(1070.0 * 300 / 254);
    const auto rows = cutLineRows(page, 0, length / 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LE(rows.front(), 1);
    EXPECT_NEAR(rows.back() - rows.front(), apart, 1);
    int last = 0;
    for (int x = 0; x < page.width(); ++x)
        if (isDark(page.pixel(x, rows.front())))
            last = x;
    EXPECT_GE(last, length - 30); // the last dash ends within a dash's length of 210 mm
    // The sender's company at 20 mm x 20 mm.
    EXPECT_GT(darkInRect(page, QRect(236, 236, 150, 50)), 20);
}

// The card window on the screen itself (the X server's picture, the card
// area above the buttons), and the card as the window would paint it now.
static QImage cardOnTheScreen(QWidget* card)
{
    const QPoint at = card->mapToGlobal(QPoint(0, 14));
    return card->screen()->grabWindow(0, at.x(), at.y(), card->width(), 290).toImage().convertToFormat(QImage::Format_RGB32);
}

static QImage cardAsPainted(QWidget* card)
{
    return card->grab(QRect(0, 14, card->width(), 290)).toImage().convertToFormat(QImage::Format_RGB32);
}

// The card window shows the data it holds after it was covered and is
// exposed again: new data given by "Drucken" while the input form lay over
// it, a message typed while another window covered it, or a field set
// while it lay behind the input form and it is then brought to the front.
// Qt answers an exposure from what the window painted last.
TEST_F(CardForms, AnExposedCardShowsTheDataItHolds)
{
    if (!testenv::onRealX())
        GTEST_SKIP() << "Verdecken und Aufdecken gibt es nur auf einem echten X-Server.";
    enum How { ByDrucken, Covered, ToTheFront };
    for (const How how : {ByDrucken, Covered, ToTheFront}) {
        SCOPED_TRACE(how == ByDrucken ? "Drucken" : how == Covered ? "verdeckt" : "nach vorn");
        form1->Firma->setText("Alte Firma GmbH");
        form1->Mitteilung->setPlainText("Alte Mitteilung");
        showForm1();
        click(form1->PrintKnopf);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form2.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cardOnTheScreen(form2.get()) == cardAsPainted(form2.get()); }, 10000))
            << "die Karte erscheint nicht";
        const QImage before = cardAsPainted(form2.get());
        QWidget cover;
        if (how == Covered) {
            cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            cover.setGeometry(form2->frameGeometry());
            cover.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        } else {
            // Back in the input form, which lies over the card's middle.
            form1->raise();
            form1->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return cardOnTheScreen(form2.get()) != before; }, 10000))
            << "die Karte wird nicht verdeckt";
        switch (how) {
        case ByDrucken:
            form1->Mitteilung->setPlainText(QStringList(15, "Neue Zeile der Mitteilung").join('\n'));
            form1->Firma->selectAll();
            QTest::keyClicks(form1->Firma, "NEUE FIRMA AG");
            click(form1->PrintKnopf);
            break;
        case Covered:
            form1->Mitteilung->setPlainText(QStringList(15, "Neue Zeile der Mitteilung").join('\n'));
            cover.hide();
            break;
        case ToTheFront:
            form2->FirmaStr = "NEUE FIRMA AG";
            form2->raise();
            form2->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form2.get()));
            break;
        }
        const QImage now = cardAsPainted(form2.get());
        ASSERT_NE(now, before);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cardOnTheScreen(form2.get()) == now; }, 10000))
            << "die Karte zeigt nach dem Aufdecken nicht, was sie hält";
        form2->hide();
        form1->hide();
    }
}
