/*
 * Holds the state of lightweight controls that are not widgets themselves, and passes each change
 * on to the TControlHost of the parent widget, which indexes, stacks, paints and hit-tests them. A
 * control hangs on two independent links, its owner and its host; either one deletes it when it
 * goes, and the destructor detaches it from both. Input and painting come back from the host
 * through virtual methods that by default call the matching handler. Without a host the setters
 * just store their values, which the host reads once a parent is set. The free functions reach a
 * host by its widget or by the current mouse capture.
 */
#include "platform/Controls.h"

#include <QGuiApplication>
#include <QScrollArea>
#include <QWidget>
#include <unordered_map>

#include "platform/ControlHost.h"
#include "platform/Messages.h"

// The controls an owner frees when it goes. Kept apart from Qt's children,
// whose removal is linear in their number.
class TOwnedControls : public QObject {
public:
    // A new object becomes a child of the owner and enters itself in the map, so the caller need
    // not keep or delete it.
    static TOwnedControls* Of(QObject* owner, bool create)
    {
        auto it = map().find(owner);
        if (it != map().end())
            return it->second;
        return create ? new TOwnedControls(owner) : nullptr;
    }

    ~TOwnedControls() override
    {
        // Dropping the map entry and clearing each control's index and owner before its delete
        // keeps ~TPaintBox from calling Remove on a list that is being emptied.
        map().erase(m_owner);
        while (!m_items.empty()) {
            TPaintBox* c = m_items.back();
            m_items.pop_back();
            c->m_ownerIndex = -1;
            c->m_owner = nullptr;
            delete c;
        }
    }

    void Add(TPaintBox* c)
    {
        c->m_ownerIndex = int(m_items.size());
        m_items.push_back(c);
    }

    // Constant time: the last item fills the gap, so order is not kept. Removing a from [a, b, c]
    // leaves [c, b] with c at index 0. The index of c is reset last because c may itself be the
    // last item.
    void Remove(TPaintBox* c)
    {
        TPaintBox* last = m_items.back();
        m_items[c->m_ownerIndex] = last;
        last->m_ownerIndex = c->m_ownerIndex;
        m_items.pop_back();
        c->m_ownerIndex = -1;
    }

private:
    explicit TOwnedControls(QObject* owner) : QObject(owner), m_owner(owner) { map()[owner] = this; }

    static std::unordered_map<QObject*, TOwnedControls*>& map()
    {
        static std::unordered_map<QObject*, TOwnedControls*> m;
        return m;
    }

    QObject* m_owner;
    std::vector<TPaintBox*> m_items;
};

TPaintBox::TPaintBox(QObject* owner)
{
    if (owner) {
        m_owner = owner;
        TOwnedControls::Of(owner, true)->Add(this);
    }
}

TPaintBox::~TPaintBox()
{
    if (m_host)
        m_host->Remove(this);
    if (m_ownerIndex >= 0 && m_owner)
        if (TOwnedControls* owned = TOwnedControls::Of(m_owner, false))
            owned->Remove(this);
}

void TPaintBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A negative size becomes 0, so a width of -5 gives an empty rectangle, which the host keeps
    // out of its grid.
    const QRect now(ALeft, ATop, AWidth < 0 ? 0 : AWidth, AHeight < 0 ? 0 : AHeight);
    if (now == m_bounds)
        return;
    // The host needs both rectangles: the old one to repaint what was uncovered and to tell
    // whether the grid cells changed.
    const QRect old = m_bounds;
    m_bounds = now;
    if (m_host)
        m_host->Moved(this, old);
}

QWidget* TPaintBox::ParentWidget() const
{
    return m_host ? m_host->Widget() : nullptr;
}

QWidget* TPaintBox::Parent() const
{
    QWidget* w = ParentWidget();
    // The chain's own rule: the first widget it does not skip.
    return w && IsSkippedInParentChain(w) ? ParentOf(w) : w;
}

void TPaintBox::SetParent(QWidget* parent)
{
    // A control given to a scroll box goes on its scrolled surface.
    if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget())
        parent = area->widget();
    // Staying on the same parent keeps the stacking position; a real change puts the control in
    // front of its layer on the new host. A null parent leaves it without a host but still owned.
    if (ParentWidget() == parent)
        return;
    if (m_host)
        m_host->Remove(this);
    if (parent)
        TControlHost::Ensure(parent)->Add(this);
}

void TPaintBox::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    if (m_host)
        m_host->VisibilityChanged(this);
}

bool TPaintBox::Showing() const
{
    return m_visible && m_host && m_host->Widget()->isVisible();
}

// Nothing is repainted here. The host reads the flag at its next hit test, and a control already
// holding the mouse keeps it.
void TPaintBox::SetEnabled(bool value)
{
    m_enabled = value;
}

void TPaintBox::SetStayOnTop(bool value)
{
    if (value == m_onTop)
        return;
    m_onTop = value;
    // The layer is part of the stacking number, so the flag takes effect through a restack; a
    // control losing it lands in front of the ordinary ones.
    BringToFront();
}

void TPaintBox::BringToFront()
{
    if (m_host)
        m_host->Restack(this, true);
}

void TPaintBox::SendToBack()
{
    if (m_host)
        m_host->Restack(this, false);
}

void TPaintBox::SetCursor(const QCursor& cursor)
{
    m_cursor = cursor;
    m_hasCursor = true;
    if (m_host)
        m_host->CursorChanged(this);
}

void TPaintBox::UnsetCursor()
{
    m_hasCursor = false;
    m_cursor = QCursor();
    if (m_host)
        m_host->CursorChanged(this);
}

void TPaintBox::Invalidate()
{
    if (m_host && m_visible)
        m_host->Invalidate(m_bounds);
}

// Clipped so that neighbours are not repainted: for a 40x20 control at (100, 50), local (30, 10,
// 20, 20) becomes (130, 60, 10, 10).
void TPaintBox::InvalidateRect(const QRect& local)
{
    if (m_host && m_visible)
        m_host->Invalidate(local.translated(m_bounds.topLeft()).intersected(m_bounds));
}

void TPaintBox::Repaint()
{
    if (m_host && m_visible)
        m_host->RepaintNow(m_bounds);
}

QPoint TPaintBox::ClientToScreen(QPoint local) const
{
    QWidget* w = ParentWidget();
    return w ? w->mapToGlobal(ClientToParent(local)) : ClientToParent(local);
}

QPoint TPaintBox::ScreenToClient(QPoint global) const
{
    QWidget* w = ParentWidget();
    return (w ? w->mapFromGlobal(global) : global) - m_bounds.topLeft();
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

// X and Y are relative to the control and can lie outside it during a capture: with the control at
// (100, 50), a pointer at (90, 60) gives -10, 10.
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

void TPaintBox::CaptureLost()
{
    if (OnCaptureLost)
        OnCaptureLost(this);
}

void FreeControl(TPaintBox* control)
{
    if (!control)
        return;
    // Its own handler is still on the stack, so the delete waits for the event loop. Until then
    // the control is hidden and out of hit tests, but still listed by its host.
    if (control->InHandler()) {
        control->SetVisible(false);
        control->SetTransparentForMouse(true);
        control->deleteLater();
        return;
    }
    delete control;
}

TPaintBox* CaptureControl()
{
    TControlHost* h = TControlHost::Holding();
    return h ? h->Captured() : nullptr;
}

void ReleaseCapture()
{
    if (TControlHost* h = TControlHost::Holding())
        h->LoseCapture();
}

QWidget* ParentChain(const TPaintBox* control, int levels)
{
    if (!control || levels <= 0)
        return nullptr;
    return ParentChain(control->Parent(), levels - 1);
}

TPaintBox* ControlAtPos(const QWidget* parent, QPoint p, bool allowDisabled)
{
    TControlHost* h = TControlHost::Of(parent);
    return h ? h->ControlAt(p, allowDisabled) : nullptr;
}

void ForEachControl(const QWidget* parent, const std::function<void(TPaintBox*)>& f)
{
    if (TControlHost* h = TControlHost::Of(parent)) {
        // A copy, since f may add or remove controls. It holds plain pointers, so f may delete the
        // control it is given but not one still to come.
        const std::vector<TPaintBox*> all = h->Controls();
        for (TPaintBox* c : all)
            f(c);
    }
}

int ControlCount(const QWidget* parent)
{
    TControlHost* h = TControlHost::Of(parent);
    return h ? int(h->Controls().size()) : 0;
}

void SetOnControlsChanged(QWidget* parent, std::function<void()> handler)
{
    // Each widget has one handler, and a new one replaces it. It runs on adding, removing, moving
    // and showing or hiding, not on restacking.
    TControlHost::Ensure(parent)->OnChanged = std::move(handler);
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
    // Asks for the keyboard's present state, not the state at the last event delivered.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

void SetKeyStateOverride(std::function<bool()> ctrlDown)
{
    ctrlOverride() = std::move(ctrlDown);
}

// The first bar splits the hint: "Open|Opens a file" gives "Open" here and "Opens a file" from
// LongHint. Without a bar both return the whole text.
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
