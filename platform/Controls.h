#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"

class QMenu;
class QWidget;
class TCanvas;
class TControlHost;

// The original's windowless graphic control: a plain object with bounds on
// a parent widget, which paints it in the dirty region and finds it under
// the pointer. It has a canvas valid while it paints, the original's mouse
// methods and event order (the control pressed keeps the mouse until the
// last button is released), a popup menu, a "short|long" hint and a cursor.
// Disabled means transparent for the mouse, so presses reach what lies
// beneath. Controls are drawn beneath the parent's child widgets, in the
// order they were put on the parent, the last on top. A parent that goes
// frees the controls still on it.
class TPaintBox : public QObject {
    Q_OBJECT
public:
    // The owner, when given, frees the control when it goes itself.
    explicit TPaintBox(QObject* owner = nullptr);
    ~TPaintBox() override;

    int Left() const { return m_bounds.x(); }
    int Top() const { return m_bounds.y(); }
    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }
    // Left, top, width and height, as Qt's rectangles hold them.
    QRect BoundsRect() const { return m_bounds; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }

    // The original's Parent: the widget it is drawn on, skipping the widgets
    // the parent chain skips (a scroll box's surface counts as the box).
    QWidget* Parent() const;
    // A control given to a scroll box goes on its scrolled surface; null
    // takes it off its parent.
    void SetParent(QWidget* parent);
    // The widget the control is drawn on, or null.
    QWidget* ParentWidget() const;

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and on a parent that is shown.
    bool Showing() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Never takes the mouse, enabled or not: the pointer, its hint and its
    // presses belong to what lies beneath.
    void SetTransparentForMouse(bool value) { m_transparent = value; }
    bool TransparentForMouse() const { return m_transparent; }
    // Above every control that is not on top itself, whatever comes later.
    void SetStayOnTop(bool value);

    void BringToFront();
    void SendToBack();

    // Popup shown by the control itself on a right click when AutoPopup is
    // on. Without one that pops up by itself, the right click's context menu
    // request goes on to the parent widget.
    QMenu* PopupMenu = nullptr;
    bool AutoPopup = true;

    // "short|long": the short part is the tooltip, the long one the status text.
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint) { m_hint = hint; }

    // The pointer's shape over the control; the parent's shape without one.
    void SetCursor(const QCursor& cursor);
    void UnsetCursor();
    bool HasCursor() const { return m_hasCursor; }
    QCursor Cursor() const { return m_cursor; }

    // Valid only during Paint.
    TCanvas* Canvas() const { return m_canvas; }

    // Repaint later, a part of the control, or at once.
    void Invalidate();
    void InvalidateRect(const QRect& local);
    void Repaint();

    QPoint ClientToScreen(QPoint local) const;
    QPoint ScreenToClient(QPoint global) const;
    // Control coordinates to the parent widget's.
    QPoint ClientToParent(QPoint local) const { return local + m_bounds.topLeft(); }

    // Event handlers a form assigns (the surface's OnPaint, OnMouseDown ...).
    std::function<void(TPaintBox*)> OnPaint;
    std::function<void(TPaintBox*, TMouseButton, TShiftState, int, int)> OnMouseDown;
    std::function<void(TPaintBox*, TShiftState, int, int)> OnMouseMove;
    std::function<void(TPaintBox*, TMouseButton, TShiftState, int, int)> OnMouseUp;
    std::function<void(TPaintBox*)> OnDblClick;
    std::function<void(TPaintBox*)> OnCaptureLost;

    // True while one of this control's mouse handlers runs.
    bool InHandler() const { return m_handlerDepth > 0; }

    // The original's mouse methods; the defaults call the assigned events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();
    // The mouse this control held since a press has gone elsewhere and its
    // release will not come: a dialog or a menu took it, the window went,
    // or the program released it. Told at once; what the press began is to
    // end undone. The default calls OnCaptureLost.
    virtual void CaptureLost();

protected:
    virtual void Paint();

private:
    friend class TControlHost;
    friend class HandlerScope;
    friend class TOwnedControls;

    TControlHost* m_host = nullptr;
    QPointer<QObject> m_owner;
    QRect m_bounds;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_transparent = false;
    bool m_onTop = false;
    bool m_hasCursor = false;
    QCursor m_cursor;
    QString m_hint;
    TCanvas* m_canvas = nullptr;
    int m_handlerDepth = 0;
    // Kept by the host: stacking key, place in its lists and grid cells.
    uint64_t m_z = 0;
    int m_hostIndex = -1;
    int m_ownerIndex = -1;
    int m_largeIndex = -1;
    uint32_t m_stamp = 0;
    std::vector<std::pair<uint64_t, int>> m_cells;
};

// Frees a control now, or, when its own mouse handler is still running
// (a popup command deleting the element that opened it), from the event loop.
void FreeControl(TPaintBox* control);

// The control that holds the mouse since a press, or null.
TPaintBox* CaptureControl();
// Ends that hold without its release: the control is told at once
// (CaptureLost), and the rest of the press, its moves and its release,
// reaches nobody. Every modal dialog of the layer does this as it opens.
void ReleaseCapture();

// Parent applied `levels` times, starting from a control
// (Parent.Parent.Parent is levels = 3).
QWidget* ParentChain(const TPaintBox* control, int levels);

// The graphic controls on a widget.
// The topmost visible control at a point of the widget that takes the mouse
// (disabled ones too when asked), or null.
TPaintBox* ControlAtPos(const QWidget* parent, QPoint p, bool allowDisabled = false);
// Every control on the widget, in no particular order.
void ForEachControl(const QWidget* parent, const std::function<void(TPaintBox*)>& f);
int ControlCount(const QWidget* parent);
// Called when a control on the widget comes, goes, moves, resizes, shows or hides.
void SetOnControlsChanged(QWidget* parent, std::function<void()> handler);

// Shift state of a Qt event in the original's terms.
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
// Ctrl asked from the keyboard state at the moment of the call.
bool CtrlKeyDown();
// Tests set the keyboard state that CtrlKeyDown reports; nullptr restores.
void SetKeyStateOverride(std::function<bool()> ctrlDown);

// Short and long part of a hint "short|long".
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
