#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "platform/DragDrop.h"
#include "platform/Exceptions.h"
#include "support/Mouse.h"

namespace {

using Log = std::vector<std::string>;

// Stands in for the main window: the part's messages and the drawing
// surface's drag events, in the order they come.
class Recorder : public QWidget, public TMessageReceiver {
public:
    Log log;
    void Dispatch(TMessage& m) override { log.push_back(name(m.Msg)); }
    static std::string name(unsigned msg)
    {
        switch (msg) {
        case UM_DESELECTALL: return "DESELECTALL";
        case UM_DESELECTLIB: return "DESELECTLIB";
        case UM_CALCSELRECT: return "CALCSELRECT";
        case UM_MOVEOBJECTS: return "MOVEOBJECTS";
        case UM_DROPOBJECTS: return "DROPOBJECTS";
        case UM_CLEARHOVER: return "CLEARHOVER";
        case UM_SHOWMARKEDCOUNT: return "SHOWMARKEDCOUNT";
        case UM_ENDLIBDRAG: return "ENDLIBDRAG";
        default: return "?" + std::to_string(msg);
        }
    }
};

// A symbol 4 x 2: a black square at the left, white at the right.
TBitmap smallSymbol()
{
    TBitmap b(4, 2, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            b.SetPixel(x, y, clBlack);
    return b;
}

QRect boundsOf(const TPaintBox* c)
{
    return c->BoundsRect();
}

// The main window holds the schematic (scroll box, coloured panel) at the
// left and the library (scroll box, panel) at the right, each panel three
// levels below it as on the real window. The schematic's panel takes drops.
class PartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setGeometry(0, 0, 500, 300);
        auto* planBox = new QScrollArea(&main);
        planBox->setGeometry(0, 0, 300, 300);
        plan = new QWidget;
        plan->resize(280, 280);
        plan->setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(0xF0, 0xCC, 0x3C));
        plan->setPalette(pal);
        planBox->setWidget(plan);
        auto* libBox = new QScrollArea(&main);
        libBox->setGeometry(320, 0, 180, 300);
        lib = new QWidget;
        lib->resize(160, 280);
        libBox->setWidget(lib);

        part = newPart(plan, false);
        libPart = newPart(lib, true);
        SetOnDragOver(plan, [this](QObject*, QObject* s, int, int, TDragState, bool& accept) {
            main.log.push_back("dragover");
            accept = qobject_cast<TBauteil*>(s) != nullptr;
        });
        SetOnDragDrop(plan, [this](QObject*, QObject*, int X, int Y) {
            main.log.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
        });
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    TBauteil* newPart(QWidget* panel, bool library)
    {
        auto* p = new TBauteil(panel);
        p->SetParent(panel);
        p->IsLibraryItem = library;
        p->Symbol = p->MakeSymbolHandle(smallSymbol());
        p->SetBounds(0, 0, 4, 2);
        p->DesignatorLabel->SetParent(panel);
        p->ValueLabel->SetParent(panel);
        p->MoveTo({20, 20});
        p->Show();
        return p;
    }

    void press(TPaintBox* c, QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse::press(c, p, b, mods);
    }
    void release(TPaintBox* c, QPoint p, Qt::MouseButton b = Qt::LeftButton) { mouse::release(c, p, b); }
    // A move with the buttons held that the last press left held.
    void drag(TPaintBox* c, QPoint p) { mouse::move(c, p); }
    void hover(TPaintBox* c, QPoint p) { mouse::move(c, p); }

    // Colour of a pixel of a panel as the screen shows it.
    static QRgb shown(QWidget* panel, QPoint p) { return panel->grab().toImage().pixel(p) & 0xFFFFFF; }

    Recorder main;
    QWidget* plan = nullptr;
    QWidget* lib = nullptr;
    TBauteil* part = nullptr;
    TBauteil* libPart = nullptr;
};

TEST_F(PartTest, MoveToSnapsAndTheLabelsFollow)
{
    part->MoveTo({-5, 7});
    EXPECT_EQ(boundsOf(part), QRect(-4, 4, 4, 2));
    EXPECT_EQ(part->DesignatorLabel->BoundsRect().topLeft(), QPoint(-16, -16));
    EXPECT_EQ(part->ValueLabel->BoundsRect().topLeft(), QPoint(-16, -8));

    part->Origin = {2, 2};
    part->DesignatorOffset = {10, -3};
    part->MoveTo({10, 10});
    EXPECT_EQ(part->BoundsRect().topLeft(), QPoint(6, 6));
    EXPECT_EQ(part->DesignatorLabel->BoundsRect().topLeft(), QPoint(16, 3));

    part->SnapToGrid = false;
    part->MoveTo({-5, 7});
    EXPECT_EQ(part->BoundsRect().topLeft(), QPoint(-5, 7));
    EXPECT_EQ(part->ValueLabel->BoundsRect().topLeft(), QPoint(-17, -5));
}

TEST_F(PartTest, LabelsAreMarkedWithThePart)
{
    part->SetMarked(true);
    EXPECT_TRUE(part->DesignatorLabel->GetMarked());
    EXPECT_TRUE(part->ValueLabel->GetMarked());
    part->SetMarked(false);
    EXPECT_FALSE(part->DesignatorLabel->GetMarked());
    EXPECT_FALSE(part->ValueLabel->GetMarked());
}

TEST_F(PartTest, ColourRuleOnTheSchematicAndSilverInTheLibrary)
{
    const QRgb ground = 0xF0CC3C;
    struct Case {
        bool library, marked, highlighted;
        QRgb black, white;
    };
    const Case cases[] = {
        // Plan parts AND their ink with the ground; white leaves it.
        {false, false, false, 0x000000, ground},
        {false, true, false, 0xF00000, ground},        // red
        {false, false, true, 0xC0C000, ground},        // silver
        {false, true, true, 0xF0003C, ground},         // magenta
        // Library parts: red or black on silver, never a hover colour.
        {true, false, false, 0x000000, 0xC0C0C0},
        {true, true, false, 0xFF0000, 0xC0C0C0},
        {true, false, true, 0x000000, 0xC0C0C0},
        {true, true, true, 0xFF0000, 0xC0C0C0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "library " << c.library << " marked " << c.marked << " hovered "
                                        << c.highlighted);
        TBauteil* p = c.library ? libPart : part;
        QWidget* panel = c.library ? lib : plan;
        p->SetMarked(c.marked);
        p->SetHighlighted(c.highlighted);
        EXPECT_EQ(shown(panel, {21, 21}), c.black);
        EXPECT_EQ(shown(panel, {23, 21}), c.white);
        EXPECT_EQ(shown(panel, {24, 21}), c.library ? 0xFFFFFF & panel->palette().color(QPalette::Window).rgb()
                                                    : ground); // beside the symbol
    }
    part->SetHidden(true);
    part->Repaint();
    EXPECT_EQ(shown(plan, {21, 21}), ground);
}

TEST_F(PartTest, PrintToScalesAndKeepsBlackWhenShrinking)
{
    // 41 x 2: black in every other column of the top row, from the first to the last.
    TBitmap dots(41, 2, true);
    for (int x = 0; x < 41; x += 2)
        dots.SetPixel(x, 0, clBlack);
    part->Symbol = part->MakeSymbolHandle(dots);
    part->SetMarked(true); // printing ignores the marks
    struct Case {
        int left, top;
        TPoint offset;
        double zoom, aspect;
        int x, y, w;
    };
    const Case cases[] = {
        {41, 8, {0, 0}, 0.5, 1.0, 20, 4, 20},  // 20.5 to the even 20, width 20.5 cut to 20
        {43, 8, {0, 0}, 0.5, 1.0, 22, 4, 20},  // 21.5 to 22
        {10, 8, {4, 2}, 1.0, 1.0, 6, 6, 41},
        {10, 8, {0, 0}, 0.5, 2.0, 10, 4, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " zoom " << c.zoom << " aspect " << c.aspect);
        part->SetBounds(c.left, c.top, 41, 2);
        TBitmap page(120, 30);
        page.SetPixel(c.x, c.y + 1, clGray); // under a white pixel of the symbol
        part->PrintTo(page.Canvas(), c.offset, c.zoom, c.aspect);
        int black = 0;
        for (int x = 0; x < page.Width(); ++x)
            black += page.Pixel(x, c.y) == clBlack;
        EXPECT_EQ(page.Pixel(c.x - 1, c.y), clWhite);
        EXPECT_EQ(page.Pixel(c.x + c.w - 1, c.y), clBlack);
        EXPECT_EQ(page.Pixel(c.x + c.w, c.y), clWhite);
        if (c.zoom < 1 && c.aspect == 1) {
            EXPECT_EQ(black, c.w); // every shrunk pixel keeps its black
        }
        EXPECT_EQ(page.Pixel(c.x, c.y + 1), clGray); // white leaves the page
    }
}

TEST_F(PartTest, PlanPartReportsTheMarkedCountOnEveryMove)
{
    hover(part, {1, 1});
    EXPECT_EQ(main.log, (Log{"CLEARHOVER", "SHOWMARKEDCOUNT"}));
    main.log.clear();
    press(part, {1, 1});
    drag(part, {2, 1});
    drag(part, {9, 1});
    release(part, {9, 1});
    EXPECT_EQ(main.log, (Log{"DESELECTLIB", "DESELECTALL", "CALCSELRECT", "SHOWMARKEDCOUNT", "MOVEOBJECTS",
                             "SHOWMARKEDCOUNT", "DROPOBJECTS"}));
    EXPECT_TRUE(part->GetMarked());
}

TEST_F(PartTest, RightPressPopsUpTheMenuAfterTheHandler)
{
    QMenu menu;
    int shownCount = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shownCount;
        QTimer::singleShot(0, &menu, &QMenu::hide);
    });
    auto rightClick = [&](TBauteil* p) {
        hover(p, {1, 1});
        main.log.clear();
        press(p, {1, 1}, {}, Qt::RightButton);
        release(p, {1, 1}, Qt::RightButton);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };

    // No menu: the right button does nothing.
    rightClick(part);
    EXPECT_TRUE(main.log.empty());
    EXPECT_FALSE(part->GetMarked());

    part->PopupMenu = &menu;
    libPart->PopupMenu = &menu;
    rightClick(part);
    EXPECT_EQ(main.log, (Log{"DESELECTALL"}));
    EXPECT_TRUE(part->GetMarked());
    // Closed without a choice, the menu leaves no edit target behind.
    EXPECT_FALSE(part->EditTarget);
    EXPECT_EQ(shownCount, 1); // once: not again on the release

    // Marked already: no unmarking. Hidden (carried by the move image) or in
    // the library: nothing.
    rightClick(part);
    EXPECT_TRUE(main.log.empty());
    EXPECT_EQ(shownCount, 2);
    part->SetHidden(true);
    rightClick(part);
    rightClick(libPart);
    EXPECT_TRUE(main.log.empty());
    EXPECT_EQ(shownCount, 2);
    EXPECT_FALSE(libPart->EditTarget);
}

TEST_F(PartTest, LibraryPartDragsOntoTheSchematic)
{
    press(libPart, {1, 1});
    EXPECT_TRUE(libPart->LibDragging);
    EXPECT_TRUE(libPart->GetMarked());
    drag(libPart, {3, 1}); // below the threshold
    const QPoint over = libPart->ScreenToClient(main.mapToGlobal(QPoint(150, 100)));
    drag(libPart, over);
    release(libPart, over);
    const QPoint at = plan->mapFrom(&main, QPoint(150, 100));
    const std::string drop = "drop " + std::to_string(at.x()) + "," + std::to_string(at.y());
    EXPECT_EQ(main.log, (Log{"DESELECTALL", "DESELECTLIB", "dragover", drop, "DROPOBJECTS", "ENDLIBDRAG"}));
    EXPECT_FALSE(libPart->LibDragging);

    // Shift keeps the other library marks: no DESELECTLIB. A release
    // elsewhere than the surface drops nothing, but the drag still ends.
    main.log.clear();
    press(libPart, {1, 1}, Qt::ShiftModifier);
    drag(libPart, {30, 1});
    release(libPart, {30, 1});
    EXPECT_EQ(main.log, (Log{"DESELECTALL", "DROPOBJECTS", "ENDLIBDRAG"}));
}

TEST_F(PartTest, DoubleClickOnALibraryPartStartsNoDragWithItsSecondPress)
{
    // The platform reports the double-click, then the press marked double.
    mouse::doubleClick(libPart, {1, 1});
    EXPECT_FALSE(DragPending(libPart));
    EXPECT_FALSE(libPart->SuppressNextDrag);
    EXPECT_EQ(main.log, (Log{"DESELECTALL", "DESELECTLIB", "DROPOBJECTS", "ENDLIBDRAG", "DESELECTALL",
                             "DESELECTLIB", "DROPOBJECTS"}));

    // A later press drags again.
    main.log.clear();
    press(libPart, {1, 1});
    EXPECT_TRUE(DragPending(libPart));
    release(libPart, {1, 1});
    EXPECT_EQ(main.log, (Log{"DESELECTALL", "DESELECTLIB", "DROPOBJECTS", "ENDLIBDRAG"}));
}

TEST_F(PartTest, LibraryPartShowsItsDataAsLongHintOnly)
{
    libPart->DesignatorLabel->Text = "R#";
    libPart->ValueLabel->Text = "10k";
    libPart->Description = "Widerstand";
    hover(libPart, {1, 1});
    EXPECT_EQ(libPart->Hint(), QString("|R#, 10k, Widerstand"));
    EXPECT_TRUE(ShortHint(libPart->Hint()).isEmpty());
    EXPECT_TRUE(main.log.empty()); // no hover, no report
    EXPECT_FALSE(libPart->GetHighlighted());
}

TEST(PartNumber, OfTheDesignatorsShownText)
{
    struct Case {
        const char* text;
        const char* shown;
        int number;
    };
    const Case cases[] = {
        {"R#", "R7", 7},   {"IC#", "IC12", 12}, {"R#", "", -1},  {"R", "R7", -1},
        {"#", "42", 42},   {"", "", -1},        {"R#", " 5", 5},
        {"R#", "R123456789", int16_t(12345678)}, // eight characters, then 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartNumberOf(c.text, c.shown), c.number) << c.text << " " << c.shown;
}

TEST_F(PartTest, ANonNumberEndsTheCommandWithTheConversionError)
{
    part->DesignatorLabel->Text = "R#";
    part->DesignatorLabel->ShownText = "R1a";
    SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDOK, {}}; });
    ClearModalLog();
    bool after = false;
    RunGuarded([&] {
        part->GetPartNumber();
        after = true;
    });
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog()[0].text, QString("'1a' ist kein gültiger Integerwert"));
    EXPECT_FALSE(after);
    SetModalAnswerer(nullptr);

    part->DesignatorLabel->ShownText = "R12";
    EXPECT_EQ(part->GetPartNumber(), 12);
}

} // namespace
