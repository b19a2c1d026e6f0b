#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"

class QMouseEvent;
class QPaintEvent;
class QRegion;
class QWidget;

// The graphic controls of one widget: it paints those in the dirty region in
// stacking order and hands the mouse to the topmost one under the pointer,
// found through a grid of cells, so neither cost grows with the number of
// controls elsewhere on the widget. Made on demand; lives as long as the
// widget and frees the controls still on it, as a parent does.
class TControlHost : public QObject {
public:
    static TControlHost* Of(const QWidget* w);
    static TControlHost* Ensure(QWidget* w);
    ~TControlHost() override;

    QWidget* Widget() const { return m_widget; }

    void Add(TPaintBox* c);
    void Remove(TPaintBox* c);
    void Moved(TPaintBox* c, const QRect& old);
    void VisibilityChanged(TPaintBox* c);
    void Restack(TPaintBox* c, bool front);
    void CursorChanged(TPaintBox* c);

    // Later (coalesced) and at once, in the widget's coordinates.
    void Invalidate(const QRect& r);
    void RepaintNow(const QRect& r);

    TPaintBox* ControlAt(QPoint p, bool allowDisabled) const;
    const std::vector<TPaintBox*>& Controls() const { return m_controls; }
    std::function<void()> OnChanged;

    // The control that holds the mouse since a press, if any.
    TPaintBox* Captured() const { return m_capture; }
    // A mouse-up for the captured control that the window system will not
    // deliver (a drag took the release); ends the capture.
    void DeliverRelease(Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint p);
    // The host whose control holds the mouse, if any.
    static TControlHost* Holding();
    // The release of the captured control's press will not come: the hold
    // ends, a drag of the control ends without a drop, the control is told,
    // and the rest of the press, its moves and its release, goes to nobody.
    void LoseCapture();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit TControlHost(QWidget* w);

    struct CellRange {
        int x0, y0, x1, y1;
        int count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
        bool operator==(const CellRange&) const = default;
    };
    static CellRange cellsOf(const QRect& r);
    static uint64_t cellKey(int cx, int cy);
    void indexInsert(TPaintBox* c);
    void indexRemove(TPaintBox* c);
    template <typename F> void forEachIn(const QRect& r, F f) const;
    void changed();

    void paint(QPaintEvent* e);
    bool mouse(QMouseEvent* e);
    void deliverMove(TPaintBox* c, QMouseEvent* e);
    void deliverPress(TPaintBox* c, QMouseEvent* e);
    void deliverRelease(TPaintBox* c, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
                        QPoint p, QPoint global);
    TPaintBox* takerAt(QPoint p) const;
    void endCapture();
    void pointerAt(QPoint p);
    void applyCursor();

    QWidget* m_widget;
    std::vector<TPaintBox*> m_controls;
    std::vector<TPaintBox*> m_large;
    std::unordered_map<uint64_t, std::vector<TPaintBox*>> m_grid;
    uint64_t m_front = uint64_t(1) << 40;
    uint64_t m_back = (uint64_t(1) << 40) - 1;
    mutable uint32_t m_stamp = 0;

    QPointer<TPaintBox> m_capture;
    // Set from a press on a control to the last release, even when the
    // control goes in between.
    bool m_captured = false;
    bool m_widgetCapture = false;
    QPointer<TPaintBox> m_under;
    bool m_cursorSet = false;
    bool m_savedHadCursor = false;
    QCursor m_savedCursor;

    bool m_dying = false;
    int m_invalidations = 0;
    QRect m_invalidBound;
};
