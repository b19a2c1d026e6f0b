/*
 * Supplies the program's error boundary, hints, screen cursor and help access, with the shared
 * state in function-local statics that are set up on first use. Exceptions reach ShowException
 * through TApplication::notify or RunGuarded. Pointer events pass through HintRouter to RouteHint,
 * which looks for the nearest hint and hands its long part to SetApplicationHint; the registered
 * handler runs only when the text changes. InstallPlatform connects the filters, the style and the
 * translator to the application object, once per process.
 */
#include "platform/Application.h"

#include "platform/Dirs.h"
#include "platform/SafeFile.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMouseEvent>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStatusTipEvent>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/Exceptions.h"

namespace {

struct HintState {
    QString hint;
    std::function<void()> onHint;
    int pause = 500;
};

HintState& hints()
{
    static HintState s;
    return s;
}

// Hints and the tooltip switch are stored as dynamic properties on the widgets, so they vanish
// with the widget and no table has to be kept in step.
const char* const kHintProperty = "drumoHint";
const char* const kShowHintProperty = "drumoShowHint";

// Tooltips wait for the hint pause.
class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // The pause is read at every query, so SetHintPause takes effect without installing the
        // style again.
        if (hint == SH_ToolTip_WakeUpDelay)
            return hints().pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One router for the application hint: after every move the hint is that
// of what lies under the pointer, the control there or its nearest parent
// with a hint, within the form the pointer is in.
class HintRouter : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows an event. Moves and Enter events return false, so the widgets still
    // receive them.
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove: {
            // An unhandled move travels on to the parents: route it once.
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->timestamp() == m_lastTime && me->globalPosition() == m_lastPos)
                break;
            m_lastTime = me->timestamp();
            m_lastPos = me->globalPosition();
            RouteHint(me->globalPosition().toPoint());
            break;
        }
        case QEvent::Enter:
            // Enter also arrives at widgets without mouse tracking, which get no moves while no
            // button is pressed.
            RouteHint(static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
            break;
        case QEvent::StatusTip:
            // Menu texts become the application hint, and the event stops here instead of
            // travelling on to a status bar.
            SetApplicationHint(static_cast<QStatusTipEvent*>(e)->tip());
            return true;
        case QEvent::ToolTip:
            if (auto* w = qobject_cast<QWidget*>(obj); w && !ShowHintOf(w->window()))
                return true;
            break;
        default:
            break;
        }
        return false;
    }

    quint64 m_lastTime = 0;
    QPointF m_lastPos;
};

// A paste with nothing textual on the clipboard does nothing in any edit:
// Qt's own would put the nothing in place of the selection.
class PasteGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
            return false;
        bool editable = false;
        // QPlainTextEdit and QTextEdit are unrelated classes, so both need a test. Read-only edits
        // are left to Qt.
        if (auto* line = qobject_cast<QLineEdit*>(obj))
            editable = !line->isReadOnly();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(obj))
            editable = !plain->isReadOnly();
        else if (auto* rich = qobject_cast<QTextEdit*>(obj))
            editable = !rich->isReadOnly();
        if (!editable)
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Where the system has a separate mouse selection, Ctrl+Shift+Insert pastes from that
        // buffer, so the test for text must look there and not at the clipboard.
        const bool selection = clipboard->supportsSelection() && ke->key() == Qt::Key_Insert &&
                               ke->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (!clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard).isEmpty())
            return false;
        // The key press is accepted as well as swallowed, so it counts as handled although nothing
        // was inserted.
        ke->accept();
        return true;
    }
};

struct HelpState {
    QString file;
    std::function<bool(const QString&)> opener;
};

HelpState& help()
{
    static HelpState s;
    return s;
}

TCursor& screenCursor()
{
    static TCursor c = crDefault;
    return c;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The hooks are in place before the first window can be created.
    InstallPlatform(this);
}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    // After an exception the event counts as not handled, and the event loop carries on.
    return false;
}

void ShowException(const std::exception& e)
{
    // EAbort is tested first because it ends a command silently. The other tests only choose the
    // text to show.
    if (dynamic_cast<const EAbort*>(&e))
        return;
    QString text;
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        text = ex->Message();
    else if (dynamic_cast<const std::bad_alloc*>(&e))
        text = "Zu wenig Arbeitsspeicher";
    else
        text = QString::fromUtf8(e.what());
    QString caption = ApplicationTitle();
    if (caption.isEmpty())
        caption = "Fehler";
    MessageBox(nullptr, text, caption, MB_OK | MB_ICONSTOP);
}

static QString& appTitle()
{
    static QString t;
    return t;
}

void SetApplicationTitle(const QString& title)
{
    appTitle() = title;
}

QString ApplicationTitle()
{
    return appTitle();
}

// Control returns to the caller after the message box, so code behind this call runs even when f
// failed. Used in signal handlers, it keeps such exceptions from passing through Qt's signal code.
void RunGuarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void RouteHint(QPoint globalPos)
{
    QWidget* w = QApplication::widgetAt(globalPos);
    // No widget of this program lies under the pointer, so the old hint is cleared.
    if (!w) {
        SetApplicationHint(QString());
        return;
    }
    // An open menu shows its items' own texts.
    if (w->window()->windowType() == Qt::Popup || w->window()->windowType() == Qt::ToolTip)
        return;
    QString h;
    // A paint box is found by position inside its host widget, and its hint goes before that of
    // the host.
    if (TPaintBox* c = ControlAtPos(w, w->mapFromGlobal(globalPos), true))
        h = c->Hint();
    // The climb ends at the window itself. A dialog's parentWidget() may be another window, whose
    // hint must not show here.
    for (QWidget* x = w; h.isEmpty() && x; x = x->parentWidget()) {
        h = ControlHint(x);
        if (x->isWindow())
            break;
    }
    SetApplicationHint(LongHint(h));
}

// The whole text is kept and the part before the bar becomes the tooltip: "Setup|Drucker
// einrichten" gives the tooltip "Setup". Without a bar the tooltip is the whole text.
void SetControlHint(QWidget* w, const QString& hint)
{
    w->setProperty(kHintProperty, hint);
    int i = hint.indexOf('|');
    w->setToolTip(i < 0 ? hint : hint.left(i));
}

QString ControlHint(const QWidget* w)
{
    return w->property(kHintProperty).toString();
}

QString ApplicationHint()
{
    return hints().hint;
}

void SetApplicationHint(const QString& hint)
{
    // RouteHint runs for pointer moves, so an unchanged text must not call the handler again.
    if (hints().hint == hint)
        return;
    // The text is stored before the call so that the handler reads the new one through
    // ApplicationHint.
    hints().hint = hint;
    if (hints().onHint)
        hints().onHint();
}

void SetOnHint(std::function<void()> handler)
{
    hints().onHint = std::move(handler);
}

void SetShowHint(QWidget* form, bool show)
{
    form->setProperty(kShowHintProperty, show);
}

bool ShowHintOf(const QWidget* form)
{
    QVariant v = form->property(kShowHintProperty);
    // A form on which the property was never set shows its tooltips.
    return !v.isValid() || v.toBool();
}

void SetHintPause(int ms)
{
    hints().pause = ms;
}

int HintPause()
{
    return hints().pause;
}

void InstallPlatform(QApplication* app)
{
    // A second pass would install both filters twice and wrap the style again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // A save under a file-size limit fails and is reported; it does not
    // end the program. Qt's own settings stay in the settings folder.
    SurviveFileSizeLimit();
    KeepQtSettingsInWindowsDirectory();
    // The application object is the filters' parent and deletes them; it also takes ownership of
    // the style set below.
    app->installEventFilter(new HintRouter(app));
    app->installEventFilter(new PasteGuard(app));
    app->setStyle(new HintStyle);
    // Qt's own dialogs and menus speak German too.
    auto* tr = new QTranslator(app);
    // If the translation cannot be loaded, Qt's texts stay untranslated and the program runs on.
    if (tr->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app->installTranslator(tr);
    // The original's screen font has a metric twin only for its sans serif.
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
}

QCursor CursorOf(TCursor c)
{
    switch (c) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void SetScreenCursor(TCursor c)
{
    if (c == screenCursor())
        return;
    screenCursor() = c;
    // Qt keeps override cursors on a stack. Emptying it first leaves at most one entry, which
    // matches the single value stored here.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (c != crDefault)
        QGuiApplication::setOverrideCursor(CursorOf(c));
}

TCursor ScreenCursor()
{
    return screenCursor();
}

void SetHelpFile(const QString& fileName)
{
    help().file = fileName;
}

QString HelpFile()
{
    return help().file;
}

void SetHelpOpener(std::function<bool(const QString&)> opener)
{
    help().opener = std::move(opener);
}

bool HelpCommand(unsigned command, long)
{
    // With no help file set, or on HELP_QUIT, there is nothing to open, and that counts as
    // success. The remaining commands all open the same file.
    if (command == HELP_QUIT || help().file.isEmpty())
        return true;
    // A name containing a slash is used as it stands. Otherwise the directory is put in front
    // without a separator, so ProgramDirectory() has to end with one.
    QString path = help().file.contains('/') ? help().file : ProgramDirectory() + help().file;
    if (!QFileInfo::exists(path)) {
        MessageBox(nullptr, QString("Die Hilfedatei %1 ist nicht installiert.").arg(help().file), "Hilfe",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A registered opener replaces the desktop call, and its result is passed on.
    if (help().opener)
        return help().opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
