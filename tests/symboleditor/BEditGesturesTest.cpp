#include <QTest>
#include <functional>

#include "BEditFixture.h"
#include "elements/Text.h"
#include "platform/Buttons.h"

namespace {

// A drag in the symbol editor under way when a command of the keyboard
// comes (Leertaste on a function button, Alt+O): the drag ends undone, so
// the command works on the drawing and the marked area as the press found
// them, and the rest of the press does nothing.
class BEditGestures : public BEditTest {
protected:
    void SetUp() override
    {
        BEditTest::SetUp();
        ed->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
        ed->Text1Label->SetText("Text1");
        ed->Text1Pos = {112, 112};
        ed->PositionTextLabels();
        // A black block to draw over, mark and lift.
        for (int y = 100; y < 110; ++y)
            for (int x = 100; x < 110; ++x)
                bmp().SetPixel(x, y, clBlack);
        ed->RedrawView();
    }
    void pressAt(int bx, int by) { mouse::press(ed->PaintBox, at(bx, by)); }
    void dragTo(int bx, int by) { mouse::move(ed->PaintBox, at(bx, by)); }
    void releaseAt(int bx, int by) { mouse::release(ed->PaintBox, at(bx, by)); }
    // Marks (x1, y1)-(x2, y2) with a whole drag of the marking tool.
    void mark(int x1, int y1, int x2, int y2)
    {
        ed->SB_Markieren->Click();
        mouse::move(ed->PaintBox, at(x1, y1));
        pressAt(x1, y1);
        dragTo(x2, y2);
        releaseAt(x2, y2);
    }
    QImage drawing() { return bmp().Image().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BEditGestures, ACommandDuringADragFindsItUndone)
{
    struct Gesture {
        const char* name;
        std::function<void()> setUp, begin, rest;
    };
    // Over the block and beyond, from its top-left outside.
    const auto across = [this] {
        pressAt(90, 90);
        dragTo(120, 120);
    };
    const auto acrossOn = [this] {
        dragTo(125, 125);
        releaseAt(125, 125);
    };
    const Gesture gestures[] = {
        {"a rectangle drawn", [this] { ed->SB_Rect->Click(); }, across, acrossOn},
        {"an area marked", [this] { ed->SB_Markieren->Click(); }, across, acrossOn},
        {"a marked area lifted and moved", [this] { mark(95, 95, 115, 115); },
         [this] {
             pressAt(100, 100);
             dragTo(110, 100);
         },
         [this] {
             dragTo(120, 100);
             releaseAt(120, 100);
         }},
        {"a placeholder dragged", [] {},
         [this] {
             mouse::press(ed->Text1Label, {1, 1});
             mouse::move(mouse::hostOf(ed->Text1Label), {42, 31});
             ASSERT_NE(ed->Text1Pos, (TSmallPoint{112, 112}));
         },
         [this] {
             mouse::move(mouse::hostOf(ed->Text1Label), {60, 50});
             mouse::release(mouse::hostOf(ed->Text1Label), {60, 50});
         }},
    };
    struct Command {
        const char* name;
        std::function<void()> setUp, act;
        std::function<QImage(const QImage&)> drawingAfter;
        bool closes;
    };
    const Command commands[] = {
        {"Leertaste on Invertieren", [this] { ed->B_Invert->setFocus(); },
         [this] { QTest::keyClick(ed->B_Invert, Qt::Key_Space); },
         [](const QImage& before) {
             QImage inverted = before;
             inverted.invertPixels();
             return inverted;
         },
         false},
        {"Leertaste on Löschen", [this] { ed->B_Erase->setFocus(); },
         [this] { QTest::keyClick(ed->B_Erase, Qt::Key_Space); },
         [](const QImage& before) {
             QImage white = before;
             white.fill(Qt::white);
             return white;
         },
         false},
        {"Alt+O",
         [] {},
         [this] {
             QTest::keyClick(ed.get(), Qt::Key_O, Qt::AltModifier);
             // The accelerator clicks the button as a short animation ends.
             EXPECT_TRUE(QTest::qWaitFor([this] { return !ed->isVisible(); }, 5000));
         },
         [](const QImage& before) { return before; }, true},
    };
    for (const Gesture& g : gestures)
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(g.name) + ", " + c.name);
            SetUp();
            g.setUp();
            c.setUp();
            const QImage before = drawing();
            const TRect markBefore = ed->MarkRect;
            const QPoint labelBefore = ed->Text1Label->BoundsRect().topLeft();
            g.begin();
            c.act();
            EXPECT_EQ(ed->isVisible(), !c.closes);
            if (!c.closes)
                g.rest();
            EXPECT_TRUE(drawing() == c.drawingAfter(before)) << "the drawing is the command's on the press's";
            EXPECT_FALSE(ed->Floating);
            // The commands drop the marked area; closing leaves it as it was.
            EXPECT_EQ(ed->MarkRect, c.closes ? markBefore : TRect{});
            EXPECT_EQ(ed->Text1Label->BoundsRect().topLeft(), labelBefore);
            EXPECT_EQ(ed->Text1Pos, (TSmallPoint{112, 112}));
            if (HasFailure())
                return;
        }
}

} // namespace
