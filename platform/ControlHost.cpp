#include "platform/ControlHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"

namespace {

// 64-pixel cells; a control covering more than this many cells (the drawing
// surface itself, a layer over it) is kept in a short list of its own.
constexpr int kCellShift = 6;
constexpr int kMaxCells = 256;
// Invalidations between two paints that go to Qt one by one; beyond that
// they are joined into one rectangle, so a command touching thousands of
// controls does not build a region of thousands of rectangles.
constexpr int kSeparateInvalidations = 16;

// The host of each widget that has one; looked up on every hit test.
std::unordered_map<const QWidget*, TControlHost*>& hosts()
{
    static std::unordered_map<const QWidget*, TControlHost*> map;
    return map;
}

int cellOf(int v)
{
    return v >> kCellShift; // arithmetic shift: floors negative coordinates too
}

TMouseButton buttonOf(Qt::MouseButton b)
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

bool sameCursor(const QCursor& a, const QCursor& b)
{
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

// A menu or another popup that opens takes the mouse from whatever held it.
class PopupWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() &&
            static_cast<QWidget*>(o)->windowType() == Qt::Popup)
            if (TControlHost* h = TControlHost::Holding())
                h->LoseCapture();
        return false;
    }
};

void watchPopups()
{
    static QPointer<PopupWatch> watch;
    if (watch || !qApp)
        return;
    watch = new PopupWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace

class HandlerScope {
public:
    explicit HandlerScope(TPaintBox* box) : m_box(box) { ++box->m_handlerDepth; }
    ~HandlerScope()
    {
        if (m_box)
            --m_box->m_handlerDepth;
    }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    QPointer<TPaintBox> m_box;
};

TControlHost::TControlHost(QWidget* w) : QObject(w), m_widget(w)
{
    hosts()[w] = this;
    // Controls follow the pointer without a button held (hover, hints).
    w->setMouseTracking(true);
    w->installEventFilter(this);
    watchPopups();
}

TControlHost::~TControlHost()
{
    // A parent takes its controls with it.
    m_dying = true;
    while (!m_controls.empty())
        delete m_controls.back();
    hosts().erase(m_widget);
}

TControlHost* TControlHost::Of(const QWidget* w)
{
    auto it = hosts().find(w);
    return it == hosts().end() ? nullptr : it->second;
}

TControlHost* TControlHost::Ensure(QWidget* w)
{
    TControlHost* h = Of(w);
    return h ? h : new TControlHost(w);
}

// ---------------------------------------------------------------- the grid

TControlHost::CellRange TControlHost::cellsOf(const QRect& r)
{
    return {cellOf(r.left()), cellOf(r.top()), cellOf(r.right()), cellOf(r.bottom())};
}

uint64_t TControlHost::cellKey(int cx, int cy)
{
    return (uint64_t(uint32_t(cx)) << 32) | uint32_t(cy);
}

void TControlHost::indexInsert(TPaintBox* c)
{
    // A control without pixels is neither painted nor found.
    if (c->m_bounds.isEmpty())
        return;
    const CellRange r = cellsOf(c->m_bounds);
    if (r.count() > kMaxCells) {
        c->m_largeIndex = int(m_large.size());
        m_large.push_back(c);
        return;
    }
    c->m_cells.reserve(r.count());
    for (int cx = r.x0; cx <= r.x1; ++cx)
        for (int cy = r.y0; cy <= r.y1; ++cy) {
            const uint64_t key = cellKey(cx, cy);
            std::vector<TPaintBox*>& cell = m_grid[key];
            c->m_cells.emplace_back(key, int(cell.size()));
            cell.push_back(c);
        }
}

void TControlHost::indexRemove(TPaintBox* c)
{
    if (c->m_largeIndex >= 0) {
        TPaintBox* last = m_large.back();
        m_large[c->m_largeIndex] = last;
        last->m_largeIndex = c->m_largeIndex;
        m_large.pop_back();
        c->m_largeIndex = -1;
    }
    for (const auto& [key, index] : c->m_cells) {
        auto it = m_grid.find(key);
        std::vector<TPaintBox*>& cell = it->second;
        TPaintBox* last = cell.back();
        cell[index] = last;
        cell.pop_back();
        if (last != c)
            for (auto& entry : last->m_cells)
                if (entry.first == key) {
                    entry.second = index;
                    break;
                }
        if (cell.empty())
            m_grid.erase(it);
    }
    c->m_cells.clear();
}

// Every control whose cells meet r, and the large ones; one that spans
// several cells comes once per cell.
template <typename F> void TControlHost::forEachIn(const QRect& r, F visit) const
{
    for (TPaintBox* c : m_large)
        visit(c);
    const CellRange cr = cellsOf(r);
    // A rectangle wider than the grid's cells in use walks the cells instead.
    if (int64_t(cr.count()) > int64_t(m_grid.size())) {
        for (const auto& [key, cell] : m_grid) {
            const int cx = int(int32_t(key >> 32)), cy = int(int32_t(key & 0xFFFFFFFFu));
            if (cx < cr.x0 || cx > cr.x1 || cy < cr.y0 || cy > cr.y1)
                continue;
            for (TPaintBox* c : cell)
                visit(c);
        }
        return;
    }
    for (int cx = cr.x0; cx <= cr.x1; ++cx)
        for (int cy = cr.y0; cy <= cr.y1; ++cy) {
            auto it = m_grid.find(cellKey(cx, cy));
            if (it != m_grid.end())
                for (TPaintBox* c : it->second)
                    visit(c);
        }
}

TPaintBox* TControlHost::ControlAt(QPoint p, bool allowDisabled) const
{
    TPaintBox* best = nullptr;
    auto consider = [&](TPaintBox* c) {
        if (!c->m_visible || c->m_transparent || (!allowDisabled && !c->m_enabled) || !c->m_bounds.contains(p))
            return;
        if (!best || c->m_z > best->m_z)
            best = c;
    };
    for (TPaintBox* c : m_large)
        consider(c);
    auto it = m_grid.find(cellKey(cellOf(p.x()), cellOf(p.y())));
    if (it != m_grid.end())
        for (TPaintBox* c : it->second)
            consider(c);
    return best;
}

// ------------------------------------------------------------ membership

void TControlHost::Add(TPaintBox* c)
{
    c->m_host = this;
    c->m_hostIndex = int(m_controls.size());
    m_controls.push_back(c);
    c->m_z = c->m_onTop ? (uint64_t(1) << 62) + m_front++ : m_front++;
    indexInsert(c);
    if (c->m_visible)
        Invalidate(c->m_bounds);
    changed();
}

void TControlHost::Remove(TPaintBox* c)
{
    if (c->m_visible && !m_dying)
        Invalidate(c->m_bounds);
    indexRemove(c);
    TPaintBox* last = m_controls.back();
    m_controls[c->m_hostIndex] = last;
    last->m_hostIndex = c->m_hostIndex;
    m_controls.pop_back();
    c->m_host = nullptr;
    c->m_hostIndex = -1;
    if (m_capture == c)
        m_capture = nullptr;
    if (m_dying)
        return;
    if (m_under == c) {
        m_under = nullptr;
        applyCursor();
    }
    changed();
}

void TControlHost::Moved(TPaintBox* c, const QRect& old)
{
    const bool wasLarge = c->m_largeIndex >= 0;
    const bool nowLarge = !c->m_bounds.isEmpty() && cellsOf(c->m_bounds).count() > kMaxCells;
    const bool sameCells = !old.isEmpty() && !c->m_bounds.isEmpty() && cellsOf(old) == cellsOf(c->m_bounds);
    if (!(sameCells || (wasLarge && nowLarge))) {
        indexRemove(c);
        indexInsert(c);
    }
    if (c->m_visible) {
        Invalidate(old);
        Invalidate(c->m_bounds);
    }
    changed();
}

void TControlHost::VisibilityChanged(TPaintBox* c)
{
    Invalidate(c->m_bounds);
    changed();
}

void TControlHost::Restack(TPaintBox* c, bool front)
{
    const uint64_t layer = c->m_onTop ? uint64_t(1) << 62 : 0;
    c->m_z = layer + (front ? m_front++ : m_back--);
    if (c->m_visible)
        Invalidate(c->m_bounds);
}

void TControlHost::CursorChanged(TPaintBox* c)
{
    if (c == m_capture || c == m_under)
        applyCursor();
}

void TControlHost::changed()
{
    if (OnChanged)
        OnChanged();
}

// --------------------------------------------------------------- painting

void TControlHost::Invalidate(const QRect& r)
{
    if (r.isEmpty() || !m_widget->isVisible())
        return;
    m_invalidBound |= r;
    if (++m_invalidations <= kSeparateInvalidations)
        m_widget->update(r);
    else
        m_widget->update(m_invalidBound);
}

void TControlHost::RepaintNow(const QRect& r)
{
    if (!r.isEmpty() && m_widget->isVisible())
        m_widget->repaint(r);
}

void TControlHost::paint(QPaintEvent* e)
{
    // The widget's own painting goes first; its controls lie above it.
    static_cast<QObject*>(m_widget)->event(e);
    m_invalidations = 0;
    m_invalidBound = QRect();

    std::vector<TPaintBox*> shown;
    if (++m_stamp == 0)
        ++m_stamp;
    const uint32_t stamp = m_stamp;
    for (const QRect& r : e->region()) {
        forEachIn(r, [&](TPaintBox* c) {
            if (c->m_stamp != stamp && c->m_visible && c->m_bounds.intersects(r)) {
                c->m_stamp = stamp;
                shown.push_back(c);
            }
        });
    }
    if (shown.empty())
        return;
    std::sort(shown.begin(), shown.end(), [](const TPaintBox* a, const TPaintBox* b) { return a->m_z < b->m_z; });

    QPainter p(m_widget);
    std::vector<QPointer<TPaintBox>> guarded(shown.begin(), shown.end());
    for (const QPointer<TPaintBox>& c : guarded) {
        if (!c || c->m_host != this)
            continue;
        // The canvas gives each control its origin and its bounds as the clip
        // and leaves the painter as it found it otherwise.
        p.setTransform(QTransform::fromTranslate(c->m_bounds.x(), c->m_bounds.y()));
        TCanvas canvas;
        canvas.AttachPainter(&p, ScreenPixelsPerInch, ScreenPixelsPerInch, QRect(QPoint(0, 0), c->m_bounds.size()));
        c->m_canvas = &canvas;
        c->Paint();
        if (c)
            c->m_canvas = nullptr;
    }
}

// ------------------------------------------------------------------ mouse

bool TControlHost::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_widget)
        return false;
    switch (e->type()) {
    case QEvent::Paint:
        paint(static_cast<QPaintEvent*>(e));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(static_cast<QMouseEvent*>(e));
    case QEvent::WindowBlocked:
        // A modal dialog takes the release.
        LoseCapture();
        return false;
    case QEvent::Leave:
        if (!m_capture) {
            m_under = nullptr;
            applyCursor();
        }
        return false;
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(e);
        TPaintBox* c = ControlAt(he->pos(), true);
        if (!c || c->Hint().isEmpty())
            return false;
        const QString tip = ShortHint(c->Hint());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, m_widget, c->m_bounds);
        return true;
    }
    case QEvent::ContextMenu: {
        // A control that pops up its menu by itself does so on the release;
        // for the others the request goes on to the widget and its parents.
        auto* ce = static_cast<QContextMenuEvent*>(e);
        TPaintBox* c = ControlAt(ce->pos(), false);
        if (c && c->PopupMenu && c->AutoPopup) {
            ce->accept();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool TControlHost::mouse(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    switch (e->type()) {
    case QEvent::MouseMove: {
        // A release that went elsewhere unnoticed never arrives: no button,
        // no capture.
        if (e->buttons() == Qt::NoButton) {
            LoseCapture();
            endCapture();
        }
        if (!m_capture)
            pointerAt(p);
        // The rest of a press whose control went is nobody's.
        if (m_captured && !m_capture)
            return true;
        TPaintBox* t = m_capture ? m_capture.data() : (m_widgetCapture ? nullptr : m_under.data());
        if (!t)
            return false;
        deliverMove(t, e);
        // The control's move may have changed a hint (its own, its form's).
        RouteHint(e->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A first button: any press before it is over, released or not.
        if ((e->buttons() & ~e->button()) == Qt::NoButton) {
            LoseCapture();
            endCapture();
        }
        if (m_captured && !m_capture)
            return true;
        TPaintBox* t = takerAt(p);
        if (!t) {
            m_widgetCapture = true;
            return false;
        }
        m_capture = t;
        m_captured = true;
        deliverPress(t, e);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const bool orphan = m_captured && !m_capture;
        TPaintBox* t = orphan ? nullptr : takerAt(p);
        if (e->buttons() == Qt::NoButton)
            endCapture();
        if (t)
            deliverRelease(t, e->button(), e->buttons(), e->modifiers(), p, e->globalPosition().toPoint());
        if (!m_capture) {
            pointerAt(p);
            applyCursor();
        }
        return t != nullptr || orphan;
    }
    default:
        return false;
    }
}

// Who takes a press or release at p: the control holding the mouse, none
// while the widget itself holds it, else the control there.
TPaintBox* TControlHost::takerAt(QPoint p) const
{
    if (m_capture)
        return m_capture;
    return m_widgetCapture ? nullptr : ControlAt(p, false);
}

void TControlHost::endCapture()
{
    m_capture = nullptr;
    m_captured = false;
    m_widgetCapture = false;
}

void TControlHost::pointerAt(QPoint p)
{
    TPaintBox* now = ControlAt(p, false);
    if (now == m_under)
        return;
    m_under = now;
    applyCursor();
}

void TControlHost::applyCursor()
{
    TPaintBox* c = m_capture ? m_capture.data() : m_under.data();
    if (c && c->m_hasCursor) {
        if (!m_cursorSet) {
            m_savedHadCursor = m_widget->testAttribute(Qt::WA_SetCursor);
            m_savedCursor = m_widget->cursor();
            m_cursorSet = true;
        }
        if (!m_widget->testAttribute(Qt::WA_SetCursor) || !sameCursor(m_widget->cursor(), c->m_cursor))
            m_widget->setCursor(c->m_cursor);
        return;
    }
    if (!m_cursorSet)
        return;
    m_cursorSet = false;
    if (m_savedHadCursor)
        m_widget->setCursor(m_savedCursor);
    else
        m_widget->unsetCursor();
}

void TControlHost::deliverMove(TPaintBox* c, QMouseEvent* e)
{
    HandlerScope scope(c);
    const QPoint p = e->position().toPoint() - c->m_bounds.topLeft();
    c->MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

// The original reports a double click of the left button first, then the
// press marked double; of another button only that press.
void TControlHost::deliverPress(TPaintBox* c, QMouseEvent* e)
{
    QPointer<TPaintBox> self(c);
    HandlerScope scope(c);
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (e->button() == Qt::LeftButton) {
            c->DblClick();
            if (!self)
                return;
        }
        shift |= ssDouble;
    }
    const QPoint p = e->position().toPoint() - c->m_bounds.topLeft();
    c->MouseDown(buttonOf(e->button()), shift, p.x(), p.y());
}

void TControlHost::deliverRelease(TPaintBox* c, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
                                  QPoint p, QPoint global)
{
    QPointer<TPaintBox> self(c);
    {
        HandlerScope scope(c);
        const QPoint local = p - c->m_bounds.topLeft();
        c->MouseUp(buttonOf(b), ShiftStateOf(mods, held), local.x(), local.y());
    }
    if (self && b == Qt::RightButton && c->PopupMenu && c->AutoPopup) {
        HandlerScope scope(c);
        c->PopupMenu->exec(global);
    }
}

TControlHost* TControlHost::Holding()
{
    for (const auto& [widget, host] : hosts())
        if (host->m_capture)
            return host;
    return nullptr;
}

void TControlHost::LoseCapture()
{
    QPointer<TPaintBox> c = m_capture;
    if (!c)
        return;
    m_capture = nullptr;
    m_widgetCapture = false;
    applyCursor();
    if (DragPending(c))
        CancelDrag();
    if (!c)
        return;
    HandlerScope scope(c);
    RunGuarded([&c] { c->CaptureLost(); });
}

void TControlHost::DeliverRelease(Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint p)
{
    TPaintBox* t = m_capture;
    const Qt::MouseButtons held = QGuiApplication::mouseButtons() & ~b;
    if (held == Qt::NoButton)
        endCapture();
    if (t)
        deliverRelease(t, b, held, mods, p, m_widget->mapToGlobal(p));
}
