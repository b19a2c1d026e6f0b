#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "EditorFixture.h"
#include "editor/SBEx.h"
#include "platform/Buttons.h"
#include "platform/DragDrop.h"

namespace {

using editortest::MainWindow;

// A gesture of the main window under way when something else takes the
// mouse: a menu or a dialog opened from the keyboard, or a menu of the
// right button. Whatever the gesture began ends undone, and the rest of its
// press (further moves, the release) does nothing; afterwards the window
// works as before.
class Gestures : public MainWindow {
protected:
    // The scene of every case: a marked line to drag, another one, a text in
    // the way of a rubber band and a library part.
    void scene()
    {
        // The user works in the window: its menus answer the keyboard.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        dragged = addLine({100, 100}, {160, 100});
        other = addLine({100, 200}, {160, 200});
        text = addText("Text", {350, 350});
        libPart = makePart({8, 28}, "R#", "10k", form->BTScrollBox);
        libPart->IsLibraryItem = true;
        libPart->DesignatorLabel->Hide();
        libPart->ValueLabel->Hide();
        QApplication::processEvents();
        click(dragged, {30, 1});
        ASSERT_TRUE(dragged->GetMarked());
    }
    TPaintBox* surface() const { return form->DrumoPaintBox; }
    // The library part's pointer over a point of the schematic.
    QPoint over(QPoint surfacePoint) const
    {
        return libPart->ScreenToClient(form->ZeichenEbene->mapToGlobal(surfacePoint));
    }
    static QPoint ends(const TLine* l) { return QPoint(l->StartPoint.X, l->EndPoint.X); }
    // Pixels of the colour in a rectangle of the schematic as it paints now.
    int pixelsOf(QRgb colour, const QRect& r)
    {
        const QImage img = grabSurface(r);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += rgb(img, x, y) == colour;
        return n;
    }

    // A menu is opened from the keyboard and closed with Escape.
    void menuFromTheKeyboard(QMenu* menu, Qt::Key key)
    {
        QTest::keyClick(form.get(), key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the menu opens";
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000)) << "the menu closes";
    }
    // The right button pressed and released at p; every menu it opens is
    // closed with Escape.
    void rightClickClosingMenus(TPaintBox* c, QPoint p)
    {
        int menus = 0;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&menus] {
            if (QWidget* m = QApplication::activePopupWidget()) {
                ++menus;
                QTest::keyClick(m, Qt::Key_Escape);
            }
        });
        closer.start();
        mouse::press(c, p, Qt::RightButton);
        mouse::release(c, p, Qt::RightButton);
        ASSERT_TRUE(QTest::qWaitFor([&menus] { return menus > 0 && !QApplication::activePopupWidget(); }, 5000))
            << "a menu opens and closes";
    }

    TLine* dragged = nullptr;
    TLine* other = nullptr;
    TText* text = nullptr;
    TBauteil* libPart = nullptr;
};

TEST_F(Gestures, WhatTakesTheMouseEndsTheGestureUndone)
{
    struct Gesture {
        const char* name;
        std::function<void()> begin; // the press, and for a drag its first moves
        std::function<void()> rest;  // the rest of the press: moves and the release
        std::function<void()> left;  // nothing of it is left behind
    };
    auto lineStaysAndTheNextClickMovesNothing = [this] {
        EXPECT_FALSE(form->MoveBox->Visible());
        for (TElement* e : form->PlanElements())
            EXPECT_FALSE(e->GetHidden());
        EXPECT_EQ(ends(dragged), QPoint(100, 160));
        EXPECT_EQ(dragged->StartPoint.Y, 100);
        EXPECT_EQ(pixelsOf(0xFF0000, QRect(90, 105, 120, 40)), 0) << "the red image stays";
        click(other, {30, 1});
        EXPECT_EQ(ends(other), QPoint(100, 160));
        EXPECT_EQ(other->StartPoint.Y, 200);
    };
    auto libraryDragEndedAndTheToolbarWorks = [this] {
        EXPECT_EQ(form->BauteilList.Count(), 0);
        EXPECT_FALSE(DragPending(libPart));
        EXPECT_FALSE(form->MoveBox->Visible());
        EXPECT_TRUE(form->MoveBox->Enabled());
        EXPECT_TRUE(text->Enabled() && dragged->Enabled());
        EXPECT_TRUE(form->BTScrollBox->property("drumoAutoPopup").toBool());
        EXPECT_EQ(pixelsOf(0xFF0000, QRect(150, 150, 120, 120)), 0) << "the red image stays";
        const bool raster = form->SB_Raster->Down();
        mouse::click(form->SB_Raster, {10, 10});
        EXPECT_NE(form->SB_Raster->Down(), raster) << "the toolbar click was lost";
    };
    auto theSurfaceMenuPopsUpAgain = [this] {
        int shown = 0;
        QObject::connect(form->PlanPopup, &QMenu::aboutToShow, form.get(), [&shown] { ++shown; });
        rightClickClosingMenus(surface(), {600, 500});
        EXPECT_EQ(shown, 1);
    };
    const Gesture lineDragged{"a marked line dragged",
                              [this] {
                                  press(dragged, {30, 1}); // surface (129, 100)
                                  drag(surface(), {129, 112});
                                  ASSERT_TRUE(form->MoveBox->Visible());
                              },
                              [this] {
                                  drag(surface(), {129, 124});
                                  release(surface(), {129, 124});
                              },
                              lineStaysAndTheNextClickMovesNothing};
    const Gesture linePressed{"a line pressed, not yet moved", [this] { press(dragged, {30, 1}); },
                              lineDragged.rest, lineStaysAndTheNextClickMovesNothing};
    const Gesture band{"a rubber band",
                       [this] {
                           press(surface(), {300, 300});
                           drag(surface(), {400, 400});
                           ASSERT_GT(pixelsOf(0x000000, QRect(300, 300, 101, 1)), 10) << "the band shows";
                       },
                       [this] {
                           drag(surface(), {420, 420});
                           release(surface(), {420, 420});
                       },
                       [this, theSurfaceMenuPopsUpAgain] {
                           EXPECT_FALSE(text->GetMarked());
                           EXPECT_EQ(pixelsOf(0x000000, QRect(300, 300, 121, 1)), 0) << "the band stays";
                           EXPECT_EQ(pixelsOf(0x000000, QRect(300, 300, 1, 121)), 0) << "the band stays";
                           theSurfaceMenuPopsUpAgain();
                       }};
    const Gesture bandPressed{"the surface pressed, not yet moved", [this] { press(surface(), {300, 300}); },
                              band.rest, band.left};
    const Gesture lineDrawn{"a line drawn in line mode",
                            [this] {
                                form->SB_Line->Click();
                                press(surface(), {300, 300});
                                drag(surface(), {380, 320}); // a horizontal line; the crosshair off it
                                ASSERT_GT(pixelsOf(0x008000, QRect(302, 300, 70, 1)), 10) << "the rubber line shows";
                            },
                            [this] {
                                drag(surface(), {400, 320});
                                release(surface(), {400, 320});
                            },
                            [this, theSurfaceMenuPopsUpAgain] {
                                EXPECT_EQ(form->LineList.Count(), 2);
                                EXPECT_EQ(pixelsOf(0x008000, QRect(302, 300, 70, 1)), 0) << "the rubber line stays";
                                // A plain click draws nothing from a point of before.
                                click(surface(), {500, 500});
                                EXPECT_EQ(form->LineList.Count(), 2);
                                form->SB_Standard->Click();
                                theSurfaceMenuPopsUpAgain();
                            }};
    const Gesture lineEnd{"a line's end dragged",
                          [this] {
                              press(dragged, {dragged->Width() - 2, 1}); // the right end
                              drag(surface(), {184, 100});
                              ASSERT_EQ(ends(dragged), QPoint(100, 180));
                          },
                          [this] {
                              drag(surface(), {204, 100});
                              release(surface(), {204, 100});
                          },
                          lineStaysAndTheNextClickMovesNothing};
    const Gesture libraryDragged{"a library part dragged over the surface",
                                 [this] {
                                     press(libPart, {2, 2});
                                     drag(libPart, {9, 2});
                                     drag(libPart, over({200, 200}));
                                     ASSERT_TRUE(form->MoveBox->Visible());
                                 },
                                 [this] {
                                     drag(libPart, over({220, 220}));
                                     release(libPart, over({220, 220}));
                                 },
                                 libraryDragEndedAndTheToolbarWorks};
    const Gesture libraryPressed{"a library part pressed", [this] { press(libPart, {2, 2}); },
                                 [this] {
                                     drag(libPart, {9, 2});
                                     drag(libPart, over({220, 220}));
                                     release(libPart, over({220, 220}));
                                 },
                                 libraryDragEndedAndTheToolbarWorks};

    struct Interruption {
        const char* name;
        std::function<void()> act;
    };
    const Interruption menu{"Alt+D: a menu", [this] { menuFromTheKeyboard(form->Datei1, Qt::Key_D); }};
    const Interruption infoBox{"Alt+H, F: the info box", [this] {
                                   QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
                                   ASSERT_TRUE(QTest::qWaitFor([this] { return form->Hilfe1->isVisible(); }, 5000));
                                   ClearModalLog();
                                   QTest::keyClick(form->Hilfe1, Qt::Key_F);
                                   ASSERT_EQ(ModalLog().size(), 1);
                                   EXPECT_EQ(ModalLog()[0].text, "AboutBox");
                               }};
    struct Case {
        const Gesture& gesture;
        Interruption interruption;
    };
    std::vector<Case> cases;
    for (const Gesture* g : {&lineDragged, &linePressed, &band, &lineDrawn, &lineEnd, &libraryDragged, &libraryPressed})
        for (const Interruption* i : {&menu, &infoBox})
            cases.push_back({*g, *i});
    // Pressed where the gesture's press is, the left button still held.
    cases.push_back({linePressed, Interruption{"the right button: the line's menu",
                                               [this] { rightClickClosingMenus(dragged, {30, 1}); }}});
    cases.push_back({bandPressed, Interruption{"the right button: the surface's menu",
                                               [this] { rightClickClosingMenus(surface(), {300, 300}); }}});
    cases.push_back({lineEnd, Interruption{"the right button: the line's menu",
                                           [this] { rightClickClosingMenus(surface(), {184, 100}); }}});
    cases.push_back({libraryPressed, Interruption{"the right button: the library's menu",
                                                  [this] { rightClickClosingMenus(libPart, {2, 2}); }}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gesture.name) + ", " + c.interruption.name);
        openWindow();
        scene();
        c.gesture.begin();
        c.interruption.act();
        c.gesture.rest();
        c.gesture.left();
        if (HasFailure())
            return;
    }
}

// Another window taking the focus takes no release: the window system
// still brings it, and the gesture ends as it always does.
TEST_F(Gestures, AnotherWindowTakingTheFocusLeavesTheGestureToItsRelease)
{
    struct Case {
        const char* name;
        std::function<void()> begin, rest, done;
    } cases[] = {
        {"a marked line dragged",
         [this] {
             press(dragged, {30, 1});
             drag(surface(), {129, 112});
         },
         [this] {
             drag(surface(), {129, 124});
             release(surface(), {129, 124});
         },
         [this] {
             EXPECT_EQ(ends(dragged), QPoint(100, 160));
             EXPECT_EQ(dragged->StartPoint.Y, 124);
         }},
        {"a rubber band",
         [this] {
             press(surface(), {300, 300});
             drag(surface(), {400, 400});
         },
         [this] {
             drag(surface(), {420, 420});
             release(surface(), {420, 420});
         },
         [this] { EXPECT_TRUE(text->GetMarked()); }},
        {"a library part dragged",
         [this] {
             press(libPart, {2, 2});
             drag(libPart, {9, 2});
             drag(libPart, over({200, 200}));
         },
         [this] {
             drag(libPart, over({220, 220}));
             release(libPart, over({220, 220}));
         },
         [this] {
             ASSERT_EQ(form->BauteilList.Count(), 1);
             EXPECT_EQ(form->BauteilList.Items(0)->BoundsRect().topLeft(), QPoint(220, 220));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        scene();
        c.begin();
        QWidget elsewhere;
        elsewhere.resize(100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        c.rest();
        c.done();
        EXPECT_FALSE(form->MoveBox->Visible());
    }
}

// A second button pressed during a move joins it: near a line's end it
// arms no resize of the line carried by the image, and the release still
// commits the move the image shows.
TEST_F(Gestures, ASecondButtonJoinsTheMoveUnderWay)
{
    scene();
    press(dragged, {50, 1}); // surface (149, 100)
    drag(surface(), {159, 112});
    ASSERT_TRUE(form->MoveBox->Visible());
    // Over the line's right end zone as the line lies, hidden.
    mouse::press(surface(), {159, 112}, Qt::RightButton);
    mouse::release(surface(), {159, 112}, Qt::RightButton);
    drag(surface(), {159, 124});
    release(surface(), {159, 124});
    EXPECT_FALSE(form->MoveBox->Visible());
    EXPECT_FALSE(dragged->GetHidden());
    EXPECT_EQ(ends(dragged), QPoint(108, 168));
    EXPECT_EQ(dragged->StartPoint.Y, 124);
}

} // namespace
