#include <QCursor>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "EditorFixture.h"
#include "editor/LineDlg.h"
#include "editor/SBEx.h"
#include "editor/Text_Dlg.h"
#include "platform/Buttons.h"
#include "support/ScreenCursor.h"
#include "support/XServer.h"

namespace {

using editortest::MainWindow;

// The cursor the X server shows where the user puts the pointer, after a
// dialog that a press opened and that took the press's release or its
// successor. What the server shows is asked of the server itself: it is
// the pointer shape the user sees.
class ModalCursor : public MainWindow {
protected:
    void SetUp() override
    {
        if (!testenv::onRealX())
            GTEST_SKIP() << "Only a real X server shows a pointer.";
        realPointer.emplace();
        MainWindow::SetUp();
        // The dialogs run for real; the user ends them as `inDialog` says.
        answer = [this](const ModalRequest& r) {
            if (r.kind != ModalRequest::Form)
                return ModalAnswer{IDCANCEL, {}};
            QDialog* dlg = r.dialog;
            QTimer::singleShot(0, dlg, [this, dlg] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(dlg, 5000));
                inDialog(dlg);
                if (dlg->isVisible())
                    dlg->done(-1);
            });
            ++dialogs;
            return ModalAnswer{dlg->exec(), {}};
        };
    }

    // The server's pointer onto a point of a widget, once Qt has seen it
    // arrive there (and so has set the cursor it wants there).
    static bool pointerOnto(QWidget* w, QPoint p)
    {
        QCursor::setPos(w->mapToGlobal(p));
        return QTest::qWaitFor([w] { return w->underMouse(); }, 5000);
    }
    // The pointer onto an element, once the element has seen it (it lights up).
    bool pointerOnto(TElement* e, QPoint p)
    {
        QCursor::setPos(form->ZeichenEbene->mapToGlobal(p + e->BoundsRect().topLeft()));
        return QTest::qWaitFor([e] { return e->GetHighlighted(); }, 5000);
    }
    // The pointer onto the bare surface, once the surface shows its own cursor there.
    bool pointerOntoSurface(QPoint p, Qt::CursorShape shape)
    {
        QCursor::setPos(form->ZeichenEbene->mapToGlobal(p));
        return QTest::qWaitFor(
            [&] {
                return form->ZeichenEbene->underMouse() && form->ZeichenEbene->testAttribute(Qt::WA_SetCursor) &&
                       form->ZeichenEbene->cursor().shape() == shape;
            },
            5000);
    }

    std::function<void(QDialog*)> inDialog = [](QDialog* dlg) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, Qt::Key_Escape);
    };
    int dialogs = 0;
    std::optional<testenv::RealPointer> realPointer;
};

TEST_F(ModalCursor, AfterADialogOpenedFromAPressEachPlaceShowsItsOwnCursor)
{
    const auto escape = inDialog;
    struct Case {
        const char* name;
        std::function<void()> open; // puts the pointer where the press goes and presses
    } cases[] = {
        {"a click in text mode, the text dialog",
         [&] {
             mouse::click(form->SB_Text, {12, 12});
             ASSERT_TRUE(pointerOntoSurface({200, 200}, Qt::CrossCursor));
             // The dialog takes the release of the press that opened it.
             inDialog = [escape](QDialog* dlg) {
                 mouse::release(dlg, dlg->rect().center());
                 escape(dlg);
             };
             mouse::press(form->DrumoPaintBox, {200, 200});
         }},
        {"a double-click on a line's end, the line dialog",
         [&] {
             TLine* l = addLine({200, 100}, {200, 180});
             ASSERT_TRUE(pointerOntoSurface({200, 101}, Qt::SizeVerCursor));
             mouse::doubleClick(l, {l->Width() / 2, 2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first dialog of a window is the one that went wrong.
        openWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        TText* element = addText("Element", {400, 300});
        inDialog = escape;
        dialogs = 0;
        ASSERT_TRUE(pointerOnto(form->SB_Gruppieren, {12, 12}));
        const uint32_t arrow = screencursor::shown();

        c.open();
        ASSERT_EQ(dialogs, 1);
        ASSERT_FALSE(QApplication::activeModalWidget());

        for (QWidget* w : {static_cast<QWidget*>(form->SB_Gruppieren), form->BTScrollBox->viewport(),
                           static_cast<QWidget*>(form->menuBar())}) {
            SCOPED_TRACE(w->metaObject()->className());
            ASSERT_TRUE(pointerOnto(w, {10, 10}));
            EXPECT_EQ(screencursor::shown(), arrow) << "another place's cursor shows here";
        }
        mouse::click(form->SB_Standard, {12, 12});
        ASSERT_TRUE(pointerOnto(element, {3, 3}));
        EXPECT_EQ(screencursor::shown(), arrow) << "another place's cursor shows over the element";
    }
}

} // namespace
