/*
 * Gives each test its own shown editor and translates bitmap pixels into view points, so tests can
 * speak in drawing coordinates. Input goes through mouse::send straight to the paint box's host,
 * with the held buttons stated in every call instead of remembered between calls. Results are read
 * from the bitmap, not from the screen.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "support/Mouse.h"
#include "symboleditor/B_edit.h"

// An editor as a part hands it over: a white 261 x 261 drawing, shown.
class BEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed = std::make_unique<TBEdit>();
        ed->Bitmap = std::make_unique<TBitmap>(261, 261, true);
        ed->show();
        // Lets the events caused by the show run before a test reads positions or sends input.
        QApplication::processEvents();
    }

    TBitmap& bmp() { return *ed->Bitmap; }

    // The middle of bitmap pixel (bx, by) in the view.
    QPoint at(int bx, int by) const
    {
        // With a zoom of 5 and a scroll of 94, pixel 100 gives (100 - 94) * 5 + 2 = 32.
        const int z = ed->Zoom;
        return {(bx - ed->HPos()) * z + z / 2, (by - ed->VPos()) * z + z / 2};
    }

    static void send(TPaintBox* c, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held)
    {
        mouse::send(c, type, p, b, held);
    }
    void pressAt(QPoint p, Qt::MouseButton b, Qt::MouseButtons held = {})
    {
        // A press counts its own button as held, while the release below passes only the others.
        send(ed->PaintBox, QEvent::MouseButtonPress, p, b, held | b);
    }
    void moveAt(QPoint p, Qt::MouseButtons held) { send(ed->PaintBox, QEvent::MouseMove, p, Qt::NoButton, held); }
    void releaseAt(QPoint p, Qt::MouseButton b, Qt::MouseButtons held = {})
    {
        send(ed->PaintBox, QEvent::MouseButtonRelease, p, b, held);
    }
    void press(int bx, int by, Qt::MouseButton b = Qt::LeftButton)
    {
        // The pointer arrives without a button first, so the editor sees a move to the pixel
        // before the press.
        moveAt(at(bx, by), {});
        pressAt(at(bx, by), b);
    }
    void drag(int x1, int y1, int x2, int y2, Qt::MouseButton b = Qt::LeftButton)
    {
        press(x1, y1, b);
        // One jump to the end point, with no positions in between.
        moveAt(at(x2, y2), b);
        releaseAt(at(x2, y2), b);
    }
    void tool(TSpeedButton* b) { b->Click(); }

    // Pixels of a region: '#' black, '.' white.
    std::string pixels(int x0, int y0, int w, int h)
    {
        std::string s;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                s += bmp().Pixel(x, y) == clBlack ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    int blackCount()
    {
        int n = 0;
        for (int y = 0; y < 261; ++y)
            for (int x = 0; x < 261; ++x)
                n += bmp().Pixel(x, y) == clBlack;
        return n;
    }

    std::unique_ptr<TBEdit> ed;
};
