#include "platform/DragDrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "platform/Application.h"

namespace {

// A control's drag handlers live in a child object, so they go with it.
class DragHandlers : public QObject {
public:
    explicit DragHandlers(QWidget* w) : QObject(w) {}
    TDragOverEvent over;
    TDragDropEvent drop;
    TEndDragEvent end;
};

DragHandlers* handlersOf(QWidget* w, bool create)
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

// The topmost control at `local` (w's coordinates) that takes the mouse.
QWidget* deepestAt(QWidget* w, QPoint local)
{
    if (!takesMouse(w) || !w->rect().contains(local))
        return nullptr;
    const QObjectList& kids = w->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* c = qobject_cast<QWidget*>(*it);
        if (!c || c->isWindow())
            continue;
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

    QPointer<QWidget> source;
    QPoint start;
    QPoint last;
    bool started = false;
    QCursor dragCursor;
    QPointer<QWidget> target;
    bool accepted = false;
    bool hadCursor = false;
    QCursor savedCursor;

    void begin(QWidget* src, QPoint startLocal, bool immediate, const QCursor& cursor)
    {
        if (source)
            cancel();
        source = src;
        start = src->mapToGlobal(startLocal);
        last = start;
        dragCursor = cursor;
        started = false;
        target = nullptr;
        accepted = false;
        qApp->installEventFilter(this);
        if (immediate) {
            startDrag();
            over(start);
        }
    }

    void cancel()
    {
        QPointer<QWidget> src = source;
        QPointer<QWidget> tgt = target;
        QPoint g = last;
        stop();
        if (tgt && tgt != src)
            sendOver(tgt, src, g, dsDragLeave);
        notifyEnd(src, nullptr, g);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (!source) {
            stop();
            return false;
        }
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
            QPointer<QWidget> src = source;
            bool toSource = receiver == src.data();
            finish(me->globalPosition().toPoint(), true, me->modifiers(), !toSource);
            // The release addressed to the source goes on to it.
            return !toSource;
        }
        case QEvent::KeyPress:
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
    void startDrag()
    {
        started = true;
        hadCursor = source->testAttribute(Qt::WA_SetCursor);
        savedCursor = source->cursor();
    }

    void over(QPoint g)
    {
        if (!started) {
            if (std::abs(g.x() - start.x()) < DragThreshold && std::abs(g.y() - start.y()) < DragThreshold)
                return;
            startDrag();
        }
        last = g;
        QPointer<QWidget> src = source;
        QPointer<QWidget> now = FindDragTarget(g);
        TDragState state = dsDragMove;
        if (now != target) {
            if (target)
                sendOver(target, src, g, dsDragLeave);
            target = now;
            state = dsDragEnter;
        }
        accepted = now && sendOver(now, src, g, state);
        if (source)
            source->setCursor(accepted ? dragCursor : QCursor(Qt::ForbiddenCursor));
    }

    static bool sendOver(QWidget* t, QWidget* src, QPoint g, TDragState state)
    {
        DragHandlers* h = handlersOf(t, false);
        if (!h || !h->over)
            return false;
        bool accept = true;
        QPoint p = t->mapFromGlobal(g);
        bool ok = false;
        RunGuarded([&] {
            h->over(t, src, p.x(), p.y(), state, accept);
            ok = true;
        });
        return ok && accept;
    }

    static void notifyEnd(QWidget* src, QWidget* tgt, QPoint g)
    {
        if (!src)
            return;
        DragHandlers* h = handlersOf(src, false);
        if (!h || !h->end)
            return;
        QPoint p = (tgt ? tgt : src)->mapFromGlobal(g);
        RunGuarded([&] { h->end(src, tgt, p.x(), p.y()); });
    }

    // Drop (when asked and accepted), tell the source, and hand it its
    // mouse-up unless that event is on its way to it anyway.
    void finish(QPoint g, bool drop, Qt::KeyboardModifiers mods, bool deliverUp = true)
    {
        if (started && g != last)
            over(g);
        QPointer<QWidget> src = source;
        QPointer<QWidget> tgt = target;
        bool take = drop && started && accepted && tgt;
        stop();
        QWidget* dropped = nullptr;
        if (take) {
            if (DragHandlers* h = handlersOf(tgt, false); h && h->drop) {
                QPoint p = tgt->mapFromGlobal(g);
                RunGuarded([&] { h->drop(tgt, src, p.x(), p.y()); });
            }
            dropped = tgt;
        } else if (tgt && tgt != src) {
            sendOver(tgt, src, g, dsDragLeave);
        }
        notifyEnd(src, dropped, g);
        if (deliverUp && src) {
            QMouseEvent up(QEvent::MouseButtonRelease, src->mapFromGlobal(g), g, Qt::LeftButton, Qt::NoButton, mods);
            QApplication::sendEvent(src, &up);
        }
    }

    void stop()
    {
        qApp->removeEventFilter(this);
        if (source) {
            if (started) {
                if (hadCursor)
                    source->setCursor(savedCursor);
                else
                    source->unsetCursor();
            }
        }
        source = nullptr;
        target = nullptr;
        started = false;
        accepted = false;
    }
};

DragManager* manager()
{
    static QPointer<DragManager> m;
    if (!m)
        m = new DragManager(qApp);
    return m;
}

} // namespace

void SetOnDragOver(QWidget* Target, TDragOverEvent Handler)
{
    handlersOf(Target, true)->over = std::move(Handler);
}

void SetOnDragDrop(QWidget* Target, TDragDropEvent Handler)
{
    handlersOf(Target, true)->drop = std::move(Handler);
}

void SetOnEndDrag(QWidget* Source, TEndDragEvent Handler)
{
    handlersOf(Source, true)->end = std::move(Handler);
}

void BeginDrag(QWidget* Source, QPoint Start, bool Immediate, const QCursor& DragCursor)
{
    if (Source)
        manager()->begin(Source, Start, Immediate, DragCursor);
}

void CancelDrag()
{
    if (manager()->source)
        manager()->cancel();
}

bool DragPending(const QWidget* Source)
{
    return Source && manager()->source == Source;
}

bool Dragging()
{
    return manager()->source && manager()->started;
}

QWidget* FindDragTarget(QPoint GlobalPos)
{
    QWidget* top = QApplication::topLevelAt(GlobalPos);
    if (!top) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->geometry().contains(GlobalPos)) {
                top = w;
                break;
            }
    }
    return top ? deepestAt(top, top->mapFromGlobal(GlobalPos)) : nullptr;
}
