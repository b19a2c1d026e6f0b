/*
 * Turns Qt's scroll-bar and key events into owner callbacks that carry SB_ and VK_ codes, and
 * sizes the inner client widget to the scroll range. Bar signals go through barAction, thumbTrack
 * or thumbReleased and reach the owner through scrolled. Resizes, child changes and new ranges
 * meet in updateClient, which also recomputes the range while m_autoScroll is set. Keys are
 * translated to virtual codes first, and special ones go further only if OnWantSpecialKey claims
 * them.
 */
#include "editor/SBEx.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/Messages.h"

// A scroll bar that tells when a mouse-driven scroll ends, as the
// original's end-of-scroll notification does.
class TScrollBoxEx::Bar : public QScrollBar {
public:
    Bar(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {}
    std::function<void()> onEndScroll;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QScrollBar::mousePressEvent(e);
        // True only if the press took hold of the thumb or started a repeating arrow or track
        // action, so a press that scrolls nothing reports no end.
        m_scrolling = isSliderDown() || repeatAction() != SliderNoAction;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The base class emits sliderReleased in here, so the owner gets SB_THUMBPOSITION before
        // SB_ENDSCROLL.
        QScrollBar::mouseReleaseEvent(e);
        // While another button is still down the scroll is not over; the release of the last one
        // reports it.
        if (m_scrolling && !(e->buttons() & ~e->button())) {
            m_scrolling = false;
            if (onEndScroll)
                onEndScroll();
        }
    }

private:
    bool m_scrolling = false;
};

QScrollBar* TControlScrollBar::bar() const
{
    return m_horz ? m_box->horizontalScrollBar() : m_box->verticalScrollBar();
}

int TControlScrollBar::Position() const
{
    return bar()->value();
}

void TControlScrollBar::SetPosition(int Value)
{
    // Kept within 0 .. range - client size by the bar itself; no OnScroll.
    bar()->setValue(Value);
}

void TControlScrollBar::SetRange(int Value)
{
    // Cleared before updateClient runs, which would otherwise overwrite the new range with the
    // extent of the controls.
    m_box->m_autoScroll = false;
    m_range = std::max(0, Value);
    m_box->updateClient();
}

int TControlScrollBar::Increment() const
{
    return bar()->singleStep();
}

void TControlScrollBar::SetIncrement(int Value)
{
    bar()->setSingleStep(Value);
}

bool TControlScrollBar::IsVisible() const
{
    // Also false while the box itself is not on screen, as Qt's isVisible depends on the
    // ancestors.
    return bar()->isVisible();
}

TScrollBoxEx::TScrollBoxEx(QWidget* owner) : QScrollArea(owner), m_client(new QWidget)
{
    // updateClient alone decides the client's size; a resizable widget would be sized by
    // QScrollArea as well.
    setWidgetResizable(false);
    SetSkippedInParentChain(m_client);
    setWidget(m_client);
    auto* h = new Bar(Qt::Horizontal, this);
    auto* v = new Bar(Qt::Vertical, this);
    setHorizontalScrollBar(h);
    setVerticalScrollBar(v);
    connectBar(h, true);
    connectBar(v, false);
    m_client->installEventFilter(this);
    viewport()->installEventFilter(this);
    SetOnControlsChanged(m_client, [this] {
        if (m_autoScroll)
            updateClient();
    });
    updateClient();
}

TScrollBoxEx::~TScrollBoxEx()
{
    // Makes updateClient and eventFilter skip their layout work once destruction has begun.
    m_destroying = true;
}

void TScrollBoxEx::connectBar(Bar* bar, bool horz)
{
    // The box follows the thumb itself, so the owner sees the track code
    // before the view moves, as on the original.
    bar->setTracking(false);
    bar->setSingleStep(8);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horz](int a) { barAction(bar, a, horz); });
    connect(bar, &QAbstractSlider::sliderMoved, this, [this, bar, horz](int p) { thumbTrack(bar, p, horz); });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, horz] { thumbReleased(bar, horz); });
    bar->onEndScroll = [this, horz] { scrolled(SB_ENDSCROLL, horz); };
}

// Qt emits actionTriggered when sliderPosition has moved but value has not, so the two can be
// compared and value brought up at the end. With a step of 8 and value 40, the down arrow arrives
// with sliderPosition 48: the code is SB_LINEDOWN, the view goes to 48, then OnScroll runs.
void TScrollBoxEx::barAction(Bar* bar, int action, bool horz)
{
    uint16_t code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        // The thumb reports through sliderMoved; what is left is the wheel,
        // which scrolls by lines.
        if (bar->isSliderDown() || bar->sliderPosition() == bar->value())
            return;
        // One code stands for the whole wheel move: from 40 to 16 the owner gets a single
        // SB_LINEUP, not one per step.
        code = bar->sliderPosition() < bar->value() ? SB_LINEUP : SB_LINEDOWN;
        break;
    default:
        return;
    }
    // The box's own handling first: the view moves, then the owner hears of it.
    bar->setValue(bar->sliderPosition());
    scrolled(code, horz);
}

void TScrollBoxEx::thumbTrack(Bar* bar, int pos, bool horz)
{
    // The owner's handler may set the position, which moves the thumb back
    // and reports it again; that echo is not a new scroll.
    if (m_inTrack)
        return;
    m_inTrack = true;
    // Runs before the value changes, so OnScroll still reads the old Position. Then pos is applied
    // over whatever the handler set: dragging from 0 to 100 moves the view to 100 with
    // SmoothScrolling, while without it only the thumb goes there.
    scrolled(SB_THUMBTRACK, horz);
    if (SmoothScrolling)
        bar->setValue(pos);
    else
        bar->setSliderPosition(pos);
    m_inTrack = false;
}

void TScrollBoxEx::thumbReleased(Bar* bar, bool horz)
{
    // Without SmoothScrolling the view catches up with the thumb here. It also leaves Qt no
    // difference to settle with a SliderMove after the release, which barAction would report as a
    // line scroll.
    bar->setValue(bar->sliderPosition());
    scrolled(SB_THUMBPOSITION, horz);
}

void TScrollBoxEx::scrolled(uint16_t code, bool horz)
{
    if (OnScroll)
        OnScroll(this, code, horz);
}

void TScrollBoxEx::AlignClient(QWidget* child)
{
    child->setParent(m_client);
    // Listed before show(), because the Show event may already run updateClient, which would count
    // an unlisted child as content.
    m_aligned.emplace_back(child);
    // setParent hides a widget, so it has to be shown again.
    child->show();
    updateClient();
}

// Switching it off keeps the range last computed; switching it on replaces an explicit range at
// once.
void TScrollBoxEx::SetAutoScroll(bool value)
{
    m_autoScroll = value;
    updateClient();
}

int TScrollBoxEx::ClientWidth() const
{
    return viewport()->width();
}

int TScrollBoxEx::ClientHeight() const
{
    return viewport()->height();
}

void TScrollBoxEx::Update()
{
    viewport()->repaint();
}

int TScrollBoxEx::WantSpecialKey(uint16_t CharCode)
{
    if (!OnWantSpecialKey)
        return 0;
    bool wanted = false;
    OnWantSpecialKey(this, CharCode, wanted);
    return wanted ? 1 : 0;
}

// The content spans the range, or the client where that is larger; the
// aligned controls fill it. With AutoScroll the range is what the other
// controls cover.
void TScrollBoxEx::updateClient()
{
    // Resizing the client and its controls below raises events that eventFilter turns into new
    // calls; m_updating stops that recursion.
    if (m_updating || m_destroying)
        return;
    m_updating = true;
    if (m_autoScroll) {
        int w = 0, h = 0;
        for (QObject* o : m_client->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            // Aligned controls take the client's own size, so counting them would keep the range
            // from ever shrinking. isHidden, unlike isVisible, still counts children while the box
            // is not yet shown.
            if (!c || c->isHidden() || std::find(m_aligned.begin(), m_aligned.end(), c) != m_aligned.end())
                continue;
            w = std::max(w, c->x() + c->width());
            h = std::max(h, c->y() + c->height());
        }
        ForEachControl(m_client, [&](TPaintBox* c) {
            if (!c->Visible())
                return;
            w = std::max(w, c->Left() + c->Width());
            h = std::max(h, c->Top() + c->Height());
        });
        m_horz.m_range = w;
        m_vert.m_range = h;
    }
    // A range of 350 in a view 300 wide gives a client of 350 and 50 pixels to scroll; a range of
    // 200 gives a client of 300 and nothing to scroll.
    QSize size(std::max(m_horz.m_range, viewport()->width()), std::max(m_vert.m_range, viewport()->height()));
    if (m_client->size() != size)
        m_client->resize(size);
    // A control deleted elsewhere leaves a null QPointer, which must go before the loop uses the
    // entries.
    std::erase(m_aligned, nullptr);
    for (QWidget* c : m_aligned)
        c->setGeometry(0, 0, size.width(), size.height());
    m_updating = false;
}

void TScrollBoxEx::watchChild(QObject* child)
{
    // ChildAdded can arrive while the child is still being constructed, when a cast to its final
    // class would fail; isWidgetType already answers.
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool TScrollBoxEx::eventFilter(QObject* watched, QEvent* e)
{
    if (!m_destroying) {
        if (watched == m_client) {
            if (e->type() == QEvent::ChildAdded)
                watchChild(static_cast<QChildEvent*>(e)->child());
            else if (e->type() == QEvent::ChildRemoved && m_autoScroll)
                updateClient();
        } else if (watched == viewport()) {
            // Needed with an explicit range too, since the client must at least fill the view.
            if (e->type() == QEvent::Resize)
                updateClient();
        } else if (m_autoScroll && watched->parent() == m_client) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                updateClient();
                break;
            default:
                break;
            }
        }
    }
    // Passed on in every case, because QScrollArea watches the client through this filter to keep
    // its bars in step.
    return QScrollArea::eventFilter(watched, e);
}

// Letters and digits have the same code in Qt, and F1 to F12 start at 112, so F5 gives 116. A key
// without an entry gives 0.
static uint16_t virtualKeyOf(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<uint16_t>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

static bool isSpecialKey(uint16_t vk)
{
    switch (vk) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

bool TScrollBoxEx::event(QEvent* e)
{
    // Tab moves the focus before any key handler runs, unless the box claims it.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && WantSpecialKey(VK_TAB)) {
            // keyPressEvent asks WantSpecialKey again, so the owner is asked twice for a claimed
            // Tab and must give the same answer both times.
            keyPressEvent(k);
            return true;
        }
    }
    return QScrollArea::event(e);
}

// The box scrolls by its bars only, never by keys; keys go to its key
// events, and special keys only when the owner claims them.
void TScrollBoxEx::keyPressEvent(QKeyEvent* e)
{
    uint16_t key = virtualKeyOf(e->key());
    // Fixed before OnKeyDown, which may change key, so the accept or ignore at the end follows the
    // key really pressed.
    const bool special = isSpecialKey(key);
    if (special && !WantSpecialKey(key)) {
        // An ignored key travels on to the parent widget, which can then give it its usual
        // meaning.
        e->ignore();
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, key, ShiftStateOf(e->modifiers(), Qt::NoButton));
    // OnKeyDown gets key by reference and can set it to 0 to keep OnKeyPress from running.
    if (OnKeyPress && key != 0 && !e->text().isEmpty()) {
        QChar c = e->text().at(0);
        OnKeyPress(this, c);
    }
    if (special)
        e->accept();
    else
        e->ignore();
}

void TScrollBoxEx::keyReleaseEvent(QKeyEvent* e)
{
    uint16_t key = virtualKeyOf(e->key());
    // The claim is asked for afresh on release, so an owner whose answer changes in between gets
    // only one of OnKeyDown and OnKeyUp.
    if (isSpecialKey(key) && !WantSpecialKey(key)) {
        e->ignore();
        return;
    }
    if (OnKeyUp)
        OnKeyUp(this, key, ShiftStateOf(e->modifiers(), Qt::NoButton));
    e->ignore();
}
