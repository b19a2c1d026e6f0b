#include <QTest>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "editor/Text_Dlg.h"
#include "elements/Text.h"
#include "KindsFixture.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "support/Mouse.h"
#include "support/TextExtent.h"

using kinds::inkBox;
using kinds::rgb;

namespace {

class TextTest : public kinds::Schematic {
protected:
    // SetText comes before SetBounds because it measures the string; SetBounds then moves the text
    // and keeps the size just found.
    TText* textAt(int x, int y, const QString& s)
    {
        auto* t = new TText(&main);
        t->SetParent(panel);
        t->SetText(s);
        t->SetBounds(x, y, t->Width(), t->Height());
        return t;
    }
};

// A new text's font: ARIAL at 7 points.
QSize extentOf(const QString& s)
{
    return ScreenTextExtent("ARIAL", 7, s);
}

TEST_F(TextTest, DefaultsAndSizingAroundSetTextSetShownTextAndAssignFont)
{
    TText* t = textAt(30, 40, "R#");
    EXPECT_EQ(t->Font.Name, "ARIAL");
    EXPECT_EQ(t->Font.Size(), 7);
    EXPECT_FALSE(t->EditorMode);
    EXPECT_FALSE(t->IsPartLabel);
    EXPECT_TRUE(t->ShownText.isEmpty());

    // The two strings must differ in width, or the bounds checks below could not tell which one
    // was measured.
    const QSize template_ = extentOf("R#"), numbered = extentOf("R12");
    ASSERT_GT(template_.width(), 0);
    ASSERT_GT(numbered.width(), template_.width());
    EXPECT_EQ(t->BoundsRect(), QRect(QPoint(30, 40), template_));
    t->SetShownText("R12");
    EXPECT_EQ(t->BoundsRect(), QRect(QPoint(30, 40), numbered));
    // SetText sizes for the template again, until the next SetShownText.
    t->SetText("R#");
    EXPECT_EQ(t->BoundsRect(), QRect(QPoint(30, 40), template_));

    // A null font is accepted and changes neither font nor bounds.
    t->AssignFont(nullptr);
    EXPECT_EQ(t->Font.Name, "ARIAL");
    EXPECT_EQ(t->BoundsRect(), QRect(QPoint(30, 40), template_));

    TFont big;
    big.Name = "Arial";
    big.SetSize(14);
    big.Style = fsBold | fsUnderline;
    big.Color = clRed;
    t->AssignFont(&big);
    EXPECT_EQ(t->Font.Name, "Arial");
    EXPECT_EQ(t->Font.Size(), 14);
    EXPECT_EQ(t->Font.Style, fsBold | fsUnderline);
    // Measured from Text, not from what is shown.
    EXPECT_EQ(t->BoundsRect().size(), ScreenTextExtent("Arial", 14, "R#", true));
    EXPECT_GT(t->Height(), template_.height());
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(30, 40));
}

TEST_F(TextTest, StringsAreCutTo30Characters)
{
    TText t;
    // Forty characters, so ten are dropped from the end; the bounds are measured from the thirty
    // that remain.
    const QString forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    t.SetText(forty);
    EXPECT_EQ(t.Text, forty.left(30));
    EXPECT_EQ(t.BoundsRect().size(), extentOf(forty.left(30)));
    t.SetShownText(forty);
    EXPECT_EQ(t.ShownText, forty.left(30));
}

TEST_F(TextTest, AutoNumberedTextsShowTheirNumber)
{
    struct Case {
        const char* text;
        bool numbered;
    };
    TText t;
    t.ShownText = "R12";
    // A '#' counts just as the last character: "R#1" is shown as it stands, while "#" alone is
    // already numbered. The fields are set directly, so no setter takes part in the answer.
    for (Case c : {Case{"", false}, Case{"R#1", false}, Case{"#", true}, Case{"IC#", true}}) {
        SCOPED_TRACE(c.text);
        t.Text = c.text;
        EXPECT_EQ(t.IsAutoNumbered(), c.numbered);
        EXPECT_EQ(t.ShownString(), c.numbered ? QString("R12") : QString(c.text));
    }

    // A label R# numbered R12 paints what a plain R12 paints.
    TText* label = textAt(20, 20, "R#");
    label->SetShownText("R12");
    TText* plain = textAt(20, 60, "R12");
    const QImage img = grabPanel();
    // Each text is cut out by its own bounds, so equal images mean equal size as well as equal
    // ink. The check for ink comes first because two blank images would also match.
    const QImage a = img.copy(label->BoundsRect()), b = img.copy(plain->BoundsRect());
    EXPECT_FALSE(inkBox(a).isEmpty());
    EXPECT_EQ(a, b);
}

TEST_F(TextTest, PaintsInTheColourOfTheRuleWithoutBackground)
{
    TText* t = textAt(20, 20, "Hallo");
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    panel->setPalette(pal);
    for (const kinds::ColourCase& c : kinds::kColourRule) {
        SCOPED_TRACE(c.name);
        t->SetMarked(c.marked);
        t->SetHighlighted(c.hovered);
        const QImage img = grabPanel().copy(t->BoundsRect());
        // Every pixel has to be either the rule's colour or the green of the panel. A filled
        // background or a blended glyph edge would be counted in other, and a text that paints
        // nothing fails on ink.
        int ink = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const uint32_t p = rgb(img, x, y);
                ink += p == c.rgb;
                other += p != c.rgb && p != 0x008000;
            }
        EXPECT_GT(ink, 10);
        EXPECT_EQ(other, 0);
    }
    // With the text hidden, the area must show the panel's green and nothing else.
    t->SetHidden(true);
    t->Repaint();
    EXPECT_TRUE(inkBox(grabPanel().copy(t->BoundsRect()), 0x008000).isEmpty());
}

TEST_F(TextTest, PrintToScalesWithTheTargetsMapping)
{
    TText* t = textAt(10, 5, "Hg");
    // Marked on purpose: on screen that would choose a colour of the rule, but print must come out
    // black.
    t->SetMarked(true);
    auto print = [&](bool doubled) {
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(QColor(192, 192, 192));
        TCanvas c(&img);
        if (doubled) {
            // The mapping mode is set before the extents, since in GDI the fixed modes ignore
            // them. One logical unit then covers two pixels, so a text placed at (10, 5) starts
            // near (20, 10).
            c.SetMapMode(MM_ANISOTROPIC);
            c.SetWindowExt(1, 1);
            c.SetViewportExt(2, 2);
        }
        t->PrintTo(&c, {0, 0});
        // PrintTo leaves these settings on the canvas it was given, so whoever draws on it next
        // inherits them.
        EXPECT_EQ(c.CopyMode, cmSrcAnd);
        EXPECT_EQ(c.Brush.Style, bsClear);
        EXPECT_EQ(c.Font.Color, clBlack);
        return img;
    };
    const QImage once = print(false), twice = print(true);
    const QRect a = inkBox(once, 0xC0C0C0), b = inkBox(twice, 0xC0C0C0);
    ASSERT_FALSE(a.isEmpty());
    // Glyphs are rendered anew at the doubled size, not stretched, so their edges may differ by a
    // pixel or two.
    EXPECT_NEAR(b.height(), 2 * a.height(), 2);
    EXPECT_NEAR(b.top(), 2 * a.top(), 2);
    EXPECT_NEAR(b.left(), 2 * a.left(), 2);
    // Black ink on what was there: no background, no colour of the rule.
    for (const QImage* img : {&once, &twice})
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x) {
                const uint32_t p = rgb(*img, x, y);
                ASSERT_TRUE(p == 0xC0C0C0 || p == 0x000000) << x << "," << y;
            }

    // The font height stays in logical units on a device of another resolution.
    auto printer = TPrinter::CreateMemory(100, 100, 300, 300);
    printer->BeginDoc();
    t->PrintTo(printer->Canvas(), {0, 0});
    EXPECT_EQ(printer->Canvas()->Font.Height, t->Font.Height);
    printer->EndDoc();
}

TEST_F(TextTest, RightPressPopsUpForTheTextAlone)
{
    TText* t = textAt(20, 20, "Text");
    // The text belongs to a group, so a right press that marked the group as well would show up in
    // the log.
    t->Group = 4;
    QMenu menu;
    t->PopupMenu = &menu;
    int shown = 0;
    bool flagged = false;
    // The state is read while the menu is about to open, because the menu's handlers need the
    // target flag and the mark by then. The zero timer closes the menu from the event loop, so an
    // open menu cannot hold up the test.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        flagged = t->EditTarget && t->GetMarked();
        QTimer::singleShot(0, &menu, [&] { menu.close(); });
    });
    // Moving onto the text first and then clearing the log keeps hover messages out of the
    // comparison.
    mouse::move(t, {2, 2});
    main.log.clear();
    mouse::press(t, {2, 2}, Qt::RightButton);
    mouse::release(t, {2, 2}, Qt::RightButton);
    kinds::settle();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(flagged);
    // Neither the group nor the extents.
    EXPECT_EQ(main.log, std::vector<unsigned>{UM_DESELECTALL});

    t->SetHidden(true);
    // Cleared by hand, since the first press left it set and would hide whether the hidden text
    // sets it again.
    t->EditTarget = false;
    mouse::click(t, {2, 2}, Qt::RightButton);
    kinds::settle();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(t->EditTarget);

    // The left button runs the base's selection protocol.
    t->SetHidden(false);
    t->SetMarked(false);
    main.log.clear();
    mouse::press(t, {2, 2}, Qt::LeftButton);
    mouse::release(t, {2, 2}, Qt::LeftButton);
    EXPECT_TRUE(main.got(UM_MARKGROUP));
    EXPECT_TRUE(main.got(UM_DROPOBJECTS));
}

TEST_F(TextTest, DoubleClickFillsTheDialogAndAsksTheApplicationsMainWindow)
{
    // There are two main windows here, the fixture's own and this one registered with the
    // application. The request must reach the registered one, although the text sits inside the
    // other.
    kinds::MainStandIn appMain;
    SetApplicationMainForm(&appMain);
    ASSERT_EQ(ApplicationMainForm(), &appMain);
    TTextDlg dlg;
    TextDlg = &dlg;
    // Would answer a dialog opened by mistake at once; the empty modal log further down then
    // proves that none was opened.
    SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{mrCancel, {}}; });
    ClearModalLog();
    TText* t = textAt(20, 20, "Spannung");
    TFont italic = t->Font;
    italic.Style = fsItalic;
    t->AssignFont(&italic);
    QString shownText, shownCaption;
    QFont shownFont;
    bool flaggedAtMessage = false;
    // The main window's handler shows the dialog; the text only fills it.
    appMain.onMessage = [&](const TMessage& m) {
        // The dialog is read inside the handler, so the test fails if the text were to send the
        // message before filling the fields or setting EditTarget.
        if (m.Msg != UM_EDITTEXTSTYLE)
            return;
        flaggedAtMessage = t->EditTarget;
        shownText = dlg.E_Text->text();
        shownCaption = dlg.Label1->text();
        shownFont = dlg.Label1->font();
    };
    mouse::doubleClick(t, {2, 2});
    TextDlg = nullptr;
    EXPECT_TRUE(flaggedAtMessage);
    EXPECT_EQ(shownText, "Spannung");
    EXPECT_EQ(shownCaption, "Spannung");
    EXPECT_EQ(shownFont.family(), "ARIAL");
    // A negative font height gives the character height in pixels, so its sign is turned for Qt.
    EXPECT_EQ(shownFont.pixelSize(), -t->Font.Height);
    EXPECT_TRUE(shownFont.italic());
    EXPECT_EQ(dlg.Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(ModalLog().isEmpty());
    SetModalAnswerer(nullptr);
    EXPECT_FALSE(main.got(UM_EDITTEXTSTYLE));
}

// The symbol editor -> its panel -> a placeholder 30 pixels wide.
class PlaceholderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(300, 300);
        panel2 = new QWidget(&editor);
        panel2->setGeometry(10, 10, 200, 200);
        p = new TText(&editor);
        p->EditorMode = true;
        p->SetParent(panel2);
        p->SetText("R?");
        reset();
        editor.show();
    }
    void reset()
    {
        // The fixed 30 x 12 replaces the size SetText measured, so the limits below do not depend
        // on the font.
        p->SetBounds(40, 40, 30, 12);
        editor.log.clear();
    }
    // Drag from the placeholder's top-left so that P before snapping is
    // (px, py): the pointer goes there on the panel.
    void dragTo(int px, int py)
    {
        // Grabbing at (0, 0) makes the pointer's place on the panel equal to the wanted top-left
        // corner. The log is cleared after the press so that it holds the messages of the drag
        // alone.
        mouse::press(p, {0, 0});
        editor.log.clear();
        mouse::move(panel2, {px, py});
        mouse::release(panel2, {px, py});
    }

    kinds::MainStandIn editor;
    QWidget* panel2 = nullptr;
    TText* p = nullptr;
};

TEST_F(PlaceholderTest, SnappedDragWithinTheLimits)
{
    struct Case {
        int px, py;
        QPoint after;
    };
    // Positions snap to multiples of four toward zero and are checked against the limits
    // afterwards: 114 becomes 112 and is taken, while 116 stays 116 and is refused. A refused step
    // leaves the placeholder where it was and does not stop it at the limit.
    const Case cases[] = {
        {-28, 40, {40, 40}},  // -28 + 30 = 2 is not above 5
        {-24, 40, {-24, 40}}, // 6 > 5
        {-27, 40, {-24, 40}}, // snapped toward zero first
        {40, 116, {40, 40}},
        {40, 112, {40, 112}},
        {114, 40, {112, 40}},
        {116, 40, {40, 40}},
        {40, 4, {40, 40}},    // 4 + 12 = 16 is not above 18
        {40, 8, {40, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
        reset();
        dragTo(c.px, c.py);
        EXPECT_EQ(p->BoundsRect().topLeft(), c.after);
        EXPECT_EQ(p->BoundsRect().size(), QSize(30, 12));
        // Told also when the limits refused the step.
        EXPECT_EQ(editor.log, std::vector<unsigned>{UM_LABELMOVED});
    }
    // A step that snaps to where it is sends nothing.
    reset();
    // 43 and 42 both snap to 40, the current place. This is the difference from a refused step,
    // which still sends its message.
    dragTo(43, 42);
    EXPECT_EQ(p->BoundsRect().topLeft(), QPoint(40, 40));
    EXPECT_TRUE(editor.log.empty());
}

TEST_F(PlaceholderTest, FollowsARealDragAndIgnoresEverythingElse)
{
    TTextDlg dlg;
    TextDlg = &dlg;
    // A marker text: a double click that filled the dialog, as it does on the schematic, would
    // overwrite it.
    dlg.E_Text->setText("vorher");
    mouse::press(p, {5, 5}, Qt::RightButton);
    mouse::release(p, {5, 5}, Qt::RightButton);
    mouse::doubleClick(p, {5, 5}, Qt::RightButton);
    mouse::doubleClick(p, {5, 5});
    mouse::move(p, {30, 30}); // no button held
    EXPECT_TRUE(editor.log.empty());
    EXPECT_EQ(dlg.E_Text->text(), "vorher");
    EXPECT_FALSE(p->GetMarked());
    EXPECT_EQ(p->BoundsRect().topLeft(), QPoint(40, 40));

    mouse::press(p, {5, 5}, Qt::LeftButton);
    // Taken before the move, because the placeholder then shifts under the pointer and its own
    // coordinates name another spot. The pointer goes 20 pixels right, from 5 to 25, so the left
    // edge goes from 40 to 60.
    const QPoint pointer = mouse::posInHost(p, {25, 5});
    mouse::move(p, {25, 5});
    mouse::release(panel2, pointer); // where the pointer is, over the moved placeholder
    EXPECT_EQ(p->BoundsRect().topLeft(), QPoint(60, 40));
    EXPECT_EQ(editor.log, std::vector<unsigned>{UM_LABELMOVED});
    // The global pointer is cleared before the local dialog it refers to is destroyed.
    TextDlg = nullptr;
}

} // namespace
