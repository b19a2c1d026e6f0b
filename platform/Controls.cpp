#include "platform/Controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Messages.h"

class HandlerScope {
public:
    explicit HandlerScope(TPaintBox* box) : m_box(box) { ++box->m_handlerDepth; }
    ~HandlerScope()
    {
        if (m_box)
            --m_box->m_handlerDepth;
    }

private:
    QPointer<TPaintBox> m_box;
};

TPaintBox::TPaintBox(QWidget* owner) : QWidget(owner)
{
    setMouseTracking(true);
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    setGeometry(ALeft, ATop, AWidth < 0 ? 0 : AWidth, AHeight < 0 ? 0 : AHeight);
}

QWidget* TPaintBox::Parent() const
{
    return ParentOf(const_cast<TPaintBox*>(this));
}

void TPaintBox::SetParent(QWidget* parent)
{
    // A control given to a scroll box goes on its scrolled surface.
    if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget())
        parent = area->widget();
    setParent(parent);
    if (parent)
        show();
}

void TPaintBox::SetEnabled(bool value)
{
    m_enabled = value;
    setAttribute(Qt::WA_TransparentForMouseEvents, !value);
}

void TPaintBox::SetHint(const QString& hint)
{
    m_hint = hint;
    SetControlHint(this, hint);
}

void TPaintBox::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TPaintBox::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TPaintBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TCanvas canvas(&p);
    m_canvas = &canvas;
    Paint();
    m_canvas = nullptr;
}

static TMouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    HandlerScope scope(this);
    QPoint p = e->position().toPoint();
    MouseDown(buttonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    HandlerScope scope(this);
    QPoint p = e->position().toPoint();
    MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    QPointer<TPaintBox> self(this);
    {
        HandlerScope scope(this);
        QPoint p = e->position().toPoint();
        MouseUp(buttonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    }
    if (self && e->button() == Qt::RightButton && PopupMenu && AutoPopup) {
        HandlerScope scope(this);
        PopupMenu->exec(QCursor::pos());
    }
}

// The original reports a double click first, then the press marked double.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    HandlerScope scope(this);
    QPointer<TPaintBox> self(this);
    DblClick();
    if (!self)
        return;
    QPoint p = e->position().toPoint();
    MouseDown(buttonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()) | ssDouble, p.x(), p.y());
}

void TPaintBox::contextMenuEvent(QContextMenuEvent* e)
{
    // Popups open on the right button's release, as on the original.
    e->accept();
}

void FreeControl(QWidget* control)
{
    if (!control)
        return;
    auto* box = qobject_cast<TPaintBox*>(control);
    if (box && box->InHandler()) {
        box->hide();
        box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        box->deleteLater();
        return;
    }
    delete control;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

static std::function<bool()>& ctrlOverride()
{
    static std::function<bool()> f;
    return f;
}

bool CtrlKeyDown()
{
    if (ctrlOverride())
        return ctrlOverride()();
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

void SetKeyStateOverride(std::function<bool()> ctrlDown)
{
    ctrlOverride() = std::move(ctrlDown);
}

QString ShortHint(const QString& hint)
{
    int i = hint.indexOf('|');
    return i < 0 ? hint : hint.left(i);
}

QString LongHint(const QString& hint)
{
    int i = hint.indexOf('|');
    return i < 0 ? hint : hint.mid(i + 1);
}
