/*
 * Drags controls within the program by filtering the application's mouse and key events while a
 * drag is pending or running. BeginDrag arms the one shared DragManager; moves go through over(),
 * which finds the target and asks its handler, and finish() or cancel() closes the drag. Both copy
 * what they need and call stop() before the closing handlers run, so those handlers find no drag
 * under way and may begin another. Handlers are stored per control in a child object, and
 * QPointers cover controls that are freed in the middle of a drag.
 */
#include "platform/DragDrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/ControlHost.h"
#include "platform/Controls.h"

namespace {

// A control's drag handlers live in a child object, so they go with it.
class DragHandlers : public QObject {
public:
    explicit DragHandlers(QObject* w) : QObject(w) {}
    TDragOverEvent over;
    TDragDropEvent drop;
    TEndDragEvent end;
};

// Searches the direct children. DragHandlers has no Q_OBJECT, so qobject_cast could not tell it
// apart and dynamic_cast is used. Null gives null, even with create set.
DragHandlers* handlersOf(QObject* w, bool create)
{
    if (!w)
        return nullptr;
    for (QObject* c : w->children())
        if (auto* h = dynamic_cast<DragHandlers*>(c))
            return h;
    return create ? new DragHandlers(w) : nullptr;
}

bool takesMouse(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && !w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// The widget that takes a control's mouse input: a graphic control's parent.
QWidget* inputWidgetOf(QObject* o)
{
    if (auto* c = qobject_cast<TPaintBox*>(o))
        return c->ParentWidget();
    return qobject_cast<QWidget*>(o);
}

// An object that is neither kind of control, or null, gets the global point back unchanged.
QPoint fromGlobal(QObject* o, QPoint g)
{
    if (auto* c = qobject_cast<TPaintBox*>(o))
        return c->ScreenToClient(g);
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->mapFromGlobal(g);
    return g;
}

// `had` tells a cursor set on the control itself from one inherited from its parent, so restoring
// can unset it and let the inheritance work again.
struct SavedCursor {
    bool had = false;
    QCursor cursor;
};

SavedCursor cursorOf(QObject* o)
{
    if (auto* c = qobject_cast<TPaintBox*>(o))
        return {c->HasCursor(), c->Cursor()};
    if (auto* w = qobject_cast<QWidget*>(o))
        return {w->testAttribute(Qt::WA_SetCursor), w->cursor()};
    return {};
}

void setCursorOf(QObject* o, const SavedCursor& s)
{
    if (auto* c = qobject_cast<TPaintBox*>(o)) {
        if (s.had)
            c->SetCursor(s.cursor);
        else
            c->UnsetCursor();
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        if (s.had)
            w->setCursor(s.cursor);
        else
            w->unsetCursor();
    }
}

// The topmost widget at `local` (w's coordinates) that takes the mouse.
QWidget* deepestAt(QWidget* w, QPoint local)
{
    // A widget that fails here rules out its whole subtree, so its children are not tried.
    if (!takesMouse(w) || !w->rect().contains(local))
        return nullptr;
    const QObjectList& kids = w->children();
    // Qt keeps siblings in stacking order with the topmost last, hence the walk from the end.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* c = qobject_cast<QWidget*>(*it);
        if (!c || c->isWindow())
            continue;
        // The point moves into the child's coordinates: (50, 40) over a child at (30, 10) becomes
        // (20, 30).
        if (QWidget* hit = deepestAt(c, local - c->pos()))
            return hit;
    }
    return w;
}

// The press that begins a drag holds Qt's implicit mouse grab, so every move
// and the release go to the source; the manager watches them at the
// application's dispatch and keeps them from the source until the drag ends.
class DragManager : public QObject {
public:
    explicit DragManager(QObject* parent) : QObject(parent) {}

    QPointer<QObject> source;
    // Both points are in global coordinates, so they hold whichever control the pointer is over.
    QPoint start;
    QPoint last;
    bool started = false;
    QCursor dragCursor;
    QPointer<QObject> target;
    // The answer of the latest over(); finish() drops only when it is true.
    bool accepted = false;
    // Meaningful only while started is true; startDrag() fills it.
    SavedCursor savedCursor;

    void begin(QObject* src, QPoint startLocal, bool immediate, const QCursor& cursor)
    {
        if (source)
            cancel();
        source = src;
        if (auto* c = qobject_cast<TPaintBox*>(src))
            start = c->ClientToScreen(startLocal);
        else if (auto* w = qobject_cast<QWidget*>(src))
            start = w->mapToGlobal(startLocal);
        last = start;
        dragCursor = cursor;
        started = false;
        target = nullptr;
        accepted = false;
        qApp->installEventFilter(this);
        // startDrag() has to come first: over() at the start point has moved 0 pixels and would
        // return at the threshold test.
        if (immediate) {
            startDrag();
            over(start);
        }
    }

    void cancel()
    {
        // Copied because stop() clears the members. A drag that was still pending has no target,
        // yet its source is told of the end too.
        QPointer<QObject> src = source;
        QPointer<QObject> tgt = target;
        QPoint g = last;
        stop();
        if (tgt && tgt != src)
            sendOver(tgt, src, g, dsDragLeave);
        notifyEnd(src, nullptr, g);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        // The source was freed during the drag, so the filter takes itself out and the event goes
        // its normal way.
        if (!source) {
            stop();
            return false;
        }
        // The window's copy of an input event comes first; Qt's widgets
        // keep their own record of the press from it (who holds the mouse,
        // where the pointer entered), so only the copy addressed to a
        // widget is the drag's. A release kept from the window would leave
        // the press held for Qt, and every later move would go to the source.
        if (!receiver->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            QPoint g = me->globalPosition().toPoint();
            if (!(me->buttons() & Qt::LeftButton)) {
                // The release went astray: end here, and the source still gets it.
                finish(g, false, me->modifiers());
                return true;
            }
            over(g);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton)
                return false;
            QPointer<QObject> src = source;
            // Worked out before finish(), which clears the source and may run handlers that free
            // it.
            bool toSource = receiver == inputWidgetOf(src);
            finish(me->globalPosition().toPoint(), true, me->modifiers(), !toSource);
            // The release addressed to the source goes on to it.
            return !toSource;
        }
        case QEvent::KeyPress:
            // Escape belongs to the drag only once it runs; while it is pending the key goes on to
            // the program.
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && started) {
                cancel();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    // Saves the cursor before over() replaces it with the drag's.
    void startDrag()
    {
        started = true;
        savedCursor = cursorOf(source);
    }

    void over(QPoint g)
    {
        if (!started) {
            // Either axis is enough: a move of (3, 4) stays pending, one of (5, 0) starts the
            // drag.
            if (std::abs(g.x() - start.x()) < DragThreshold && std::abs(g.y() - start.y()) < DragThreshold)
                return;
            startDrag();
        }
        last = g;
        QPointer<QObject> src = source;
        QPointer<QObject> now = FindDragTarget(g);
        TDragState state = dsDragMove;
        // The old target hears its leave before the new one hears its enter. Over the same target
        // the state stays dsDragMove.
        if (now != target) {
            if (target)
                sendOver(target, src, g, dsDragLeave);
            target = now;
            state = dsDragEnter;
        }
        accepted = now && sendOver(now, src, g, state);
        // A handler may have cancelled the drag or freed the source. After a cancel the saved
        // cursor is already back and must not be overwritten.
        if (source)
            setCursorOf(source, {true, accepted ? dragCursor : QCursor(Qt::ForbiddenCursor)});
    }

    static bool sendOver(QObject* t, QObject* src, QPoint g, TDragState state)
    {
        DragHandlers* h = handlersOf(t, false);
        if (!h || !h->over)
            return false;
        // A handler that leaves accept alone accepts. `ok` is set only after the handler returns,
        // so one that broke off counts as a refusal.
        bool accept = true;
        QPoint p = fromGlobal(t, g);
        bool ok = false;
        RunGuarded([&] {
            h->over(t, src, p.x(), p.y(), state, accept);
            ok = true;
        });
        return ok && accept;
    }

    static void notifyEnd(QObject* src, QObject* tgt, QPoint g)
    {
        if (!src)
            return;
        DragHandlers* h = handlersOf(src, false);
        if (!h || !h->end)
            return;
        QPoint p = fromGlobal(tgt ? tgt : src, g);
        RunGuarded([&] { h->end(src, tgt, p.x(), p.y()); });
    }

    // Drop (when asked and accepted), tell the source, and hand it its
    // mouse-up unless that event is on its way to it anyway.
    void finish(QPoint g, bool drop, Qt::KeyboardModifiers mods, bool deliverUp = true)
    {
        // A release can come at a point no move reported, so the target is brought up to date
        // first. The test of started keeps the release from turning a pending drag into a running
        // one.
        if (started && g != last)
            over(g);
        QPointer<QObject> src = source;
        QPointer<QObject> tgt = target;
        // Must be read before stop(), which resets started and accepted.
        bool take = drop && started && accepted && tgt;
        stop();
        QObject* dropped = nullptr;
        if (take) {
            if (DragHandlers* h = handlersOf(tgt, false); h && h->drop) {
                QPoint p = fromGlobal(tgt, g);
                RunGuarded([&] { h->drop(tgt, src, p.x(), p.y()); });
            }
            // Null if the drop handler freed the target, and the source then hears of an end
            // without one. A target that accepted but has no drop handler is still reported.
            dropped = tgt;
        } else if (tgt && tgt != src) {
            sendOver(tgt, src, g, dsDragLeave);
        }
        notifyEnd(src, dropped, g);
        if (deliverUp && src) {
            if (auto* c = qobject_cast<TPaintBox*>(src.data())) {
                // The release is delivered only if the control still holds the mouse; after a lost
                // capture it gets none.
                if (TControlHost* host = TControlHost::Of(c->ParentWidget()); host && host->Captured() == c)
                    host->DeliverRelease(Qt::LeftButton, mods, host->Widget()->mapFromGlobal(g));
            } else if (auto* w = qobject_cast<QWidget*>(src.data())) {
                // No button is left in the pressed state, as in a real release of the last one.
                // stop() has already removed the filter of the drag that ended here.
                QMouseEvent up(QEvent::MouseButtonRelease, w->mapFromGlobal(g), g, Qt::LeftButton, Qt::NoButton, mods);
                QApplication::sendEvent(w, &up);
            }
        }
    }

    // May be called with no drag under way. The cursor goes back before source is cleared, and
    // only for a started drag, since otherwise savedCursor belongs to an earlier one.
    void stop()
    {
        qApp->removeEventFilter(this);
        if (source && started)
            setCursorOf(source, savedCursor);
        source = nullptr;
        target = nullptr;
        started = false;
        accepted = false;
    }
};

DragManager* manager()
{
    // The application owns the manager; the QPointer turns null when it goes, and the next call
    // makes a new one.
    static QPointer<DragManager> m;
    if (!m)
        m = new DragManager(qApp);
    return m;
}

} // namespace

// Target must not be null. A second call replaces the handler, and an empty one makes the control
// refuse drags.
void SetOnDragOver(QObject* Target, TDragOverEvent Handler)
{
    handlersOf(Target, true)->over = std::move(Handler);
}

void SetOnDragDrop(QObject* Target, TDragDropEvent Handler)
{
    handlersOf(Target, true)->drop = std::move(Handler);
}

void SetOnEndDrag(QObject* Source, TEndDragEvent Handler)
{
    handlersOf(Source, true)->end = std::move(Handler);
}

void BeginDrag(QObject* Source, QPoint Start, bool Immediate, const QCursor& DragCursor)
{
    if (Source)
        manager()->begin(Source, Start, Immediate, DragCursor);
}

void CancelDrag()
{
    if (manager()->source)
        manager()->cancel();
}

bool DragPending(const QObject* Source)
{
    return Source && manager()->source == Source;
}

bool Dragging()
{
    return manager()->source && manager()->started;
}

QObject* FindDragTarget(QPoint GlobalPos)
{
    QWidget* top = QApplication::topLevelAt(GlobalPos);
    // Falls back to window geometry when Qt names no window at the point. The first match in Qt's
    // list is taken, which says nothing of stacking.
    if (!top) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->geometry().contains(GlobalPos)) {
                top = w;
                break;
            }
    }
    QWidget* w = top ? deepestAt(top, top->mapFromGlobal(GlobalPos)) : nullptr;
    if (!w)
        return nullptr;
    // Graphic controls lie beneath child widgets, so they are asked only once deepestAt() has
    // found no child covering the point. A disabled one is passed over, leaving the next control
    // below or the widget itself.
    if (TPaintBox* c = ControlAtPos(w, w->mapFromGlobal(GlobalPos)))
        return c;
    return w;
}
