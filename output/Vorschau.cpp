/*
 * Draws the plan on a scaled picture of one printer page and prints it through the same routine.
 * LayoutPage derives PageScale and the page rectangle from the printer's metrics and the client
 * box, and both painting and dragging read that scale together with the scroll bar's value.
 * SeiteBoxPaint calls Printout with PageScale, DruckenClick calls it with 1.0 on the printer's
 * canvas. Dragging changes PreviewOffset, which both calls use, so the sheet carries the position
 * chosen on screen.
 */
#include "output/Vorschau.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>

#include "editor/Glyphs.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "output/PageLayout.h"
#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Printer.h"
#include "platform/Types.h"

TPreview* Preview = nullptr;

bool PrinterAvailable()
{
    const QPrinter* q = Printer().QtPrinter();
    if (!q)
        return true; // pages in memory
    // A PDF target is judged by its file name alone, so this test has to come before the one for a
    // printer name.
    if (q->outputFormat() == QPrinter::PdfFormat)
        return !q->outputFileName().isEmpty();
    return !q->printerName().isEmpty();
}

namespace {

// Only SeiteBoxPaint fills with this colour. Printout lays down no background, so the printed
// sheet does not get it.
constexpr TColor PageColor = 0x80FFFF;

// The setup button's picture: a sheet with a pencil across it.
QPixmap setupGlyph()
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined content, so it is cleared before the painter draws on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 9, 13);
    for (int y = 4; y <= 10; y += 3)
        p.drawLine(4, y, 9, y);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    p.drawLine(8, 14, 14, 6);
    return pm;
}

// The parent owns the frame and deletes it. shape holds QFrame's shape and shadow flags in one
// value.
QFrame* newPanel(QWidget* parent, const char* name, int shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(shape);
    f->setLineWidth(1);
    return f;
}

} // namespace

TPreview::TPreview(QWidget* parent) : QDialog(parent)
{
    // The form variable is set before the creation handler runs, as the
    // program entry's form creation does.
    Preview = this;
    setObjectName("Preview");
    setWindowTitle("Druckvorschau");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(false);
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);

    Panel7 = newPanel(this, "Panel7", QFrame::NoFrame);
    Panel1 = newPanel(Panel7, "Panel1", QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 4, 123, 109);

    Label1 = new QLabel("Skalierung", Panel1);
    Label1->setObjectName("Label1");
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(8, 6, 100, 16);
    RB_Ganz = new TRadioButton("&ganzzahlig", Panel1);
    RB_Ganz->setObjectName("RB_Ganz");
    RB_Ganz->setGeometry(8, 24, 105, 17);
    RB_Ganz->setChecked(true);
    RB_Frei = new TRadioButton("&frei ", Panel1);
    RB_Frei->setObjectName("RB_Frei");
    RB_Frei->setGeometry(8, 42, 105, 17);
    Prozent = new QScrollBar(Qt::Horizontal, Panel1);
    Prozent->setObjectName("Prozent");
    Prozent->setGeometry(8, 64, 107, 16);
    Prozent->setRange(100, 5000);
    Prozent->setValue(100);
    Prozent->setSingleStep(100);
    Prozent->setPageStep(400);
    L_Prozent = new QLabel(Panel1);
    L_Prozent->setObjectName("L_Prozent");
    L_Prozent->setAlignment(Qt::AlignCenter);
    L_Prozent->setGeometry(8, 84, 107, 16);

    BitBtn1 = NewBitBtn(Panel7, bkCustom, "BitBtn1", "&Setup", {8, 124, 123, 33}, 12, 12);
    BitBtn1->SetGlyph(setupGlyph());
    Drucken = NewBitBtn(Panel7, bkCustom, "Drucken", "&Drucken", {8, 162, 123, 33}, 12, 12);
    Drucken->SetGlyph(ToolGlyph("SB_Print"), ToolGlyphDisabled("SB_Print"));
    BitBtn2 = NewBitBtn(Panel7, bkCancel, "BitBtn2", "&Abbruch", {8, 200, 123, 33}, 12, 12);

    Panel2 = newPanel(this, "Panel2", QFrame::Panel | QFrame::Raised);
    auto* inner = newPanel(Panel2, "Panel2Inner", QFrame::Panel | QFrame::Sunken);
    inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    clientbox = new TPaintBox(this);
    clientbox->setObjectName("clientbox");
    clientbox->SetParent(Panel2);
    SeiteBox = new TPaintBox(this);
    SeiteBox->setObjectName("SeiteBox");
    SeiteBox->SetParent(Panel2);

    PrinterSetupDialog1.Title = "Druckereinrichtung";

    // The signals are connected after the range and value are set, so the set-up above does not
    // run ProzentChange. clicked is used because, unlike toggled, it does not fire for the button
    // that loses its mark.
    connect(RB_Ganz, &QRadioButton::clicked, this, [this] { RunGuarded([this] { RB_SkalierungClick(); }); });
    connect(RB_Frei, &QRadioButton::clicked, this, [this] { RunGuarded([this] { RB_SkalierungClick(); }); });
    connect(Prozent, &QScrollBar::valueChanged, this, [this] { RunGuarded([this] { ProzentChange(); }); });
    BitBtn1->OnClick = [this](TBitBtn*) { RunGuarded([this] { BitBtn1Click(); }); };
    Drucken->OnClick = [this](TBitBtn*) { RunGuarded([this] { DruckenClick(); }); };
    SeiteBox->OnPaint = [this](TPaintBox*) { SeiteBoxPaint(); };
    SeiteBox->OnMouseDown = [this](TPaintBox*, TMouseButton b, TShiftState s, int x, int y) {
        SeiteBoxMouseDown(b, s, x, y);
    };
    SeiteBox->OnMouseMove = [this](TPaintBox*, TShiftState s, int x, int y) { SeiteBoxMouseMove(s, x, y); };

    resize(552, 353);
    // Qt holds back the resize event of a hidden window until it is shown, so the boxes are placed
    // here by hand. FormCreate must follow, as LayoutPage reads the client box's bounds.
    arrange();
    FormCreate();
}

TPreview::~TPreview()
{
    // A window created later takes over the variable, and the end of an older one must not clear
    // it then.
    if (Preview == this)
        Preview = nullptr;
}

// Panel7 on the left, Panel2 with its bevels and the client box in the rest.
void TPreview::arrange()
{
    // At the initial 552 x 353, Panel2 is 417 x 353 and the client box 405 x 341 at (6, 6). The
    // max calls keep a very narrow window from giving negative sizes.
    Panel7->setGeometry(0, 0, 135, height());
    Panel2->setGeometry(135, 0, std::max(0, width() - 135), height());
    const QRect r = Panel2->rect();
    if (QWidget* inner = Panel2->findChild<QWidget*>("Panel2Inner"))
        inner->setGeometry(r.adjusted(5, 5, -5, -5));
    const QRect c = r.adjusted(6, 6, -6, -6);
    clientbox->SetBounds(c.x(), c.y(), std::max(0, c.width()), std::max(0, c.height()));
}

void TPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The client box must have its new size before FormResize fits the page into it.
    arrange();
    RunGuarded([this] { FormResize(); });
}

void TPreview::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The window then stays where the user put it.
    if (!e->spontaneous()) {
        CentreOnScreen(this);
        RunGuarded([this] { FormActivate(); });
    }
    QDialog::showEvent(e);
}

void TPreview::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // This event is also sent when the window loses activation; isActiveWindow() lets only the
    // gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        RunGuarded([this] { FormActivate(); });
}

void TPreview::FormCreate()
{
    PreviewOffset = Point(0, 0);
    LayoutPage();
}

void TPreview::FormResize()
{
    LayoutPage();
}

void TPreview::FormActivate()
{
    // The layout comes first so that the repaint in ProzentChange already uses the new PageScale.
    LayoutPage();
    ProzentChange();
}

void TPreview::LayoutPage()
{
    TPrinter& P = Printer();
    const TRect client = Bounds(clientbox->Left(), clientbox->Top(), clientbox->Width(), clientbox->Height());
    // A client box too small for a page keeps the previous layout.
    const auto box = LayoutPageBox(P.PageWidth(), P.PageHeight(), P.LogPixelsX(), P.LogPixelsY(), client);
    if (!box)
        return;
    // Scale and bounds come from one result and change together; otherwise the drawing would not
    // fit the page rectangle.
    PageScale = box->PageScale;
    SeiteBox->SetBounds(box->Bounds.Left, box->Bounds.Top, box->Bounds.Width(), box->Bounds.Height());
}

void TPreview::ProzentChange()
{
    // Setting a different value emits valueChanged and enters this method again. The recursion
    // ends when WholeStepDown returns the current value, because setValue then emits nothing.
    if (RB_Ganz->isChecked())
        Prozent->setValue(WholeStepDown(Prozent->value()));
    SeiteBox->Repaint();
}

void TPreview::RB_SkalierungClick()
{
    if (RB_Ganz->isChecked()) {
        Prozent->setSingleStep(100);
        Prozent->setPageStep(400);
        Prozent->setValue(WholeStepNearest(Prozent->value()));
    } else {
        // Free mode changes only the step sizes; the zoom and the picture stay as they are.
        Prozent->setSingleStep(1);
        Prozent->setPageStep(20);
    }
}

void TPreview::SeiteBoxPaint()
{
    TCanvas* C = SeiteBox->Canvas();
    if (!C)
        return;
    C->Brush.Style = bsSolid;
    C->Brush.Color = PageColor;
    C->Rectangle(0, 0, SeiteBox->Width(), SeiteBox->Height());
    // The elements start with a white brush instead of the page colour used for the fill.
    C->Brush.Color = clWhite;
    Printout(C, PageScale);
}

void TPreview::Printout(TCanvas* Canvas, double Scale)
{
    TPrinter& P = Printer();
    const int position = Prozent->value();
    const PrintMapping m = PrintoutMapping(Scale, P.LogPixelsX(), P.LogPixelsY(), position);
    // Label and title are refreshed on each paint and also while printing.
    L_Prozent->setText(QString::number(position) + "%");
    setWindowTitle(PrinterAvailable() ? P.PrinterName() : QStringLiteral("Druckvorschau (kein Drucker installiert)"));

    // Parts and lines get zoom and aspect as arguments and need unscaled canvas units. Texts and
    // points get only the offset and rely on the extents set below. The mode is set again here
    // because the previous call may have left the canvas in MM_ANISOTROPIC.
    Canvas->SetMapMode(MM_TEXT);
    if (BauteilList)
        for (int i = 0; i < BauteilList->Count(); ++i)
            if (TBauteil* b = BauteilList->Items(i))
                b->PrintTo(Canvas, PreviewOffset, m.Zoom, m.Aspect);
    if (LineList)
        for (int i = 0; i < LineList->Count(); ++i)
            if (TLine* l = LineList->Items(i))
                l->PrintTo(Canvas, PreviewOffset, m.Zoom, m.Aspect);

    Canvas->SetMapMode(MM_ANISOTROPIC);
    Canvas->SetWindowExt(m.WindowExt.X, m.WindowExt.Y);
    Canvas->SetViewportExt(m.ViewportExt.X, m.ViewportExt.Y);
    if (TextList)
        for (int i = 0; i < TextList->Count(); ++i)
            if (TText* t = TextList->Items(i))
                t->PrintTo(Canvas, PreviewOffset);
    if (PunktList)
        for (int i = 0; i < PunktList->Count(); ++i)
            if (TPunkt* p = PunktList->Items(i))
                p->PrintTo(Canvas, PreviewOffset);
}

void TPreview::SeiteBoxMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft)
        return;
    // The anchor is kept in PanPoint's units, not in pixels, so the move handler can subtract it
    // directly.
    LastPanPos = PanPoint(PanFactor(PageScale, Prozent->value()), X, Y);
}

void TPreview::SeiteBoxMouseMove(TShiftState Shift, int X, int Y)
{
    if (!(Shift & ssLeft))
        return;
    const TPoint p = PanPoint(PanFactor(PageScale, Prozent->value()), X, Y);
    // The offset runs against the mouse so that the drawing follows it: with offset 100, anchor 40
    // and a new point of 55 it becomes 100 - 15 = 85.
    PreviewOffset = Point(ToInt16(PreviewOffset.X - (p.X - LastPanPos.X)), ToInt16(PreviewOffset.Y - (p.Y - LastPanPos.Y)));
    LastPanPos = p;
    SeiteBox->Repaint();
}

void TPreview::BitBtn1Click()
{
    // The dialog's result is not asked for; the layout is computed again either way, since page
    // size and resolution may differ now.
    PrinterSetupDialog1.Execute(this);
    LayoutPage();
    SeiteBox->Repaint();
}

void TPreview::DruckenClick()
{
    TPrinter& P = Printer();
    // BeginDoc and EndDoc stand outside the try block, so Abort runs only for a failure while
    // drawing. The exception is then thrown on to RunGuarded, which shows its message.
    P.BeginDoc();
    try {
        Printout(P.Canvas(), 1.0);
    } catch (...) {
        P.Abort();
        throw;
    }
    P.EndDoc();
    SeiteBox->Repaint();
}
