#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "support/Mouse.h"

namespace editortest {

// A shown main window with a scripted answerer and helpers that put
// elements on the schematic the way the editor does.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetModalAnswerer([this](const ModalRequest& r) { return answer(r); });
        ClearModalLog();
        openWindow();
    }
    // A new main window with its dialogs in place of the one there is, as
    // after a start of the program.
    void openWindow()
    {
        if (form)
            FreeForms(form.release());
        form.reset(CreateForms({}));
        form->resize(900, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        FreeForms(form.release());
        SetKeyStateOverride(nullptr);
        SetModalAnswerer(nullptr);
    }

    std::function<ModalAnswer(const ModalRequest&)> answer = [](const ModalRequest&) {
        return ModalAnswer{IDCANCEL, {}};
    };

    // A w x h symbol, black inside a one-pixel white rim.
    static TBitmap blockSymbol(int w, int h)
    {
        TBitmap b(w, h, true);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                b.SetPixel(x, y, clBlack);
        return b;
    }

    // A part with its labels, on the given panel (the schematic's unless
    // told otherwise), in no list.
    TBauteil* makePart(QPoint at, const QString& designator, const QString& value, QWidget* panel = nullptr)
    {
        if (!panel)
            panel = form->ZeichenEbene;
        auto* p = new TBauteil(form.get());
        p->SetParent(panel);
        p->Symbol = p->MakeSymbolHandle(blockSymbol(12, 8));
        p->SetBounds(0, 0, 12, 8);
        p->PopupMenu = form->BauteilPopup;
        for (TText* l : {p->DesignatorLabel.data(), p->ValueLabel.data()})
            l->SetParent(panel);
        p->DesignatorLabel->SetText(designator);
        p->ValueLabel->SetText(value);
        p->MoveTo(at);
        return p;
    }
    // A part on the schematic, in the lists; a template shows `shown`.
    TBauteil* addPart(QPoint at, const QString& designator = "R1", const QString& value = "1k",
                      const QString& shown = QString())
    {
        TBauteil* p = makePart(at, designator, value);
        if (p->DesignatorLabel->IsAutoNumbered())
            p->DesignatorLabel->SetShownText(shown);
        form->BauteilList.Add(p);
        form->TextList.Add(p->DesignatorLabel);
        form->TextList.Add(p->ValueLabel);
        return p;
    }
    TText* addText(const QString& s, QPoint at)
    {
        TText* t = form->NewText(s, nullptr, at.x(), at.y());
        form->TextList.Add(t);
        return t;
    }
    TLine* addLine(QPoint a, QPoint b)
    {
        TLine* l = form->NewLine(a, b);
        form->LineList.Add(l);
        return l;
    }
    TPunkt* addDot(QPoint p)
    {
        TPunkt* d = form->NewPunkt(p);
        form->PunktList.Add(d);
        return d;
    }

    // Left-button input as the window system delivers it, at a point of
    // the control (an element, the surface, a library part).
    static void press(TPaintBox* c, QPoint p, Qt::KeyboardModifiers mods = {})
    {
        mouse::press(c, p, Qt::LeftButton, mods);
    }
    // A move with the buttons the last press left held.
    static void drag(TPaintBox* c, QPoint p, Qt::KeyboardModifiers mods = {}) { mouse::move(c, p, mods); }
    static void release(TPaintBox* c, QPoint p, Qt::KeyboardModifiers mods = {})
    {
        mouse::release(c, p, Qt::LeftButton, mods);
    }
    static void click(TPaintBox* c, QPoint p = {1, 1}, Qt::KeyboardModifiers mods = {})
    {
        mouse::click(c, p, Qt::LeftButton, mods);
    }

    // The schematic's panel as the screen shows it, 0xRRGGBB per pixel.
    QImage grabSurface(const QRect& r)
    {
        QApplication::processEvents();
        return form->ZeichenEbene->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
    // A pixel of the schematic as the window's backing store holds it: what
    // was painted, not what a fresh paint would give.
    QRgb onScreen(QPoint surfacePoint)
    {
        QApplication::processEvents();
        const QPoint w = form->ZeichenEbene->mapTo(form.get(), surfacePoint);
        const QImage img = form->screen()->grabWindow(form->winId(), w.x(), w.y(), 1, 1).toImage();
        return img.isNull() ? 0xDEADu : rgb(img.convertToFormat(QImage::Format_RGB32), 0, 0);
    }

    // A rectangle of the schematic as the backing store holds it, and as a
    // fresh paint gives it: the two differ where a repaint is missing.
    QImage onScreen(const QRect& surfaceRect)
    {
        QApplication::processEvents();
        const QPoint w = form->ZeichenEbene->mapTo(form.get(), surfaceRect.topLeft());
        return form->screen()
            ->grabWindow(form->winId(), w.x(), w.y(), surfaceRect.width(), surfaceRect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm1> form;
};

} // namespace editortest
