#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "platform/Types.h"

class QMenu;
class TCanvas;

// The original's windowless graphic control: a child widget with bounds,
// a canvas valid while it paints, the original's mouse methods and event
// order, a popup menu and a "short|long" hint. Disabled means transparent
// for the mouse, so presses reach what lies beneath.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* owner = nullptr);
    ~TPaintBox() override;

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }

    QWidget* Parent() const;
    void SetParent(QWidget* parent);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    // Popup shown by the control itself on a right click when AutoPopup is on.
    QMenu* PopupMenu = nullptr;
    bool AutoPopup = true;

    // "short|long": the short part is the tooltip, the long one the status text.
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);

    // Valid only during Paint.
    TCanvas* Canvas() const { return m_canvas; }

    void Invalidate() { update(); }
    void Repaint() { repaint(); }

    // Event handlers a form assigns (the surface's OnPaint, OnMouseDown ...).
    std::function<void(TPaintBox*)> OnPaint;
    std::function<void(TPaintBox*, TMouseButton, TShiftState, int, int)> OnMouseDown;
    std::function<void(TPaintBox*, TShiftState, int, int)> OnMouseMove;
    std::function<void(TPaintBox*, TMouseButton, TShiftState, int, int)> OnMouseUp;
    std::function<void(TPaintBox*)> OnDblClick;

    // True while one of this control's mouse handlers runs.
    bool InHandler() const { return m_handlerDepth > 0; }

    // The original's mouse methods; the defaults call the assigned events.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();

protected:
    virtual void Paint();

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class HandlerScope;
    TCanvas* m_canvas = nullptr;
    bool m_enabled = true;
    QString m_hint;
    int m_handlerDepth = 0;
};

// Frees a control now, or, when its own mouse handler is still running
// (a popup command deleting the element that opened it), from the event loop.
void FreeControl(QWidget* control);

// Shift state of a Qt event in the original's terms.
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
// Ctrl asked from the keyboard state at the moment of the call.
bool CtrlKeyDown();
// Tests set the keyboard state that CtrlKeyDown reports; nullptr restores.
void SetKeyStateOverride(std::function<bool()> ctrlDown);

// Short and long part of a hint "short|long".
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
