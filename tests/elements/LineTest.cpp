#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/LineDlg.h"
#include "elements/Line.h"
#include "KindsFixture.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "support/Mouse.h"

using kinds::inkBox;
using kinds::rgb;

namespace {

// Ink of a pattern from its first pixel (black = true).
std::vector<bool> patternInk(int style, bool horz)
{
    const TBitmap* p = horz ? HorzPattern[style] : VertPattern[style];
    std::vector<bool> ink;
    for (int i = 0; i < 32; ++i)
        ink.push_back((horz ? p->Pixel(i, 0) : p->Pixel(0, i)) == clBlack);
    return ink;
}

// A screen tile: the first 31 pattern pixels with one of them drawn twice.
bool isStretchedTile(const std::vector<bool>& tile, const std::vector<bool>& pat)
{
    for (int k = 0; k < 31; ++k) {
        std::vector<bool> want(pat.begin(), pat.begin() + k + 1);
        want.insert(want.end(), pat.begin() + k, pat.begin() + 31);
        if (tile == want)
            return true;
    }
    return false;
}

class LineTest : public kinds::Schematic {
protected:
    TLine* lineOf(QPoint P1, QPoint P2, int width = 1, int style = 0)
    {
        auto* l = new TLine(&main);
        l->LineStyle = uint8_t(style);
        l->LineWidth = uint8_t(width);
        l->SetParent(panel);
        l->SetPoints(P1, P2);
        return l;
    }
};

TEST_F(LineTest, SetPointsGeometry)
{
    struct Case {
        QPoint p1, p2;
        int width;
        QRect bounds;
        TSmallPoint origin, start, end;
        bool vertical;
    };
    const Case cases[] = {
        // one full tile and a rest of 9 on a 43 x 3 control
        {{100, 40}, {140, 40}, 1, {99, 39, 43, 3}, {1, 1}, {100, 40}, {140, 40}, false},
        {{140, 40}, {100, 40}, 1, {99, 39, 43, 3}, {1, 1}, {100, 40}, {140, 40}, false},
        // equal points: a vertical LineWidth x LineWidth band centred on the point
        {{50, 50}, {50, 50}, 3, {48, 48, 5, 5}, {2, 2}, {50, 50}, {50, 50}, true},
        {{20, 80}, {20, 10}, 3, {18, 8, 5, 75}, {2, 2}, {20, 10}, {20, 80}, true},
        // a horizontal line takes its band from the start point alone
        {{10, 30}, {50, 90}, 1, {9, 29, 43, 3}, {1, 1}, {10, 30}, {50, 90}, false},
        {{0, 0}, {32, 0}, 15, {-8, -8, 49, 17}, {8, 8}, {0, 0}, {32, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p1.x() << "," << c.p1.y() << " " << c.p2.x() << "," << c.p2.y());
        TLine* l = lineOf(c.p1, c.p2, c.width);
        EXPECT_EQ(l->BoundsRect(), c.bounds);
        EXPECT_EQ(l->Origin, c.origin);
        EXPECT_EQ(l->StartPoint, c.start);
        EXPECT_EQ(l->EndPoint, c.end);
        EXPECT_EQ(l->Vertical, c.vertical);
        // The reference point is the start point.
        EXPECT_EQ(l->Left() + l->Origin.X, c.start.X);
        EXPECT_EQ(l->Top() + l->Origin.Y, c.start.Y);
        delete l;
    }
    TLine fresh;
    EXPECT_EQ(fresh.LineStyle, 0);
    EXPECT_EQ(fresh.LineWidth, 1);
    EXPECT_EQ(fresh.ResizeEnd, 0);
    EXPECT_TRUE(fresh.SnapToGrid);
}

TEST_F(LineTest, FiveStylesOnScreenAtWidth3)
{
    // Control 105 x 5 at (8, 18): three tiles and a rest of 7.
    TLine* l = lineOf({10, 20}, {110, 20}, 3);
    TLine* v = lineOf({300, 10}, {300, 110}, 3);
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE(style);
        l->LineStyle = v->LineStyle = uint8_t(style);
        l->Repaint();
        v->Repaint();
        const QImage img = grabPanel();
        for (auto [line, horz] : {std::pair{l, true}, std::pair{v, false}}) {
            SCOPED_TRACE(horz ? "horizontal" : "vertical");
            const auto pat = patternInk(style, horz);
            auto inkAt = [&](int along, int across) {
                const int x = line->Left() + (horz ? along : across), y = line->Top() + (horz ? across : along);
                return rgb(img, x, y) == 0x000000;
            };
            const int length = horz ? line->Width() : line->Height();
            for (int across = 0; across < 5; ++across) {
                const bool band = across >= 1 && across <= 3;
                std::vector<bool> row;
                for (int along = 0; along < length; ++along)
                    row.push_back(inkAt(along, across));
                if (!band) {
                    EXPECT_EQ(std::count(row.begin(), row.end(), true), 0) << "border " << across;
                    continue;
                }
                EXPECT_FALSE(row.front());
                EXPECT_FALSE(row.back());
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(isStretchedTile({row.begin() + 1 + 32 * i, row.begin() + 33 + 32 * i}, pat))
                        << "tile " << i;
                EXPECT_EQ(std::vector<bool>(row.begin() + 97, row.begin() + 104),
                          std::vector<bool>(pat.begin(), pat.begin() + 7));
            }
        }
    }
}

TEST_F(LineTest, ColourRuleAndHiddenAndStyleBeyondFour)
{
    TLine* l = lineOf({100, 40}, {140, 40});
    l->SetMarked(true);
    QImage img = grabPanel();
    EXPECT_EQ(inkBox(img), QRect(100, 40, 41, 1));
    EXPECT_EQ(rgb(img, 120, 40), 0xFF0000u);

    l->SetMarked(false);
    l->LineStyle = 9; // a damaged file: drawn solid, never past the patterns
    l->Repaint();
    img = grabPanel();
    EXPECT_EQ(inkBox(img), QRect(100, 40, 41, 1));
    EXPECT_EQ(rgb(img, 130, 40), 0x000000u);

    l->SetHidden(true);
    l->Repaint();
    EXPECT_TRUE(inkBox(grabPanel()).isEmpty());
}

TEST_F(LineTest, TileCountFromTheWholeControlLength)
{
    // Height 64: the second tile covers the bottom border; 65: the last row.
    for (int length : {61, 62}) {
        SCOPED_TRACE(length);
        TLine* l = lineOf({10, 0}, {10, length});
        const int H = l->Height();
        ASSERT_EQ(H, length + 3);
        QImage img = grabPanel();
        EXPECT_EQ(rgb(img, 10, H - 1 - 1), 0x000000u); // control row H - 1
        EXPECT_EQ(rgb(img, 10, H - 1), 0xFFFFFFu);     // outside: clipped

        auto printer = TPrinter::CreateMemory(40, 100, 96, 96);
        printer->BeginDoc();
        l->PrintTo(printer->Canvas(), {0, 0}, 1.0, 1.0);
        printer->EndDoc();
        // In print nothing clips: the tile reaches row 64 of the control.
        const QRect ink = inkBox(printer->Pages().at(0));
        EXPECT_EQ(ink, QRect(10, 0, 1, 64));
        delete l;
    }
}

TEST_F(LineTest, FiveStylesPrintedAtZoom2)
{
    TLine* l = lineOf({10, 20}, {110, 20}, 3); // Left 8, Top 18, 105 x 5
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE(style);
        l->LineStyle = uint8_t(style);
        l->SetMarked(true); // printing is always black
        auto printer = TPrinter::CreateMemory(260, 60, 192, 192);
        printer->BeginDoc();
        l->PrintTo(printer->Canvas(), {0, 0}, 2.0, 1.0);
        printer->EndDoc();
        const QImage& page = printer->Pages().at(0);
        const auto pat = patternInk(style, true);
        // Tiles from x 2 * 9, each pattern pixel exactly twice; the rest of
        // 7 at 2 * 105; rows 2 * 19 to 2 * 22 - 1.
        int wrong = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool inBand = y >= 38 && y < 44 && x >= 18 && x < 18 + 2 * 103;
                const bool want = inBand && pat[((x - 18) / 2) % 32];
                wrong += (rgb(page, x, y) == 0x000000) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LineTest, PrintToPlacesVerticalTilesByZoomAndAspect)
{
    TLine* v = lineOf({12, 20}, {12, 60}, 3); // Left 10, width 5
    ASSERT_EQ(v->Left(), 10);
    struct Case {
        double zoom, aspect;
        int x, w;
    };
    for (Case c : {Case{2.0, 1.0, 22, 6}, Case{2.0, 1.5, 33, 9}, Case{1.25, 1.0, 14, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.zoom << " " << c.aspect);
        auto printer = TPrinter::CreateMemory(60, 200, 96, 96);
        printer->BeginDoc();
        v->PrintTo(printer->Canvas(), {0, 0}, c.zoom, c.aspect);
        printer->EndDoc();
        const QRect ink = inkBox(printer->Pages().at(0));
        EXPECT_EQ(ink.left(), c.x); // 13.75 rounds to 14, 3.75 to 4
        EXPECT_EQ(ink.width(), c.w);
    }
    // An offset is subtracted before scaling.
    auto printer = TPrinter::CreateMemory(60, 200, 96, 96);
    printer->BeginDoc();
    v->PrintTo(printer->Canvas(), {6, 10}, 2.0, 1.0);
    printer->EndDoc();
    EXPECT_EQ(inkBox(printer->Pages().at(0)).topLeft(), QPoint(10, 2 * (18 - 10 + 1)));
}

TEST_F(LineTest, EndsMoveInStepsOfFour)
{
    struct Step {
        QPoint from, to;         // line
        int pressX, pressY;      // element-local
        int moveX, moveY;        // element-local, as the pointer goes on
        uint8_t end;             // ResizeEnd after the press
        TSmallPoint start, stop; // points after the move
    };
    const Step steps[] = {
        // top zone: Y = 5 moves the end down by 4 at once; Y = 2 not yet
        {{20, 20}, {20, 60}, 1, 5, 1, 5, 1, {20, 24}, {20, 60}},
        {{20, 20}, {20, 60}, 1, 2, 1, 2, 1, {20, 20}, {20, 60}},
        {{20, 20}, {20, 60}, 1, 2, 1, 4, 1, {20, 24}, {20, 60}},
        {{20, 20}, {20, 60}, 1, 1, 1, -3, 1, {20, 20}, {20, 60}},
        {{20, 20}, {20, 60}, 1, 1, 1, -4, 1, {20, 16}, {20, 60}},
        // bottom zone (Height 43): 4 below the last row lengthens by 4
        {{20, 20}, {20, 60}, 1, 40, 1, 47, 2, {20, 20}, {20, 64}},
        // left and right zones of a horizontal line (Width 43)
        {{20, 20}, {60, 20}, 3, 1, -8, 1, 3, {12, 20}, {60, 20}},
        {{20, 20}, {60, 20}, 40, 1, 39, 1, 4, {20, 20}, {56, 20}},
        {{20, 20}, {60, 20}, 40, 1, 35, 1, 4, {20, 20}, {52, 20}},
        // a line 4 long: both zones hold at Y 2 to 5 and the bottom wins;
        // it can be lengthened but never shortened
        {{20, 20}, {20, 24}, 1, 3, 1, 3, 2, {20, 20}, {20, 24}},
        {{20, 20}, {20, 24}, 1, 3, 1, 11, 2, {20, 20}, {20, 28}},
        {{20, 20}, {20, 24}, 1, 0, 1, 4, 1, {20, 20}, {20, 24}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "press " << s.pressX << "," << s.pressY << " move " << s.moveX << ","
                                          << s.moveY);
        TLine* l = lineOf(s.from, s.to);
        mouse::move(l, {s.pressX, s.pressY});
        main.log.clear();
        mouse::press(l, {s.pressX, s.pressY});
        EXPECT_EQ(l->ResizeEnd, s.end);
        // A press in an end zone neither marks nor starts a move.
        EXPECT_TRUE(main.log.empty());
        EXPECT_FALSE(l->GetMarked());
        // The pointer's place on the panel, before the line changes under it.
        const QPoint pointer = mouse::posInHost(l, {s.moveX, s.moveY});
        mouse::move(l, {s.moveX, s.moveY});
        EXPECT_EQ(l->StartPoint, s.start);
        EXPECT_EQ(l->EndPoint, s.stop);
        mouse::release(panel, pointer);
        EXPECT_EQ(l->ResizeEnd, 0);
        EXPECT_FALSE(main.got(UM_DROPOBJECTS));
        delete l;
    }
}

TEST_F(LineTest, SizingCursorsAndGroupedLines)
{
    TLine* v = lineOf({20, 20}, {20, 60});
    TLine* h = lineOf({100, 20}, {140, 20});
    // What the pointer shows over the panel.
    mouse::move(v, {1, 2});
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeVerCursor);
    mouse::move(v, {1, 20});
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    mouse::move(h, {40, 1});
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeHorCursor);

    // Grouped: no sizing cursor, and a press at an end neither marks,
    // moves nor resizes.
    v->Group = 3;
    mouse::move(v, {1, 3});
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    main.log.clear();
    mouse::press(v, {1, 2}, Qt::LeftButton);
    mouse::move(v, {1, 30});
    mouse::release(v, {1, 30}, Qt::LeftButton);
    EXPECT_FALSE(v->GetMarked());
    EXPECT_EQ(v->StartPoint, (TSmallPoint{20, 20}));
    EXPECT_FALSE(main.got(UM_MOVEOBJECTS));
    EXPECT_FALSE(main.got(UM_DROPOBJECTS));

    // Outside the zones the base's protocol runs.
    main.log.clear();
    mouse::press(v, {1, 20}, Qt::LeftButton);
    mouse::release(v, {1, 20}, Qt::LeftButton);
    EXPECT_TRUE(v->GetMarked());
    EXPECT_TRUE(main.got(UM_MARKGROUP));
    EXPECT_TRUE(main.got(UM_DROPOBJECTS));
}

TEST_F(LineTest, RightPressPopsUpForTheLineAndItsCommandMayFreeIt)
{
    TLine* l = lineOf({20, 20}, {60, 20});
    l->Group = 2;
    QMenu menu;
    QAction* del = menu.addAction("&Löschen");
    l->PopupMenu = &menu;
    QPointer<TLine> alive(l);
    bool targetSeen = false;
    int resizeEndAtMenu = -1;
    std::vector<unsigned> logAtMenu;
    QObject::connect(del, &QAction::triggered, [&] {
        targetSeen = alive && alive->EditTarget && alive->GetMarked();
        delete alive.data(); // as the list's FreeMarked does
    });
    kinds::whenMenuShows(&menu, [&, del] {
        resizeEndAtMenu = alive ? alive->ResizeEnd : -1;
        logAtMenu = main.log;
        del->trigger();
    });

    // In the left end zone: the right press arms no resize. The menu opens
    // once the press is over, and its command frees the line.
    mouse::move(l, {2, 1});
    main.log.clear();
    mouse::press(l, {2, 1}, Qt::RightButton);
    kinds::settle();
    EXPECT_EQ(resizeEndAtMenu, 0);
    // Marked alone: no group, no extents.
    EXPECT_EQ(logAtMenu, std::vector<unsigned>{UM_DESELECTALL});
    EXPECT_TRUE(targetSeen);
    EXPECT_FALSE(alive);
    mouse::release(panel, {22, 21}, Qt::RightButton);
}

TEST_F(LineTest, RightPressOnHiddenOrMarkedLine)
{
    TLine* l = lineOf({20, 20}, {60, 20});
    QMenu menu;
    l->PopupMenu = &menu;
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, &menu, [&] { menu.close(); });
    });
    l->SetHidden(true);
    mouse::click(l, {20, 1}, Qt::RightButton);
    kinds::settle();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(l->EditTarget);

    l->SetHidden(false);
    l->SetMarked(true);
    main.log.clear();
    mouse::click(l, {20, 1}, Qt::RightButton);
    kinds::settle();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(main.log.empty()); // a marked line keeps the others marked
    // The menu was closed without a choice: the line is no edit target.
    EXPECT_FALSE(l->EditTarget);
}

class LineDialogTest : public LineTest {
protected:
    void SetUp() override
    {
        LineTest::SetUp();
        Line_Dlg = new TLine_Dlg;
    }
    void TearDown() override
    {
        SetModalAnswerer(nullptr);
        delete Line_Dlg;
        Line_Dlg = nullptr;
    }
};

TEST_F(LineDialogTest, DoubleClickShowsTheLinesStyleAndWidth)
{
    TLine* l = lineOf({20, 20}, {20, 60}, 7, 3);
    int result = mrOk;
    QString widthShown;
    int styleShown = -1;
    bool flaggedWhileShown = false;
    SetModalAnswerer([&](const ModalRequest& r) {
        EXPECT_EQ(r.dialog, Line_Dlg);
        widthShown = Line_Dlg->BreiteBox->currentText();
        for (int k = 0; k < 5; ++k)
            if (Line_Dlg->StyleButton(k)->isChecked())
                styleShown = styleShown < 0 ? k : 99; // exactly one
        flaggedWhileShown = l->EditTarget;
        return ModalAnswer{result, {}};
    });
    bool flaggedAtMessage = false;
    main.onMessage = [&](const TMessage& m) {
        if (m.Msg == UM_APPLYLINESTYLE)
            flaggedAtMessage = l->EditTarget;
    };
    mouse::doubleClick(l, {2, 20}, Qt::LeftButton);
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(widthShown, "7");
    EXPECT_EQ(Line_Dlg->BreiteBox->currentIndex(), 3);
    EXPECT_EQ(styleShown, 3);
    EXPECT_TRUE(flaggedWhileShown);
    EXPECT_TRUE(flaggedAtMessage);
    // Confirmed unchanged, the dialog gives the line's own width back.
    EXPECT_EQ(Line_Dlg->LineWidth(), 7);

    // Cancel: the flag goes, nothing is sent.
    main.log.clear();
    result = mrCancel;
    mouse::doubleClick(l, {2, 20});
    EXPECT_FALSE(main.got(UM_APPLYLINESTYLE));
    EXPECT_FALSE(l->EditTarget);

    // A style or width from a damaged file selects solid and width 1.
    l->LineStyle = 9;
    l->LineWidth = 255;
    styleShown = -1;
    mouse::doubleClick(l, {2, 20});
    EXPECT_EQ(styleShown, 0);
    EXPECT_EQ(widthShown, "1");
    EXPECT_EQ(Line_Dlg->LineWidth(), 1);
}

// The line dialog of a double-click is modal: the release of the second
// press goes to it, never to the line. Neither that press nor anything
// after the dialog may leave an end following the bare pointer.
TEST_F(LineDialogTest, ADoubleClickOnAnEndArmsNoResize)
{
    for (int result : {mrOk, mrCancel}) {
        SCOPED_TRACE(result);
        TLine* h = lineOf({20, 20}, {60, 20}); // Width 43: right zone X > 37
        TLine* v = lineOf({100, 20}, {100, 60}); // Height 43: top zone Y < 6
        SetModalAnswerer([&](const ModalRequest& r) {
            r.dialog->setWindowModality(Qt::ApplicationModal);
            r.dialog->show();
            return ModalAnswer{result, {}};
        });
        for (TLine* l : {h, v}) {
            const QPoint end = l == h ? QPoint(40, 1) : QPoint(1, 2);
            const QPoint inward = l == h ? QPoint(20, 1) : QPoint(1, 22);
            mouse::move(l, end);
            mouse::doubleClick(l, end);
            ASSERT_TRUE(Line_Dlg->isVisible());
            EXPECT_EQ(l->ResizeEnd, 0);
            Line_Dlg->hide();
            QApplication::processEvents();
            // Along the line with no button held, as the hand goes on.
            mouse::move(l, (end + inward) / 2);
            mouse::move(l, inward);
            EXPECT_EQ(l->ResizeEnd, 0);
        }
        EXPECT_EQ(h->StartPoint, (TSmallPoint{20, 20}));
        EXPECT_EQ(h->EndPoint, (TSmallPoint{60, 20}));
        EXPECT_EQ(v->StartPoint, (TSmallPoint{100, 20}));
        EXPECT_EQ(v->EndPoint, (TSmallPoint{100, 60}));
        delete h;
        delete v;
    }

    // Any release a modal window takes ends the resize the press began.
    TLine* l = lineOf({20, 20}, {60, 20});
    mouse::move(l, {40, 1});
    mouse::press(l, {40, 1});
    ASSERT_EQ(l->ResizeEnd, 4);
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    mouse::release(l, {40, 1});
    box.hide();
    QApplication::processEvents();
    mouse::move(l, {30, 1});
    mouse::move(l, {20, 1});
    EXPECT_EQ(l->EndPoint, (TSmallPoint{60, 20}));
    EXPECT_EQ(l->ResizeEnd, 0);
}

} // namespace
