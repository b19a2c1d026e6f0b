/*
 * Checks the title block on two levels. The layout tests turn the element list of TitleBlockLayout
 * into short strings, so that coordinates and order can be compared without a form. The command
 * tests call SB_UserInfoClick on a real form, while a modal answerer plays the user: it copies
 * what the dialog shows, lets the test edit the fields and then names the closing result. That
 * result decides whether data is kept and whether elements are drawn.
 */
#include <QDate>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "editor/SBEx.h"
#include "elements/Line.h"
#include "elements/Text.h"
#include "output/Info_dlg.h"
#include "output/TextLines.h"
#include "output/TitleBlock.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MaskEdit.h"
#include "platform/Memo.h"
#include "support/TextExtent.h"

namespace {

// Six pixels a character: enough to see where a second piece goes.
int sixPerChar(const QString& s)
{
    // "eins" measures 24, so its second piece starts at 4 + 24 = 28; thirty letters measure 180
    // and put it at 184.
    return 6 * int(s.size());
}

QString describe(const TitleBlockElement& e)
{
    // A text gives its position and content but not P2, so these tests say nothing about P2 of a
    // text element.
    if (e.IsLine)
        return QString("L %1,%2-%3,%4").arg(e.P1.x()).arg(e.P1.y()).arg(e.P2.x()).arg(e.P2.y());
    return QString("T %1,%2 %3").arg(e.P1.x()).arg(e.P1.y()).arg(e.Text);
}

QStringList layout(const QStringList& notes, QPoint origin = {0, 0})
{
    QStringList out;
    for (const TitleBlockElement& e : TitleBlockLayout(origin, "Autor", "01.02.03", "04.05.06", notes, sixPerChar))
        out << describe(e);
    return out;
}

// Ten elements: four rules 20 apart and, between them, three rows with a label at x 4 and a value
// at x 76.
const QStringList kHead = {"L 0,0-252,0",  "T 4,4 Erstellt von:", "T 76,4 Autor",        "L 0,20-252,20",
                           "T 4,24 Erstellt am:", "T 76,24 01.02.03", "L 0,40-252,40", "T 4,44 Geändert am:",
                           "T 76,44 04.05.06",    "L 0,60-252,60"};

TEST(TitleBlockLayout, WithoutDescriptionThirteenElements)
{
    // Even without notes a row of 20 stays below the head, so the frame closes at 80.
    EXPECT_EQ(layout({}), kHead + QStringList({"L 0,80-252,80", "L 0,0-0,80", "L 252,0-252,80"}));
}

TEST(TitleBlockLayout, DescriptionLinesInTwoPiecesTwelveApart)
{
    // A line is cut into pieces of 30 characters and two pieces are kept: the fifteen c's appear
    // nowhere in the expected list. An empty line still gives two pieces, both at x 4 because the
    // first has no width.
    const QString long75 = QString(30, 'a') + QString(30, 'b') + QString(15, 'c');
    EXPECT_EQ(layout({"eins", long75, ""}),
              kHead + QStringList({"T 4,64 eins", "T 28,64 ", "T 4,76 " + QString(30, 'a'), "T 184,76 " + QString(30, 'b'),
                                   "T 4,88 ", "T 4,88 ", "L 0,104-252,104", "L 0,0-0,104", "L 252,0-252,104"}));
    // Placed from the origin.
    EXPECT_EQ(layout({}, {408, 1208}).first(), "L 408,1208-660,1208");
}

TEST(TitleBlockLayout, TrailingBreakAddsNoLineAnEmptyMiddleLineDoes)
{
    EXPECT_EQ(TextLines("a\r\n"), QStringList({"a"}));
    EXPECT_EQ(TextLines("a\r\n\r\nc"), QStringList({"a", "", "c"}));
    // Ten head elements, two pieces for the one line and three closing rules.
    EXPECT_EQ(layout(TextLines("a\r\n")).size(), 15);
    // Three lines, the empty one included, end at 60 + 8 + 3 * 12 = 104.
    EXPECT_EQ(layout(TextLines("a\r\n\r\nc")).last(), "L 252,0-252,104");
}

class TitleBlockCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds this fixture, so TearDown has to take it out again before the fixture
        // is gone.
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        form.reset(CreateForms({}));
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override
    {
        // Ownership passes to FreeForms; without release() the unique_ptr would delete the form a
        // second time.
        FreeForms(form.release());
        SetModalAnswerer(nullptr);
    }

    ModalAnswer answer(const ModalRequest& r)
    {
        if (r.kind == ModalRequest::Form && r.text == "UserInfoDlg") {
            // The fields are copied before fill runs, so the seen values are what the command put
            // in, not what the test typed.
            seenAuthor = UserInfoDlg->E_Autor->text();
            seenDate1 = UserInfoDlg->E_Datum1->Text();
            seenDate2 = UserInfoDlg->E_Datum2->Text();
            seenNotes = UserInfoDlg->Memo->toPlainText();
            if (fill)
                fill();
            return {result, {}};
        }
        // Other dialogs are cancelled, so an unexpected one cannot block the run.
        return {IDCANCEL, {}};
    }

    std::unique_ptr<TForm1> form;
    int result = mrCancel;
    std::function<void()> fill;
    QString seenAuthor, seenDate1, seenDate2, seenNotes;
};

TEST_F(TitleBlockCommand, NewSchematicOffersTodayAndCancelStoresNothing)
{
    const QString today = QDate::currentDate().toString("dd.MM.yy");
    form->SB_UserInfoClick();
    EXPECT_EQ(seenAuthor, "");
    EXPECT_EQ(seenDate1, today);
    EXPECT_EQ(seenDate2, today);
    EXPECT_EQ(seenNotes, "");
    EXPECT_EQ(form->UserInfo, TSchriftfeld());

    // OK keeps the data but draws nothing; drawing needs mrCreateTitleBlock.
    result = mrOk;
    form->SB_UserInfoClick();
    EXPECT_EQ(form->UserInfo.CreatedOn, today);
    EXPECT_EQ(form->UserInfo.ChangedOn, today);
    EXPECT_EQ(form->PlanElementCount(), 0);
}

TEST_F(TitleBlockCommand, StoredDataFillsTheDialogAndComesBackWithinLimits)
{
    // The second date is an empty mask, yet the dialog is expected to show today there.
    form->UserInfo = {"Max", "01.02.03", "  .  .  ", "Zeile 1\r\nZeile 2\r\n"};
    result = mrOk;
    fill = [] {
        UserInfoDlg->E_Autor->setText(QString(40, 'A')); // the edit keeps 30
        // The memo works with bare line feeds while the record holds CR LF, so the breaks are
        // converted in both directions.
        UserInfoDlg->Memo->setPlainText("eins\nzwei");
    };
    form->SB_UserInfoClick();
    EXPECT_EQ(seenAuthor, "Max");
    EXPECT_EQ(seenDate1, "01.02.03");
    EXPECT_EQ(seenDate2, QDate::currentDate().toString("dd.MM.yy"));
    EXPECT_EQ(seenNotes, "Zeile 1\nZeile 2\n");
    EXPECT_EQ(form->UserInfo.Author, QString(30, 'A'));
    EXPECT_EQ(form->UserInfo.Notes, "eins\r\nzwei");

    // Notes are kept to what the record holds, even when set from elsewhere.
    fill = [] { UserInfoDlg->Memo->setPlainText(QString(300, 'n')); };
    form->SB_UserInfoClick();
    EXPECT_EQ(form->UserInfo.Notes.size(), TSchriftfeld::NotesLength);
}

TEST_F(TitleBlockCommand, CreateDrawsOneMarkedGroupAtTheVisibleCorner)
{
    // An element of the plan already uses group 1.
    TLine* other = form->NewLine({40, 3000}, {80, 3000});
    other->Group = 1;
    form->LineList.Add(other);
    // Values unlike those expected of the block (0 and 1) show that it ignores the defaults and
    // leaves them as they were.
    form->DefLineStyle = 2;
    form->DefLineWidth = 5;

    form->DrumoBox->HorzScrollBar().SetPosition(400);
    form->DrumoBox->VertScrollBar().SetPosition(1200);
    // The expected coordinates rest on these positions: the block starts 8 pixels inside the
    // visible corner, at 408 and 1208.
    ASSERT_EQ(form->DrumoBox->HorzScrollBar().Position(), 400);
    ASSERT_EQ(form->DrumoBox->VertScrollBar().Position(), 1200);
    result = mrCreateTitleBlock;
    fill = [] {
        UserInfoDlg->E_Autor->setText("Max");
        UserInfoDlg->Memo->setPlainText(QString(75, 'x') + "\nzwei\n");
    };
    form->SB_UserInfoClick();
    EXPECT_EQ(form->UserInfo.Author, "Max");

    // The line that was there, then four head rules and three closing ones; the texts are six from
    // the head and two for each of two note lines.
    ASSERT_EQ(form->LineList.Count(), 1 + 7);
    ASSERT_EQ(form->TextList.Count(), 6 + 4);
    const TLine* top = form->LineList.Items(1);
    EXPECT_EQ(top->StartPoint, (TSmallPoint{408, 1208}));
    EXPECT_EQ(top->EndPoint, (TSmallPoint{660, 1208}));
    const TLine* bottom = form->LineList.Items(5);
    // Two note lines give a height of 60 + 8 + 2 * 12 = 92.
    EXPECT_EQ(bottom->StartPoint.Y, 1208 + 92);
    EXPECT_EQ(form->TextList.Items(0)->Left(), 412);
    EXPECT_EQ(form->TextList.Items(0)->Top(), 1212);
    EXPECT_EQ(form->TextList.Items(0)->Text, "Erstellt von:");
    const TText* first = form->TextList.Items(6);
    const TText* second = form->TextList.Items(7);
    EXPECT_EQ(first->Text, QString(30, 'x'));
    EXPECT_EQ(second->Text, QString(30, 'x'));
    // The second line goes on where the first one's text ends, in ARIAL 7.
    EXPECT_EQ(second->Left(), first->Left() + ScreenTextExtent("ARIAL", 7, QString(30, 'x')).width());
    EXPECT_EQ(second->Top(), 1208 + 64);
    EXPECT_EQ(form->TextList.Items(9)->Text, "");

    // Index 0 is the older line, which must keep its own group.
    for (int i = 1; i < form->LineList.Count(); ++i) {
        const TLine* l = form->LineList.Items(i);
        EXPECT_TRUE(l->GetMarked());
        EXPECT_EQ(l->Group, 2);
        EXPECT_EQ(l->LineStyle, 0);
        EXPECT_EQ(l->LineWidth, 1);
    }
    for (const TText* t : form->TextList) {
        EXPECT_TRUE(t->GetMarked());
        EXPECT_EQ(t->Group, 2);
    }
    EXPECT_EQ(other->Group, 1);
    EXPECT_EQ(form->DefLineStyle, 2);
    EXPECT_EQ(form->DefLineWidth, 5);
}

TEST_F(TitleBlockCommand, InLineModeTheBlockLetsPressesThrough)
{
    form->SB_Line->Click();
    result = mrCreateTitleBlock;
    form->SB_UserInfoClick();
    // Stops here if nothing was drawn, since the loop below would then pass without checking
    // anything.
    ASSERT_EQ(form->PlanElementCount(), 13);
    for (TElement* e : form->PlanElements())
        EXPECT_FALSE(e->Enabled());
}

} // namespace
