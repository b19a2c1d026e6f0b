#include "platform/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "platform/Dialogs.h"

Qt::WindowFlags DialogBorderFlags()
{
    return Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

namespace {

// The frame the window system gave the last window it exposed.
QMargins& lastFrameSeen()
{
    static QMargins m;
    return m;
}

class ScreenCentring : public QObject {
public:
    // CentreOnScreen finds the helper by this name and casts it unchecked, so no other direct
    // child may bear it.
    static constexpr const char* Name = "screenCentring";
    explicit ScreenCentring(QWidget* window) : QObject(window), m_window(window) { setObjectName(Name); }

    void place()
    {
        QMargins guess;
        if (!(m_window->windowFlags() & Qt::FramelessWindowHint)) {
            guess = m_frame.value_or(lastFrameSeen());
            // The first window placed here: the frame of the window in front.
            if (!m_frame && guess.isNull())
                if (QWidget* active = QApplication::activeWindow())
                    if (active != m_window && active->windowHandle())
                        guess = active->windowHandle()->frameMargins();
        }
        apply(guess);
        QWindow* handle = m_window->windowHandle();
        if (!handle) {
            // Left to itself, Qt gives every child of the window's owner a
            // native window along with this one: the main window's client
            // area would take the pointer shapes from then on and fall back
            // to whatever shape the main window showed last.
            const bool siblings = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
            m_window->winId();
            QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblings);
            handle = m_window->windowHandle();
        }
        if (handle && handle != m_watched) {
            if (m_watched)
                m_watched->removeEventFilter(this);
            handle->installEventFilter(this);
            m_watched = handle;
        }
        m_pending = handle != nullptr;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool placing = e->type() == QEvent::Expose || e->type() == QEvent::Move || e->type() == QEvent::Resize;
        if (m_pending && o == m_watched && placing && m_watched->isExposed()) {
            const QMargins frame = m_watched->frameMargins();
            // Shown again, a window can be exposed before the window manager
            // has framed it anew: no frame yet is no frame known.
            const bool framed = !(m_window->windowFlags() & Qt::FramelessWindowHint);
            if (framed && frame.isNull())
                return false;
            m_pending = false;
            m_frame = frame;
            if (!frame.isNull())
                lastFrameSeen() = frame;
            if (frame != m_used)
                apply(frame);
        }
        return false;
    }

private:
    void apply(const QMargins& frame)
    {
        m_used = frame;
        QScreen* s = m_window->screen();
        if (!s)
            return;
        const QRect free = s->availableGeometry();
        const QSize outer = m_window->size().grownBy(frame);
        // With a free area of 1920x1040 at (0,0), a 400x300 client and margins of 4 left, right
        // and below and 30 above, the outer size is 408x334. The frame goes to (756,353) and the
        // client to (760,383).
        const QPoint frameAt(free.x() + (free.width() - outer.width()) / 2,
                             free.y() + (free.height() - outer.height()) / 2);
        // Placed by its client area: before the first mapping Qt does not
        // know the frame, and a frame position would be taken for the client's.
        m_window->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), m_window->size()));
    }

    QWidget* m_window;
    QWindow* m_watched = nullptr;
    std::optional<QMargins> m_frame;
    QMargins m_used;
    bool m_pending = false;
};

} // namespace

bool ShowExposed(QWidget* window, int timeoutMs)
{
    window->show();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return false;
    if (!handle->isExposed()) {
        struct Waiter : QObject {
            QEventLoop loop;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                // The quit is queued so that the window handles its exposure before the loop ends.
                if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed())
                    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                return false;
            }
        } waiter;
        handle->installEventFilter(&waiter);
        // The loop is the timer's context object, so a timeout still outstanding on return is
        // dropped with it.
        QTimer::singleShot(timeoutMs, &waiter.loop, &QEventLoop::quit);
        if (!handle->isExposed())
            waiter.loop.exec(QEventLoop::ExcludeUserInputEvents);
        handle->removeEventFilter(&waiter);
    }
    // What the exposure asked for, painted now.
    window->repaint();
    return handle->isExposed();
}

void CentreOnScreen(QWidget* window)
{
    auto* c = static_cast<ScreenCentring*>(
        window->findChild<QObject*>(ScreenCentring::Name, Qt::FindDirectChildrenOnly));
    if (!c)
        c = new ScreenCentring(window);
    c->place();
}

TDialogForm::TDialogForm(QWidget* parent, const QString& name, const QString& caption, int clientWidth,
                         int clientHeight)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | DialogBorderFlags());
    setFixedSize(clientWidth, clientHeight);
    QFont f("MS Sans Serif");
    // 8 points at 96 pixels per inch are 10.67 pixels, rounded to 11.
    f.setPixelSize(11);
    setFont(f);
    // Black where the controls are enabled; disabled ones keep the style's
    // grey, so they look disabled.
    QPalette pal = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(g, r, Qt::black);
    setPalette(pal);
}

void TDialogForm::reject()
{
    // Gives 2, where QDialog's own reject would give 0, the value of mrNone.
    done(mrCancel);
}

void TDialogForm::setVisible(bool visible)
{
    // Only the change from hidden to shown centres the form; showing a visible one again leaves
    // its place alone.
    if (visible && !isVisible())
        CentreOnScreen(this);
    QDialog::setVisible(visible);
}

void TDialogForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not move the focus or activate the form again.
    if (e->spontaneous())
        return;
    if (ActiveControl && ActiveControl->isEnabled())
        ActiveControl->setFocus();
    FormActivate();
}

QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& bounds, TBevelShape shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    // A sunken Box draws an etched line around the area, a sunken Panel makes the whole area look
    // lowered.
    f->setFrameStyle(shape == bsFrame ? QFrame::Box | QFrame::Sunken : QFrame::Panel | QFrame::Sunken);
    f->setGeometry(bounds);
    return f;
}
