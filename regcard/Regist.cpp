/*
 * Builds the registration window at fixed pixel positions, hands its contents to the card form
 * Form2 for printing, and moves five logo dots on a timer. The constructor creates each child
 * widget and wires clicks, timer and focus changes; from then on the event loop drives the
 * methods. The dots' state lives in Shape[13..17] and DotDown, which share one order. FormActivate
 * refreshes title and date, and focusWindowChanged decides when it runs. Closing by button or
 * window frame ends in closeEvent, which calls OnTerminate.
 */
#include "regcard/Regist.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Forms.h"
#include "platform/Memo.h"
#include "platform/Shape.h"
#include "regcard/Glyphs.h"
#include "regcard/Vorsch.h"

namespace telvanor {

// Set by the first TForm1 constructed and cleared by that same form's destructor; a further form
// leaves it alone.
TForm1* Form1 = nullptr;

namespace {

// The help viewer's "contents" is its index command on the original.
constexpr unsigned HELP_CONTENTS = HELP_INDEX;

// The range keeps a dot on its line: the lines cover y 18 to 80, and an 11-pixel dot at top 68
// ends at 78.
constexpr int TopmostDot = 20;
constexpr int LowestDot = 68;

// Sized in pixels, not points, so the text keeps its proportion to the fixed coordinates whatever
// the screen's DPI.
QFont arial(int pixels, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Changes one role in a copy of the palette, for the active, inactive and disabled states alike;
// the other roles stay as they were.
void setColour(QWidget* w, QPalette::ColorRole role, TColor c)
{
    QPalette p = w->palette();
    p.setColor(role, ToQColor(c));
    w->setPalette(p);
}

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    // No layout sizes these labels, so each takes the size of its text in the font it has
    // inherited by now.
    l->adjustSize();
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, 21);
    setColour(e, QPalette::Base, clWhite);
    return e;
}

TMemo* memo(QWidget* parent, const char* name, int x, int y, int w, int h, int maxLength)
{
    auto* m = new TMemo(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setGeometry(x, y, w, h);
    m->SetWordWrap(true);
    m->SetWantTabs(true);
    m->SetMaxLength(maxLength);
    setColour(m, QPalette::Base, clWhite);
    return m;
}

TSpeedButton* knopf(QWidget* parent, const QString& caption, const QPixmap& glyph, int y, const QString& hint)
{
    auto* b = new TSpeedButton(parent);
    b->setText(caption);
    b->SetGlyph(glyph);
    b->Layout = blGlyphTop;
    b->setGeometry(424, y, 97, 57);
    SetControlHint(b, hint);
    return b;
}

TShape* shape(QWidget* parent, TShapeType kind, int x, int y, int w, int h, TColor fill, TColor pen, int penWidth = 1)
{
    auto* s = new TShape(parent, kind);
    s->SetBounds(x, y, w, h);
    s->Brush.Color = fill;
    s->Pen.Color = pen;
    s->Pen.Width = penWidth;
    return s;
}

} // namespace

// Both tests run in one tick, so the first can hand over to the second. At 68 going down, the
// first clears down and the second moves to 67 at once. At 20 going up, the second only sets down,
// and the next tick gives 21. A full round is 48 + 48 + 1 = 97 ticks.
void StepDot(int& top, bool& down)
{
    if (top < LowestDot && down)
        ++top;
    else
        down = false;
    if (top > TopmostDot && !down)
        --top;
    else
        down = true;
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | DialogBorderFlags())
{
    if (!Form1)
        Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Anwender-Registrierung"));
    setWindowIcon(ProgramIcon());
    setFixedSize(540, 351);
    // Set before any child exists: label() measures its text with the font inherited from here.
    setFont(arial(11));
    setColour(this, QPalette::Window, clSilver);
    setAutoFillBackground(true);

    Eingabebereich = new QFrame(this);
    Eingabebereich->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Eingabebereich->setGeometry(10, 12, 391, 229);
    QWidget* e = Eingabebereich;
    Label3 = label(e, QStringLiteral("Anwendung registrieren für:"), 19, 11);
    Firma = edit(e, "Firma", QStringLiteral("Firma"), 18, 31, 223);
    Name = edit(e, "Name", QStringLiteral("Vorname Name "), 18, 51, 223);
    Strasse = edit(e, "Strasse", QStringLiteral("Straße Haus-Nr. (Postfach)"), 18, 71, 223);
    PLZ = edit(e, "PLZ", QStringLiteral("PLZ Ort"), 18, 91, 223);
    Telefon = edit(e, "Telefon", QStringLiteral("Telefon-Nr."), 18, 111, 223);
    Mitteilung = memo(e, "Mitteilung", 19, 144, 222, 73, 500);
    Mitteilung->SetLines({QStringLiteral("Ihre Mitteilung...")});
    SetControlHint(Mitteilung, QStringLiteral("Anregungen, Wünsche, Kritik ..."));
    Label5 = label(e, QStringLiteral("Das Produkt wurde"), 248, 27);
    Label6 = label(e, QStringLiteral("verkauft von:"), 248, 39);
    Vertrieb = memo(e, "Vertrieb", 248, 56, 125, 49, 400);
    Vertrieb->SetLines({QStringLiteral("Vertrieb..."), QString(), QString(), QString()});
    Label4 = label(e, QStringLiteral("Kaufdatum:"), 255, 115);
    Kaufdatum = edit(e, "Kaufdatum", QStringLiteral("Datum"), 324, 111, 49);

    PrintKnopf = knopf(this, QStringLiteral("&Drucken"), PrinterGlyph(), 24,
                       QStringLiteral("Registrierung drucken oder faxen"));
    EndeKnopf = knopf(this, QStringLiteral("&Beenden"), ExitGlyph(), 88, QStringLiteral("Registrierung beenden"));
    ProduktKnopf = knopf(this, QStringLiteral("&Produkt-Infos"), InfoGlyph(), 176,
                         QStringLiteral("weitere VELTRA-Produkte"));
    // The buttons are children of this form, so the captured this is valid whenever one is
    // clicked.
    PrintKnopf->OnClick = [this](TSpeedButton*) { PrintKnopfClick(); };
    EndeKnopf->OnClick = [this](TSpeedButton*) { EndeKnopfClick(); };
    ProduktKnopf->OnClick = [this](TSpeedButton*) { ProduktKnopfClick(); };

    // The logo: white lines, five coloured dots on the vertical ones, and the
    // maker's name between white bars.
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setGeometry(304, 244, 257, 97);
    SetControlHint(Panel1, Hint());
    QWidget* p = Panel1;
    // The index in Shape is the number in the shape's name: rows 4 to 7, columns 8 to 12, dots 13
    // to 17, bars 1 to 3. Slot 0 stays null, so a loop over the whole array must skip it.
    const int rows[4] = {24, 40, 56, 72};
    for (int i = 0; i < 4; ++i)
        Shape[4 + i] = shape(p, stRectangle, 0, rows[i], 81, 2, clWhite, clWhite);
    const int columns[5] = {24, 8, 40, 56, 72};
    for (int i = 0; i < 5; ++i)
        Shape[8 + i] = shape(p, stRectangle, columns[i], 18, 2, 63, clWhite, clWhite);
    // Each X is a column's x less 5, which centres the 11-pixel dot on the 2-pixel line: 8 - 5 =
    // 3. The dots are created after the lines and therefore lie above them.
    const TPoint dots[5] = {{3, 20}, {19, 52}, {35, 68}, {51, 36}, {67, 20}};
    const TColor colours[5] = {clGreen, clTeal, 0xC08000, 0xC08080, clPurple};
    for (int i = 0; i < 5; ++i)
        Shape[13 + i] = shape(p, stCircle, dots[i].X, dots[i].Y, 11, 11, colours[i], clSilver);
    Shape[2] = shape(p, stRectangle, 96, 22, 129, 4, clWhite, clWhite, 3);
    Shape[1] = shape(p, stRectangle, 96, 54, 129, 4, clWhite, clWhite, 3);
    Shape[3] = shape(p, stRectangle, 96, 75, 129, 3, clWhite, clWhite, 3);
    Label1 = new QLabel(QStringLiteral("VELTRA"), p);
    Label1->setGeometry(100, 24, 121, 32);
    Label1->setFont(arial(27, true, true));
    Label2 = new QLabel(QStringLiteral("Softwarehaus"), p);
    Label2->setGeometry(100, 58, 123, 15);
    Label2->setFont(arial(12, true));
    for (QLabel* l : {Label1, Label2})
        setColour(l, QPalette::WindowText, clWhite);

    Timer1 = new QTimer(this);
    // One pixel per tick makes about 10 pixels a second, so a dot's full round takes 9.7 seconds.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TForm1::focusWindowChanged);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

QString TForm1::Hint() const
{
    // The four-argument arg() fills all places in one pass, so a percent sign and digit inside a
    // value would not be replaced in turn.
    return QStringLiteral("%1\n%2\n%3\n%4")
        .arg(QString::fromUtf8(MakerName), QString::fromUtf8(MakerStreet), QString::fromUtf8(MakerTown),
             QString::fromUtf8(MakerWeb));
}

// Overwrites whatever Kaufdatum holds with today's date, so each extra call costs the user a date
// typed by hand.
void TForm1::FormActivate()
{
    setWindowTitle(QStringLiteral("Anwender-Registrierung  -  ") + QString::fromUtf8(ProductTitle));
    Kaufdatum->setText(DateToStr(QDate::currentDate()));
    // The same limits are passed to memo() in the constructor; change both places together, since
    // these take over at the first activation.
    Vertrieb->SetMaxLength(400);
    Mitteilung->SetMaxLength(500);
}

void TForm1::Timer1Timer()
{
    // Dot k pairs Shape[13 + k] with DotDown[k]. All flags start false, so a dot placed at 20
    // rests for the first tick while the others begin by rising.
    for (int k = 0; k < 5; ++k) {
        TShape* dot = Shape[13 + k];
        int top = dot->Top();
        StepDot(top, DotDown[k]);
        dot->SetTop(top);
    }
}

// Does nothing while there is no Form2. The line edits hand over text cut to 255 characters, the
// two memos are handed over as widgets.
void TForm1::PrintKnopfClick()
{
    TForm2* card = Form2;
    if (!card)
        return;
    card->show();
    card->raise();
    card->activateWindow();
    card->FirmaStr = Firma->text().left(255);
    card->NameStr = Name->text().left(255);
    card->PLZStr = PLZ->text().left(255);
    card->StrasseStr = Strasse->text().left(255);
    card->MitteilungLines = Mitteilung;
    card->TitelStr = QString::fromUtf8(ProductTitle);
    card->VertriebLines = Vertrieb;
    card->KaufdatumStr = Kaufdatum->text().left(255);
    card->TelefonStr = Telefon->text().left(255);
    // Comes last, so the card is told of the change once, with all its fields set.
    card->DataChanged();
}

void TForm1::EndeKnopfClick()
{
    // Goes through closeEvent, so the button and the window frame end the program the same way.
    close();
}

void TForm1::ProduktKnopfClick()
{
    SetHelpFile(QStringLiteral("INFO.HLP"));
    HelpCommand(HELP_CONTENTS, 0);
}

void TForm1::focusWindowChanged(QWindow* focus)
{
    // The form's activation is the program's own: at the start, or coming
    // from another of its windows; coming back from another program keeps
    // what the user typed.
    const bool fromOwnWindow = m_previousFocus != nullptr;
    // A null focus means that no window of this program has it. Start: m_activated is false, so
    // FormActivate runs. Switching to another program stores null, and coming back then skips it.
    // Coming from the card finds the card's window stored, and it runs again. Testing focus first
    // keeps null from matching a window handle not yet created.
    if (focus && focus == windowHandle() && (!m_activated || fromOwnWindow)) {
        m_activated = true;
        FormActivate();
    }
    // Updated on every change, null included, and only after the test above has used the old
    // value. As a QPointer it turns null if that window is destroyed.
    m_previousFocus = focus;
}

void TForm1::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The base class handles the event first, so OnTerminate runs only for a close that was
    // accepted; it may be left unset.
    if (e->isAccepted() && OnTerminate)
        OnTerminate();
}

void TForm1::showEvent(QShowEvent* e)
{
    // Centres on the first show only; a later show leaves the window where the user moved it.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(e);
}

} // namespace telvanor
