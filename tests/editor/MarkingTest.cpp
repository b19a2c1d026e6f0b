#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "EditorFixture.h"
#include "editor/Bt_dlg.h"
#include "editor/MarkingGeometry.h"
#include "editor/SBEx.h"
#include "elements/ElementMessages.h"
#include "platform/Buttons.h"
#include "platform/DragDrop.h"
#include "platform/Messages.h"

namespace {

// ------------------------------------------------------------ computations

TEST(MarkingGeometry, UnionIgnoresEmptyRectangles)
{
    const TRect none{};
    // The all-zero rectangle must add nothing; if it counted, the union would stretch to 0, 0.
    EXPECT_EQ(UnionRectOf(none, Rect(4, 8, 10, 12)), Rect(4, 8, 10, 12));
    EXPECT_EQ(UnionRectOf(Rect(4, 8, 10, 12), Rect(20, 20, 20, 30)), Rect(4, 8, 10, 12)); // no width
    EXPECT_EQ(UnionRectOf(Rect(4, 8, 10, 12), Rect(0, 10, 6, 20)), Rect(0, 8, 10, 20));
    EXPECT_EQ(UnionRectOf(Rect(5, 5, 5, 9), Rect(7, 7, 9, 7)), none);
}

TEST(MarkingGeometry, BandCornersAreOrdered)
{
    EXPECT_EQ(OrderedBand(10, 20, 30, 40), Rect(10, 20, 30, 40));
    EXPECT_EQ(OrderedBand(30, 40, 10, 20), Rect(10, 20, 30, 40));
    // Each axis is ordered by itself: here just left and right change places.
    EXPECT_EQ(OrderedBand(30, 20, 10, 40), Rect(10, 20, 30, 40));
}

TEST(MarkingGeometry, MoveStopsAtTheLeftAndTopEdgesWhereTheImageIs)
{
    // The result is an offset from the block's start e, while the second argument is where the
    // image is now. An axis whose target would be negative keeps the image's place: 4 - 8 = -4, so
    // the image stays at x = 4, offset 0. In the third case it stays at x = 2, which is offset 2 -
    // 4 = -2.
    const TRect e = Rect(4, 10, 40, 30);
    EXPECT_EQ(ClampedMove(e, Point(4, 10), -8, 4), Point(0, 4));   // stays at x = 4
    EXPECT_EQ(ClampedMove(e, Point(4, 14), -4, 4), Point(-4, 4));  // reaches x = 0
    EXPECT_EQ(ClampedMove(e, Point(2, 10), -8, -12), Point(-2, 0)); // keeps x = 2, y = 10
    EXPECT_EQ(ClampedMove(e, Point(4, 10), 500, 500), Point(500, 500)); // no clamp right or bottom
}

TEST(MarkingGeometry, AutoScrollStepsPerAxis)
{
    // The steps are the scroll positions set one after another, 4 apart and held between 0 and
    // maxPos. A box of 20 at 380 ends at 400, on the visible edge, so 0 becomes 4; at 363 it ends
    // at 383, 17 away, and nothing moves. On the near side 116 - 100 = 16 is already outside the
    // zone. The far edge is handled first, so a box that meets both tests moves the view forward
    // and then back from the new position.
    struct Case {
        const char* name;
        int boxNear, boxSize, client, pos, maxPos;
        QVector<int> steps;
    } cases[] = {
        {"far edge near the visible far edge", 380, 20, 400, 0, 1000, {4}},
        {"far edge just outside the zone", 363, 20, 400, 0, 1000, {}},
        {"near edge near the visible near edge", 110, 20, 400, 100, 1000, {96}},
        {"near edge just outside the zone", 116, 20, 400, 100, 1000, {}},
        {"both zones: up and down again", 104, 392, 400, 100, 1000, {104, 100}},
        {"both zones at the end of the range", 994, 1000, 400, 1000, 1000, {1000, 996}},
        {"near edge at the start of the range", 4, 20, 400, 0, 1000, {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoScrollSteps(c.boxNear, c.boxSize, c.client, c.pos, c.maxPos), c.steps) << c.name;
}

// ------------------------------------------------------------ the window

using editortest::MainWindow;

class Marking : public MainWindow {
protected:
    QRect extents() const { return form->Extents; }
    // Extents keeps its far edges exclusive in right() and bottom(), so its width is right() -
    // left(), not width(). setCoords stores the four edges as given, where the usual QRect
    // constructor takes a width and would put right() one lower.
    static QRect coords(int l, int t, int r, int b)
    {
        QRect q;
        q.setCoords(l, t, r, b);
        return q;
    }
    // Sends the offset from the block's start, not from the previous move; both halves are signed
    // 16-bit numbers packed into one message parameter.
    void moveBy(int dx, int dy)
    {
        SendMessage(form.get(), UM_MOVEOBJECTS, 0, PackDragOffset(static_cast<int16_t>(dx), static_cast<int16_t>(dy)));
    }
    // Ends the move: the marked elements take the place the image has reached, and the image is
    // hidden.
    void commit() { SendMessage(form.get(), UM_DROPOBJECTS); }
    // Recomputes Extents from the marked elements. A mouse press does this by itself; after
    // SetMarked it must be called before a move, which starts from Extents.
    void calc() { SendMessage(form.get(), UM_CALCSELRECT); }
    TPaintBox* surface() const { return form->DrumoPaintBox; }
    QString status() const { return form->Statusline->text(); }
};

TEST_F(Marking, ClicksMarkAndUnmarkThroughTheMouse)
{
    TText* a = addText("Anton", {100, 100});
    TText* b = addText("Berta", {200, 100});
    click(a);
    EXPECT_TRUE(a->GetMarked());
    click(b);
    EXPECT_FALSE(a->GetMarked());
    EXPECT_TRUE(b->GetMarked());
    EXPECT_EQ(extents(), coords(200, 100, 200 + b->Width(), 100 + b->Height()));
    click(a, {1, 1}, Qt::ShiftModifier);
    EXPECT_TRUE(a->GetMarked() && b->GetMarked());
    EXPECT_EQ(extents(), coords(100, 100, 200 + b->Width(), 100 + a->Height()));
    EXPECT_EQ(status(), "Fertig.");
    // A press on the surface unmarks all.
    click(surface(), {500, 500});
    EXPECT_FALSE(a->GetMarked() || b->GetMarked());
    calc();
    EXPECT_EQ(extents(), coords(0, 0, 0, 0));
}

TEST_F(Marking, ExtentsCoverMarkedPartsLabelsLinesAndDots)
{
    TBauteil* p = addPart({100, 100});
    TLine* l = addLine({200, 40}, {260, 40});
    TPunkt* d = addDot({300, 300});
    addText("unmarkiert", {1000, 1000});
    for (TElement* e : {static_cast<TElement*>(p), static_cast<TElement*>(l), static_cast<TElement*>(d)})
        e->SetMarked(true);
    calc();
    // The designator label is the top-left one.
    const QRect r = extents();
    EXPECT_EQ(r.left(), p->DesignatorLabel->Left());
    EXPECT_EQ(r.top(), l->Top());
    // A dot reaches from 4 pixels before its centre to 4 after it, 296 to 304, so the exclusive
    // edge is 305.
    EXPECT_EQ(r.right(), 305);
    EXPECT_EQ(r.bottom(), 305);
}

TEST_F(Marking, RubberBandTakesWhatItTouchesInEitherDirection)
{
    TText* t = addText("Text", {100, 100});
    TPunkt* d = addDot({200, 200}); // bounds 196..204
    TPunkt* far = addDot({400, 400});
    TPunkt* grouped = addDot({600, 600});
    far->Group = 3;
    grouped->Group = 3;
    // The same area drawn down-right, up-left and down-left. It reaches x = 197, inside the dot's
    // columns 196 to 204, but stops at y = 101, well above the dot's first row 196, so just the
    // text, which begins at 100, is touched.
    struct Band {
        QPoint from, to;
    } bands[] = {{{90, 90}, {197, 101}}, {{197, 101}, {90, 90}}, {{197, 90}, {90, 101}}};
    for (const Band& b : bands) {
        press(surface(), b.from);
        drag(surface(), (b.from + b.to) / 2);
        drag(surface(), b.to);
        release(surface(), b.to);
        EXPECT_TRUE(t->GetMarked());
        EXPECT_FALSE(d->GetMarked()); // the band ends above the dot
        EXPECT_EQ(extents(), coords(100, 100, 100 + t->Width(), 100 + t->Height()));
    }
    // Touching one member takes its group; earlier marks stay with Shift.
    press(surface(), {399, 399}, Qt::ShiftModifier);
    drag(surface(), {401, 401}, Qt::ShiftModifier);
    release(surface(), {401, 401}, Qt::ShiftModifier);
    EXPECT_TRUE(t->GetMarked() && far->GetMarked() && grouped->GetMarked());
    // The band touched the dot at 400; 605 is the far edge of its group member at 600.
    EXPECT_EQ(extents().bottomRight(), QPoint(605, 605));

    // A band without width takes nothing.
    click(surface(), {10, 10});
    press(surface(), {100, 90});
    drag(surface(), {100, 300});
    release(surface(), {100, 300});
    EXPECT_FALSE(t->GetMarked() || d->GetMarked());
}

TEST_F(Marking, DraggedBlockTravelsAsRedImageAndLandsSnapped)
{
    TBauteil* p = addPart({100, 100});
    TLine* l = addLine({100, 140}, {140, 140});
    TPunkt* d = addDot({140, 140});
    TText* other = addText("bleibt", {300, 300});
    press(surface(), {60, 60});
    drag(surface(), {150, 150});
    release(surface(), {150, 150});
    ASSERT_TRUE(p->GetMarked() && l->GetMarked() && d->GetMarked() && p->ValueLabel->GetMarked());
    const QRect start = extents();
    const QPoint partAt = p->BoundsRect().topLeft(), designatorAt = p->DesignatorLabel->BoundsRect().topLeft();

    press(p, {2, 2});
    EXPECT_TRUE(!form->MoveBox->Visible());
    // The press was at 2, 2, so the pointer has moved by 13, 6; without Ctrl the offset is cut to
    // multiples of 4.
    drag(p, {15, 8}); // snapped to (12, 4)
    ASSERT_FALSE(!form->MoveBox->Visible());
    EXPECT_EQ(form->MoveBox->BoundsRect(), QRect(start.left() + 12, start.top() + 4, start.right() - start.left(),
                                               start.bottom() - start.top()));
    EXPECT_TRUE(p->GetHidden() && l->GetHidden() && d->GetHidden() && p->DesignatorLabel->GetHidden());
    EXPECT_FALSE(other->GetHidden());
    EXPECT_EQ(status(), "Fertig...");
    EXPECT_FALSE(form->DrumoPaintBox->AutoPopup);
    ASSERT_TRUE(form->TempBitmap);
    EXPECT_TRUE(form->TempBitmap->Monochrome());
    EXPECT_EQ(form->TempBitmap->Width(), start.right() - start.left());

    // The image shows the symbol red where it will land; the old place is empty.
    const QImage img = grabSurface(QRect(0, 0, 400, 400));
    EXPECT_EQ(rgb(img, partAt.x() + 12 + 5, partAt.y() + 4 + 4), 0xFF0000u);
    EXPECT_EQ(rgb(img, partAt.x() + 12, partAt.y() + 4), 0xFFFFFFu); // the symbol's white rim
    EXPECT_EQ(rgb(img, partAt.x() + 2, partAt.y() + 2), 0xFFFFFFu);

    // Replaces the earlier offset and does not add to it: 10 - 2 = 8 stays, 4 - 2 = 2 is cut to 0.
    drag(p, {10, 4}); // (8, 0)
    release(p, {10, 4});
    EXPECT_TRUE(!form->MoveBox->Visible());
    EXPECT_EQ(p->BoundsRect().topLeft(), partAt + QPoint(8, 0));
    EXPECT_EQ(p->DesignatorLabel->BoundsRect().topLeft(), designatorAt + QPoint(8, 0));
    EXPECT_EQ(QPoint(l->StartPoint.X, l->StartPoint.Y), QPoint(108, 140));
    EXPECT_EQ(QPoint(l->EndPoint.X, l->EndPoint.Y), QPoint(148, 140));
    EXPECT_EQ(d->BoundsRect().topLeft(), QPoint(144, 136));
    EXPECT_EQ(other->BoundsRect().topLeft(), QPoint(300, 300));
    EXPECT_FALSE(p->GetHidden() || l->GetHidden() || d->GetHidden());
    EXPECT_EQ(status(), "Fertig...");
    EXPECT_TRUE(form->DrumoPaintBox->AutoPopup);
    EXPECT_EQ(extents(), start); // until the next press computes it
    // An element that is both marked and under the pointer is drawn magenta, so the hover must go
    // before red is checked.
    SendMessage(form.get(), UM_CLEARHOVER);
    const QImage after = grabSurface(QRect(0, 0, 400, 400));
    EXPECT_EQ(rgb(after, partAt.x() + 8 + 5, partAt.y() + 4), 0xFF0000u); // marked, so red
}

TEST_F(Marking, CtrlMovesByThePixel)
{
    TText* t = addText("Text", {100, 100});
    press(t, {2, 2});
    // 9 - 2 = 7 and 5 - 2 = 3 are used as they are; snapped they would give 4 and 0.
    drag(t, {9, 5}, Qt::ControlModifier);
    release(t, {9, 5}, Qt::ControlModifier);
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(107, 103));
}

TEST_F(Marking, ImageStopsAtTheLeftEdgeWhereItIs)
{
    TText* t = addText("Text", {6, 100});
    t->SetMarked(true);
    calc();
    moveBy(-8, 0); // would cross x = 0 at once: the image keeps x = 6
    EXPECT_EQ(form->MoveBox->Left(), 6);
    moveBy(-4, 0);
    EXPECT_EQ(form->MoveBox->Left(), 2);
    // 6 - 8 = -2 and 100 - 200 = -100 are both negative, so both axes keep what the image has: 2
    // from the move before and 100 from the start.
    moveBy(-8, -200); // stops at 2, not at 0; y keeps its place too
    EXPECT_EQ(form->MoveBox->BoundsRect().topLeft(), QPoint(2, 100));
    commit();
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(2, 100));
}

TEST_F(Marking, AShiftClickedLabelStaysWhileItsPartMoves)
{
    TBauteil* p = addPart({100, 100});
    click(p);
    click(p->DesignatorLabel, {1, 1}, Qt::ShiftModifier);
    ASSERT_FALSE(p->DesignatorLabel->GetMarked());
    ASSERT_TRUE(p->GetMarked() && p->ValueLabel->GetMarked());
    const QPoint designatorAt = p->DesignatorLabel->BoundsRect().topLeft(), valueAt = p->ValueLabel->BoundsRect().topLeft();
    // Pressing a part that is already marked keeps the marks as they are; otherwise the designator
    // label would be marked again and travel along.
    press(p, {1, 1});
    drag(p, {17, 1});
    release(p, {17, 1});
    EXPECT_EQ(p->BoundsRect().topLeft(), QPoint(116, 100));
    EXPECT_EQ(p->ValueLabel->BoundsRect().topLeft(), valueAt + QPoint(16, 0));
    EXPECT_EQ(p->DesignatorLabel->BoundsRect().topLeft(), designatorAt);
}

TEST_F(Marking, AClickWithoutMoveMovesNothingAndABlockMovedBackShowsAgain)
{
    TPunkt* d = addDot({100, 100});
    click(d, {4, 4});
    EXPECT_TRUE(!form->MoveBox->Visible());
    EXPECT_EQ(d->BoundsRect().topLeft(), QPoint(96, 96));
    EXPECT_EQ(status(), "Fertig.");

    press(d, {4, 4});
    drag(d, {40, 4});
    drag(d, {4, 4}); // back at the start
    release(d, {4, 4});
    EXPECT_EQ(d->BoundsRect().topLeft(), QPoint(96, 96));
    EXPECT_FALSE(d->GetHidden());
    // Marked and under the pointer: magenta, on the screen, not just when painted afresh.
    EXPECT_EQ(onScreen({100, 100}), 0xFF00FFu);
}

TEST_F(Marking, MoveWithNothingMarkedIsHarmless)
{
    TText* t = addText("Text", {100, 100});
    click(t);
    // A Shift press unmarks the only marked element, then drags.
    press(t, {1, 1}, Qt::ShiftModifier);
    drag(t, {9, 1}, Qt::ShiftModifier);
    release(t, {9, 1}, Qt::ShiftModifier);
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(100, 100));
    EXPECT_TRUE(!form->MoveBox->Visible());
}

TEST_F(Marking, ViewScrollsAlongWhileTheImageNearsTheVisibleEdge)
{
    TScrollBoxEx* box = form->DrumoBox;
    const int cw = box->ClientWidth(), ch = box->ClientHeight();
    ASSERT_GT(cw, 100);
    box->HorzScrollBar().SetPosition(200);
    box->VertScrollBar().SetPosition(200);
    // A dot whose right edge comes within 16 pixels of the visible right edge.
    TPunkt* d = addDot({200 + cw - 32, 400}); // right edge at cw + 200 - 27
    d->SetMarked(true);
    calc();
    moveBy(12, 0); // right edge at cw + 200 - 15
    EXPECT_EQ(box->HorzScrollBar().Position(), 204);
    EXPECT_EQ(box->VertScrollBar().Position(), 200);
    // The offset counts from the start, so the right edge is at cw + 200 - 11; the visible edge
    // has moved on to cw + 204, which leaves 15.
    moveBy(16, 0); // still within 16 pixels of the edge: one step per message
    EXPECT_EQ(box->HorzScrollBar().Position(), 208);
    commit();

    // Near the visible top edge the view scrolls back up.
    TPunkt* top = addDot({400, 214});
    d->SetMarked(false);
    top->SetMarked(true);
    calc();
    moveBy(0, -4);
    EXPECT_EQ(box->VertScrollBar().Position(), 196);
    commit();

    // An image spanning the visible width meets both tests: the view goes
    // 4 right and 4 back, no net scroll.
    top->SetMarked(false);
    // The left dot begins 14 pixels from the visible left edge (18 - 4) and the right one ends 15
    // before the visible right edge (20 - 5), so both lie in the 16-pixel zones.
    TPunkt* left = addDot({box->HorzScrollBar().Position() + 18, 400});
    TPunkt* right = addDot({box->HorzScrollBar().Position() + cw - 20, 400});
    left->SetMarked(true);
    right->SetMarked(true);
    calc();
    const int h = box->HorzScrollBar().Position();
    QList<int> shown;
    // The position ends where it began, so the scroll bar's signal is needed to see the two steps
    // in between.
    QObject::connect(box->horizontalScrollBar(), &QScrollBar::valueChanged, box, [&](int v) { shown << v; });
    moveBy(0, 4);
    EXPECT_EQ(shown, (QList<int>{h + 4, h}));
    EXPECT_EQ(box->HorzScrollBar().Position(), h);
    // With a view this high the dots at y = 400 stay clear of the lower scroll zone, so the moves
    // above test the other edges alone.
    EXPECT_GT(ch, 300);
}

TEST_F(Marking, ElementsAboveTheImageStayOnTop)
{
    TText* t = addText("Text", {100, 100});
    TBauteil* p = addPart({100, 100}); // lies over the text, unmarked
    t->SetMarked(true);
    calc();
    moveBy(0, 0);
    ASSERT_FALSE(!form->MoveBox->Visible());
    // Stacking: surface, image, elements.
    const QPoint inside = p->ClientToParent({2, 2});
    EXPECT_EQ(ControlAtPos(form->ZeichenEbene, inside), p);
    // The search passes over disabled controls, so disabling both elements uncovers what lies
    // beneath them.
    p->SetEnabled(false);
    t->SetEnabled(false);
    EXPECT_EQ(ControlAtPos(form->ZeichenEbene, inside), form->MoveBox);
    p->SetEnabled(true);
    t->SetEnabled(true);
    commit();
}

// A key that changes the lists, pressed while a marked line is dragged,
// first ends the move as if it had never begun: the image goes, the line
// shows where it was, and the rest of the press moves nothing; then the
// key does its work.
TEST_F(Marking, AnEditKeyDuringAMoveEndsItUncommitted)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool draggedStays; // the dragged line is still on the schematic
        bool pasted;       // and a copy lies 8 pixels off it
    } cases[] = {
        {"Entf", Qt::Key_Delete, {}, false, false},
        {"Umsch+Entf", Qt::Key_Delete, Qt::ShiftModifier, false, false},
        {"Strg+Einfg", Qt::Key_Insert, Qt::ControlModifier, true, false},
        {"Umsch+Einfg", Qt::Key_Insert, Qt::ShiftModifier, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        TLine* dragged = addLine({100, 100}, {160, 100});
        TLine* other = addLine({100, 200}, {160, 200});
        // The clipboard holds a copy of the line for the paste.
        click(dragged, {30, 1});
        QTest::keyClick(form.get(), Qt::Key_Insert, Qt::ControlModifier);

        press(dragged, {30, 1}); // surface (129, 100)
        drag(surface(), {129, 112});
        ASSERT_TRUE(form->MoveBox->Visible());
        ASSERT_TRUE(dragged->GetHidden());
        QTest::keyClick(form.get(), c.key, c.mods);

        EXPECT_FALSE(form->MoveBox->Visible());
        for (TElement* e : form->PlanElements())
            EXPECT_FALSE(e->GetHidden());
        const QImage img = grabSurface(QRect(90, 90, 100, 130));
        for (int x = 100; x <= 160; x += 10)
            EXPECT_NE(rgb(img, x - 90, 112 - 90), 0xFF0000u) << "the image at x " << x;
        // The rest of the press: moves and the release do nothing.
        drag(surface(), {129, 124});
        release(surface(), {129, 124});
        EXPECT_FALSE(form->MoveBox->Visible());
        const int lines = 1 + int(c.draggedStays) + int(c.pasted);
        ASSERT_EQ(form->LineList.Count(), lines);
        if (c.draggedStays) {
            EXPECT_EQ(QPoint(dragged->StartPoint.X, dragged->StartPoint.Y), QPoint(100, 100));
            EXPECT_FALSE(dragged->GetHidden());
            EXPECT_EQ(ControlAtPos(form->ZeichenEbene, {130, 100}), dragged);
            EXPECT_NE(rgb(grabSurface(QRect(130, 100, 1, 1)), 0, 0), 0xFFFFFFu) << "the line shows";
        }
        if (c.pasted) {
            const TLine* copy = form->LineList.Items(lines - 1);
            EXPECT_EQ(QPoint(copy->StartPoint.X, copy->StartPoint.Y), QPoint(108, 108));
            EXPECT_EQ(QPoint(copy->EndPoint.X, copy->EndPoint.Y), QPoint(168, 108));
        }
        // A plain click on another line leaves it where it is.
        click(other, {30, 1});
        EXPECT_TRUE(other->GetMarked());
        EXPECT_EQ(QPoint(other->StartPoint.X, other->StartPoint.Y), QPoint(100, 200));
        EXPECT_EQ(QPoint(other->EndPoint.X, other->EndPoint.Y), QPoint(160, 200));
        EXPECT_FALSE(form->MoveBox->Visible());
    }
}

// ------------------------------------------------------------ library drag

class LibraryDrop : public Marking {
protected:
    void SetUp() override
    {
        Marking::SetUp();
        libPart = makePart({8, 28}, "R#", "10k", form->BTScrollBox);
        libPart->IsLibraryItem = true;
        // The library part shows a placeholder. Its number is found at the drop and given to the
        // clone, so @### must still be shown here afterwards.
        libPart->DesignatorLabel->SetShownText("@###");
        libPart->Description = "Widerstand";
        libPart->DesignatorLabel->Hide();
        libPart->ValueLabel->Hide();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test in mid-drag and still reach this point; the drag must
        // end before its source is deleted.
        CancelDrag();
        delete libPart;
        Marking::TearDown();
    }
    // The library part's pointer over a point of the schematic.
    QPoint over(QPoint surfacePoint) const
    {
        // During the drag the mouse events keep going to the library part, in its own coordinates,
        // so a point of the schematic is converted by way of the screen.
        return libPart->ScreenToClient(form->ZeichenEbene->mapToGlobal(surfacePoint));
    }
    void dragTo(QPoint surfacePoint) { drag(libPart, over(surfacePoint)); }
    void dropAt(QPoint surfacePoint)
    {
        press(libPart, {2, 2});
        // A short move over the part itself starts the drag before the pointer leaves for the
        // schematic.
        drag(libPart, {9, 2});
        dragTo(surfacePoint);
        release(libPart, over(surfacePoint));
    }
    // New parts are appended, so after a drop this is the clone; the list must not be empty.
    TBauteil* lastPart() const { return form->BauteilList.Items(form->BauteilList.Count() - 1); }

    TBauteil* libPart = nullptr;
};

TEST_F(LibraryDrop, DropPlacesANumberedCloneUnderItsImage)
{
    // The next number follows the highest in use: with R1 and R3 present the clone becomes R4, not
    // the free R2.
    addPart({300, 100}, "R#", "1k", "R1");
    addPart({300, 140}, "R#", "2k", "R3");
    TText* t = addText("Text", {400, 400});
    t->SetMarked(true);

    press(libPart, {2, 2});
    EXPECT_FALSE(t->GetMarked()); // the library press unmarks the schematic
    drag(libPart, {9, 2});
    dragTo({103, 62});
    ASSERT_FALSE(!form->MoveBox->Visible());
    // 103, 62 is cut to multiples of 4, giving 100, 60; the size is the symbol's 12 by 8.
    EXPECT_EQ(form->MoveBox->BoundsRect(), QRect(100, 60, 12, 8));
    // Image and elements are disabled during the drag, so a search by position finds the surface
    // beneath them.
    EXPECT_FALSE(form->MoveBox->Enabled());
    EXPECT_FALSE(t->Enabled());
    EXPECT_FALSE(form->BTScrollBox->property("drumoAutoPopup").toBool()); // no library popup meanwhile
    EXPECT_EQ(libPart->WorkBitmap, nullptr);
    EXPECT_FALSE(libPart->WorkBitmapValid);
    const QImage img = grabSurface(QRect(0, 0, 200, 200));
    EXPECT_EQ(rgb(img, 105, 64), 0xFF0000u);
    EXPECT_EQ(rgb(img, 100, 60), 0xFFFFFFu);
    dragTo({150, 90});
    EXPECT_EQ(form->MoveBox->BoundsRect().topLeft(), QPoint(148, 88));
    release(libPart, over({150, 90}));

    ASSERT_EQ(form->BauteilList.Count(), 3);
    TBauteil* b = lastPart();
    EXPECT_NE(b, libPart);
    EXPECT_FALSE(b->IsLibraryItem);
    EXPECT_EQ(b->ParentWidget(), form->ZeichenEbene);
    EXPECT_EQ(b->BoundsRect().topLeft(), QPoint(148, 88));
    EXPECT_EQ(b->DesignatorLabel->ShownText, "R4");
    EXPECT_EQ(b->DesignatorLabel->BoundsRect().topLeft(), QPoint(148 - 12, 88 - 20));
    EXPECT_EQ(form->TextList.Items(form->TextList.Count() - 2), b->DesignatorLabel.data());
    EXPECT_EQ(form->TextList.Items(form->TextList.Count() - 1), b->ValueLabel.data());
    EXPECT_EQ(b->ValueLabel->Text, "10k");
    EXPECT_EQ(b->Description, "Widerstand");
    EXPECT_TRUE(b->GetMarked() && b->DesignatorLabel->GetMarked());
    EXPECT_FALSE(b->SuppressNextDrag); // no property dialog for a known value
    EXPECT_TRUE(!form->MoveBox->Visible());
    EXPECT_TRUE(form->MoveBox->Enabled());
    EXPECT_TRUE(t->Enabled() && b->Enabled()); // the drag's end enables again
    EXPECT_TRUE(form->BTScrollBox->property("drumoAutoPopup").toBool());
    // The library part is untouched.
    EXPECT_EQ(libPart->DesignatorLabel->ShownText, "@###");
    EXPECT_TRUE(libPart->IsLibraryItem);
    EXPECT_NE(b->Symbol, libPart->Symbol);

    const QImage after = grabSurface(QRect(0, 0, 200, 200));
    EXPECT_EQ(rgb(after, 153, 92), 0xFF0000u);
}

// The pointer belongs to the surface again as soon as a part is dropped:
// the first move over it shows the counts of now and lights up what it
// passes, and a first drag moves the part just dropped.
TEST_F(LibraryDrop, TheFirstMovesAfterADropReachTheSurface)
{
    addPart({300, 100}, "R#", "1k", "R1");
    for (int drop = 1; drop <= 2; ++drop) {
        SCOPED_TRACE(drop);
        dropAt({100 * drop, 200});
        TBauteil* b = lastPart();
        mouse::move(surface(), {500, 400 + drop});
        EXPECT_EQ(status().toStdString(), QString("%1 Bauteile / 1 markiert").arg(1 + drop).toStdString());
        mouse::move(b, {5, 4});
        EXPECT_TRUE(b->GetHighlighted());
    }
    TBauteil* b = lastPart();
    const QPoint at = b->BoundsRect().topLeft();
    press(b, {5, 4});
    drag(b, {15, 10}); // snapped (8, 4)
    release(b, {15, 10});
    EXPECT_EQ(b->BoundsRect().topLeft(), at + QPoint(8, 4));
}

TEST_F(LibraryDrop, AQuestionMarkValueOpensThePropertiesAtOnce)
{
    // The value must be exactly a question mark: a letter after it or a blank before it leaves the
    // dialog closed.
    struct Case {
        QString value;
        bool opens;
    } cases[] = {{"?", true}, {"?k", false}, {" ?", false}};
    QStringList shown;
    // Runs inside the drop, while the release is still being handled, so it sees the new part
    // before dropAt returns. Typing 4k7 and answering OK must change the clone and leave the
    // library part's value alone.
    answer = [&](const ModalRequest& r) {
        if (r.kind == ModalRequest::Form && r.dialog == BauteilDlg) {
            // The new part, on the schematic and numbered, has its dialog open.
            const TBauteil* b = lastPart();
            shown << BauteilDlg->E_Bezeichnung->text() + " " + BauteilDlg->E_Wert->text() + " " +
                         (b->IsLibraryItem ? "Bibliothek" : b->DesignatorLabel->ShownText);
            BauteilDlg->E_Wert->setText("4k7");
            return ModalAnswer{mrOk, {}};
        }
        return ModalAnswer{IDCANCEL, {}};
    };
    int x = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        shown.clear();
        libPart->ValueLabel->SetText(c.value);
        dropAt({x += 40, 100}); // not onto the part dropped before, which takes no drop
        ASSERT_NE(lastPart(), nullptr);
        EXPECT_EQ(shown, c.opens ? QStringList{"R# ? R" + QString::number(form->BauteilList.Count())} : QStringList{});
        EXPECT_EQ(lastPart()->ValueLabel->Text, c.opens ? "4k7" : c.value);
        EXPECT_EQ(libPart->ValueLabel->Text, c.value);
    }
}

// A designator the numbering cannot read (a file may bring "Rx") stops the
// drop with the conversion error; the clone goes, nothing stays behind.
TEST_F(LibraryDrop, ANumberThatCannotBeFoundLeavesNoStrayPart)
{
    addPart({300, 100}, "R#", "1k", "Rx");
    // Counted with the existing part and its labels in place, so an equal count after the drop
    // means that the clone and its labels are gone.
    const int controls = ControlCount(form->ZeichenEbene);
    ClearModalLog();
    dropAt({100, 100});
    ASSERT_EQ(ModalLog().size(), 1);
    EXPECT_EQ(ModalLog()[0].kind, ModalRequest::MessageBox);
    EXPECT_TRUE(ModalLog()[0].text.contains("Integerwert")) << ModalLog()[0].text.toStdString();
    EXPECT_EQ(form->BauteilList.Count(), 1);
    EXPECT_EQ(form->TextList.Count(), 2);
    EXPECT_EQ(ControlCount(form->ZeichenEbene), controls);
    EXPECT_EQ(ControlAtPos(form->ZeichenEbene, {104, 104}), form->DrumoPaintBox);
    EXPECT_TRUE(!form->MoveBox->Visible());
    // The drag is over as after any drop.
    EXPECT_TRUE(form->BauteilList.Items(0)->Enabled());
    EXPECT_TRUE(form->BTScrollBox->property("drumoAutoPopup").toBool());
    answer = [](const ModalRequest&) { return ModalAnswer{IDNO, {}}; }; // New: not saved
    form->SB_NeuClick();
    // Clearing the schematic removes the one part and its two labels, and nothing more.
    EXPECT_EQ(ControlCount(form->ZeichenEbene), controls - 3);
}

TEST_F(LibraryDrop, InLineModeTheDroppedPartStaysDisabled)
{
    TText* t = addText("Text", {400, 400});
    form->SB_Line->Click();
    ASSERT_FALSE(t->Enabled());
    // The end of a drag otherwise enables the elements again; in line mode they must stay
    // disabled, the clone included.
    dropAt({100, 100});
    TBauteil* b = lastPart();
    EXPECT_FALSE(b->Enabled() || b->DesignatorLabel->Enabled() || b->ValueLabel->Enabled());
    EXPECT_FALSE(t->Enabled());
    EXPECT_TRUE(!form->MoveBox->Visible());
    form->SB_Standard->Click();
}

// The library drag is a move too: an edit key ends it without a drop.
TEST_F(LibraryDrop, AnEditKeyDuringTheDragEndsItWithoutAPart)
{
    TText* t = addText("Text", {300, 300});
    press(libPart, {2, 2});
    drag(libPart, {9, 2});
    dragTo({100, 100});
    ASSERT_TRUE(form->MoveBox->Visible());
    ASSERT_FALSE(t->Enabled());
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_FALSE(form->MoveBox->Visible());
    EXPECT_TRUE(form->MoveBox->Enabled());
    EXPECT_TRUE(t->Enabled());
    EXPECT_TRUE(form->BTScrollBox->property("drumoAutoPopup").toBool());
    EXPECT_FALSE(DragPending(libPart));
    dragTo({150, 150});
    release(libPart, over({150, 150}));
    EXPECT_EQ(form->BauteilList.Count(), 0);
    EXPECT_FALSE(form->MoveBox->Visible());
}

TEST_F(LibraryDrop, ADragReleasedElsewhereEndsWithoutAPart)
{
    TText* t = addText("Text", {120, 120});
    press(libPart, {2, 2});
    drag(libPart, {9, 2});
    dragTo({100, 100});
    ASSERT_FALSE(!form->MoveBox->Visible());
    // Back over the library and released there.
    drag(libPart, {4, 4});
    // The image stays up while the pointer is away from the schematic; the release there takes it
    // down.
    EXPECT_FALSE(!form->MoveBox->Visible());
    release(libPart, {4, 4});
    EXPECT_EQ(form->BauteilList.Count(), 0);
    EXPECT_TRUE(!form->MoveBox->Visible());
    EXPECT_EQ(t->BoundsRect().topLeft(), QPoint(120, 120));
    EXPECT_TRUE(t->Enabled());
}

} // namespace
