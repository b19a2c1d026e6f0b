/*
 * Turns the registration data into a list of drawing steps in card coordinates and plays that list
 * on a canvas. Content collects the strings and memo lines at the moment of drawing, CardLayout
 * places them, and PaintCard carries the steps out, so screen and paper share one layout. The two
 * differ in the mapping alone, which FormPaint and PrintKnopfClick must set before they call
 * DrawCard.
 */
#include "regcard/Vorsch.h"

#include <QFrame>
#include <QLocale>
#include <QPainter>

#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Forms.h"
#include "platform/Printer.h"
#include "regcard/Glyphs.h"
#include "regcard/Schriftn.h"

namespace telvanor {

const char* const MakerName = "VELTRA Softwarehaus";
const char* const MakerStreet = "Musterweg 12";
const char* const MakerTown = "D-12345 Musterstadt";
const char* const MakerWeb = "www.veltra.example";
const char* const ProductTitle = "Drumo 3.0";

TForm2* Form2 = nullptr;

QString DateToStr(const QDate& date)
{
    // A system without a language of its own gets the German form the
    // program speaks (and that fits the date field).
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::German, QLocale::Germany);
    return locale.toString(date, QLocale::ShortFormat);
}

// ---------------------------------------------------------------- layout

std::vector<CardItem> CardLayout(const CardContent& c)
{
    std::vector<CardItem> items;
    auto line = [&](TPenStyle style, int x1, int y1, int x2, int y2) {
        items.push_back({CardItem::Line, style, 1, cfNone, {x1, y1}, {x2, y2}, {}});
    };
    auto frame = [&](int width, int x1, int y1, int x2, int y2) {
        items.push_back({CardItem::Frame, psSolid, width, cfNone, {x1, y1}, {x2, y2}, {}});
    };
    auto text = [&](CardFont font, int x, int y, const QString& s) {
        items.push_back({CardItem::Text, psSolid, 1, font, {x, y}, {}, s});
    };
    // Cut lines 107 mm apart, 210 mm long.
    line(psDash, 0, 0, 2100, 0);
    line(psDash, 0, -1070, 2100, -1070);
    // The maker's address in the window of a window envelope.
    frame(1, 160, -500, 1040, -950);
    text(cfNormal, 250, -650, QString::fromUtf8(MakerName));
    text(cfNormal, 250, -720, QString::fromUtf8(MakerStreet));
    text(cfFett, 250, -830, QString::fromUtf8(MakerTown));
    // The title in a heavy frame across the top.
    frame(8, 50, -30, 1950, -150);
    text(cfGrossfett, 150, -60, QStringLiteral("Anwender-Registrierung  -  ") + c.Titel);
    // The sender at the upper left, the date at the upper right.
    text(cfKlein, 200, -200, c.Firma);
    text(cfKlein, 200, -250, c.Name);
    text(cfKlein, 200, -300, c.Strasse);
    text(cfKlein, 200, -350, c.PLZ);
    text(cfKlein, 1800, -200, c.Datum);
    // A slot without a line yields an empty string, which PaintCard later skips, and a long line
    // is cut to 255 characters. Lines beyond the last slot do not appear on the card.
    auto slot = [](const QStringList& lines, int i) { return i < lines.size() ? lines[i].left(255) : QString(); };
    // Lines stand 4 mm apart: the thirteenth starts at -520 - 40 * 12 = -1000, still above the
    // lower cut line at -1070. The sixth dealer line starts at -400 and so stays clear of the
    // first message line at -520.
    for (int i = 0; i < MessageSlots; ++i)
        text(cfKlein, 1100, -520 - 40 * i, slot(c.Mitteilung, i));
    for (int i = 0; i < DealerSlots; ++i)
        text(cfKlein, 1100, -200 - 40 * i, slot(c.Vertrieb, i));
    // Telephone and purchase date complete the sender block.
    text(cfKlein, 200, -400, c.Telefon);
    // The label is added only to a date that exists; otherwise the whole text is empty and nothing
    // is drawn.
    text(cfKlein, 200, -450, c.Kaufdatum.isEmpty() ? QString() : QStringLiteral("Kaufdatum: ") + c.Kaufdatum);
    return items;
}

void SelectCardFont(TCanvas& canvas, const TFont& font)
{
    canvas.Font.Assign(font);
    // Must follow Assign, which brings the holder's own height with it. A height of -16 becomes
    // -48 units: 4.8 mm on paper, 12 pixels on the screen at four units per pixel.
    canvas.Font.Height = font.Height * 3;
}

void PaintCard(TCanvas& canvas, const std::vector<CardItem>& items, const std::array<TFont, 4>& fonts)
{
    for (const CardItem& it : items) {
        switch (it.kind) {
        case CardItem::Line:
        case CardItem::Frame:
            // The pen is set anew for each line or frame, so no step depends on the one before it.
            // The 8 unit pen of the title frame, for instance, does not carry over.
            canvas.Pen.Color = clBlack;
            canvas.Pen.Style = it.penStyle;
            canvas.Pen.Width = it.penWidth;
            if (it.kind == CardItem::Line) {
                canvas.MoveTo(it.a.X, it.a.Y);
                canvas.LineTo(it.b.X, it.b.Y);
            } else {
                canvas.Rectangle(it.a.X, it.a.Y, it.b.X, it.b.Y);
            }
            break;
        case CardItem::Text:
            // cfNone is -1 and must not reach the array as an index; such a text keeps the font
            // the canvas already has.
            if (it.font != cfNone)
                SelectCardFont(canvas, fonts[it.font]);
            if (!it.text.isEmpty())
                canvas.TextOut(it.a.X, it.a.Y, it.text);
            break;
        }
    }
}

void SetScreenMapping(TCanvas& canvas)
{
    // The mode comes first because, as in GDI, extents count only in a scalable mode, and an
    // isotropic one wants the window extent before the viewport extent. The far corner (2100,
    // -1070) lands at x = 2100 / 4 + 25 = 550 and y = 1070 / 4 + 25, about 292, which is inside
    // the 566 pixel form and above Panel1 at 304.
    canvas.SetMapMode(MM_ISOTROPIC);
    canvas.SetWindowExt(4, 4);
    canvas.SetViewportExt(1, -1);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(25, 25);
}

void SetPrintMapping(TCanvas& canvas)
{
    // This mode fixes the scale and the upward y axis by itself, so no extents are set here.
    canvas.SetMapMode(MM_LOMETRIC);
    canvas.SetWindowOrg(0, 0);
    canvas.SetViewportOrg(0, 0);
}

// ---------------------------------------------------------------- window

namespace {

TFont arial(int height, int style)
{
    TFont f;
    f.Name = QStringLiteral("Arial");
    // By the GDI convention a negative height measures the characters without their internal
    // leading; a positive one would mean the whole cell and give smaller letters.
    f.Height = -height;
    f.Color = clBlack;
    f.Style = style;
    return f;
}

Schrift* fontHolder(QObject* owner, const char* name, const TFont& font)
{
    auto* s = new Schrift(owner);
    s->setObjectName(QString::fromLatin1(name));
    s->SetFont(font);
    return s;
}

TSpeedButton* button(QWidget* parent, const QString& caption, const QPixmap& glyph, int x, int y)
{
    auto* b = new TSpeedButton(parent);
    b->setText(caption);
    b->SetGlyph(glyph);
    b->setGeometry(x, y, 97, 33);
    return b;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window | DialogBorderFlags())
{
    // The first window created becomes Form2; a further one leaves it alone, and the destructor
    // clears the pointer only for the window it names.
    if (!Form2)
        Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Registrierung drucken"));
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(566, 358);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto panel = [&](int x, int y, int w, int h) {
        auto* p = new QFrame(this);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setGeometry(x, y, w, h);
        QPalette pp = p->palette();
        pp.setColor(QPalette::Window, ToQColor(clBtnFace));
        p->setPalette(pp);
        p->setAutoFillBackground(true);
        return p;
    };
    Panel2 = panel(0, 0, 565, 14);
    Panel1 = panel(0, 304, 565, 53);
    SpeedButton1 = button(Panel1, QStringLiteral("&A&bbruch"), CancelGlyph(), 184, 13);
    SpeedButton2 = button(Panel1, QStringLiteral("&Drucken"), PrinterGlyph(), 292, 13);
    SpeedButton1->OnClick = [this](TSpeedButton*) { EndeKnopfClick(); };
    // PrintKnopfClick rethrows what goes wrong while drawing, so the call runs inside RunGuarded
    // instead of letting the exception pass straight into Qt's event handling.
    SpeedButton2->OnClick = [this](TSpeedButton*) { RunGuarded([this] { PrintKnopfClick(); }); };

    Normal = fontHolder(this, "Normal", arial(16, 0));
    Fett = fontHolder(this, "Fett", arial(16, fsBold));
    Grossfett = fontHolder(this, "Grossfett", arial(19, fsBold | fsItalic));
    Klein = fontHolder(this, "Klein", arial(11, 0));
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

CardContent TForm2::Content() const
{
    CardContent c;
    c.Firma = FirmaStr;
    c.Name = NameStr;
    c.Strasse = StrasseStr;
    c.PLZ = PLZStr;
    c.Telefon = TelefonStr;
    c.Titel = TitelStr;
    c.Datum = DateToStr(QDate::currentDate());
    c.Kaufdatum = KaufdatumStr;
    // The memos belong to another form. Once one is destroyed its QPointer reads null, and its
    // slots stay blank.
    if (MitteilungLines)
        c.Mitteilung = MitteilungLines->Lines();
    if (VertriebLines)
        c.Vertrieb = VertriebLines->Lines();
    return c;
}

void TForm2::DataChanged()
{
    // The old connections go first: a repeated call would otherwise stack up updates, and a
    // replaced memo would go on triggering them. Disconnecting a connection that was never made
    // does no harm.
    disconnect(m_message);
    disconnect(m_dealer);
    if (MitteilungLines)
        m_message = connect(MitteilungLines, &QPlainTextEdit::textChanged, this, qOverload<>(&QWidget::update));
    if (VertriebLines)
        m_dealer = connect(VertriebLines, &QPlainTextEdit::textChanged, this, qOverload<>(&QWidget::update));
    update();
}

void TForm2::DrawCard(TCanvas& Canvas)
{
    // The fonts must stand in the order of CardFont, from cfNormal = 0 to cfKlein = 3, because
    // PaintCard uses that value as the index.
    PaintCard(Canvas, CardLayout(Content()),
              {Normal->GetFont(), Fett->GetFont(), Grossfett->GetFont(), Klein->GetFont()});
}

void TForm2::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void TForm2::FormPaint()
{
    // Qt lets a widget be painted on only during its paint event, so other code asks for a new
    // picture with update() and does not call this directly.
    QPainter p(this);
    TCanvas canvas(&p);
    SetScreenMapping(canvas);
    DrawCard(canvas);
}

void TForm2::PrintKnopfClick()
{
    if (!PrintDialog1.Execute(this))
        return;
    TPrinter& printer = Printer();
    printer.BeginDoc();
    // Once BeginDoc has run, an exception while drawing must not leave the document open: it is
    // aborted, and the exception goes on to the caller.
    try {
        TCanvas* canvas = printer.Canvas();
        SetPrintMapping(*canvas);
        DrawCard(*canvas);
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

void TForm2::EndeKnopfClick()
{
    // Closing merely hides the window, since WA_DeleteOnClose is not set; main deletes it, and
    // Form2 stays valid until then.
    close();
}

void TForm2::showEvent(QShowEvent* e)
{
    // Centred on the first showing only, so a window the user has moved comes back where it was
    // left.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(this);
    }
    QWidget::showEvent(e);
    update();
}

void TForm2::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event arrives on losing activation as well, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        update();
}

} // namespace telvanor
