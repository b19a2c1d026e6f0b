/*
 * Shows a section of a 261 x 261 one-bit drawing enlarged by Zoom, beside a preview at original
 * size, and sets up the tools and commands that work on it. The scroll bar values are the bitmap
 * point at the view's top-left corner, and view, preview and mouse coordinates are all derived
 * from them. RedrawView composes pixels, grid and mark frame in ViewBmp and then hands the result
 * to the screen. Scrolling and zooming meet in followScroll, while tool buttons and editing
 * commands first end a drag under way. The constructor builds the controls before the buttons,
 * labels and scroll ranges that rely on them.
 */
#include "symboleditor/B_edit.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "editor/Drumo.h"
#include "editor/Glyphs.h"
#include "elements/ElementMessages.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"

TBEdit* BEdit = nullptr;

using namespace BEditView;

// ------------------------------------------------ view geometry

int BEditView::NextZoom(int zoom, bool plus)
{
    // The levels are 1, 3, 5, 6, 9: 6 counts as 7 so that steps of two reach 9.
    if (zoom == 6)
        zoom = 7;
    // From 5 upward the sum is 7, returned as 6; from 6 downward it is 7 - 2 = 5. At the ends the
    // clamp holds the level: 1 gives -1 and returns to 1, 9 gives 11 and returns to 9. The 360
    // pixel view divides evenly by each of the five levels, but not by 7.
    zoom += plus ? 2 : -2;
    zoom = std::clamp(zoom, 1, 9);
    return zoom == 7 ? 6 : zoom;
}

int BEditView::VisiblePixels(int zoom)
{
    return Div(ViewSize, zoom);
}

int BEditView::ScrollMax(int zoom)
{
    // At zoom 5 the view holds 72 pixels, so the maximum is 261 - 72 = 189. At zoom 1 it could
    // hold 360, more than the bitmap has, and the negative difference becomes 0.
    return std::max(0, BitmapSize - VisiblePixels(zoom));
}

TPoint BEditView::ScreenToBitmap(int X, int Y, int zoom, int hpos, int vpos)
{
    // At zoom 5 with hpos 94, view column 37 gives 7 + 94 = 101. The result is not limited to the
    // bitmap: at zoom 1 a view column of 300 lies beyond its last column, 260.
    return {Div(X, zoom) + hpos, Div(Y, zoom) + vpos};
}

TRect BEditView::NormalizeRect(const TRect& R)
{
    TRect r = R;
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

bool BEditView::InRect(const TRect& R, int x, int y)
{
    // Expects ordered corners; a rectangle with Left above Right contains no point at all, so a
    // freshly dragged one goes through NormalizeRect first.
    return R.Left <= x && x < R.Right && R.Top <= y && y < R.Bottom;
}

int BEditView::ToolCursorNumber(TToolMode mode)
{
    // The enum's values differ from the cursor numbers, so a cast would not do: tmCircle is 5, yet
    // its cursor is 7.
    switch (mode) {
    case tmPoint: return 1;
    case tmLine: return 2;
    case tmRect: return 3;
    case tmFillRect: return 4;
    case tmRRect: return 5;
    case tmFillRRect: return 6;
    case tmCircle: return 7;
    case tmFillCircle: return 8;
    case tmMark: return 9;
    case tmFill: return 10;
    }
    // Reached by a value outside the enum, such as the 0 that ToolOf reads from a button without a
    // tool property.
    return 1;
}

// ------------------------------------------------ form

TBEdit::TBEdit(QWidget* owner) : TDialogForm(owner, "BEdit", "Bauteil - Editor", 592, 413)
{
    // FormCreate.
    Zoom = 5;
    Bitmap = std::make_unique<TBitmap>();
    Mode = tmPoint;
    Drawing = false;
    buildControls();
    buildButtons();

    Text1Label = new TText(this);
    Text2Label = new TText(this);
    int y = 10;
    for (TText* t : {Text1Label, Text2Label}) {
        t->SetParent(Panel2);
        t->SetBounds(10, y, t->Width(), t->Height());
        t->EditorMode = true;
        y += 10;
    }
    Text1Label->setObjectName("Text1Label");
    Text2Label->setObjectName("Text2Label");

    HasSelection = false;
    Floating = false;
    MarkRect = TRect{};
    // RedrawView and DrawGrid write the rows of this buffer directly as 32-bit pixels, so its size
    // and pixel format must suit them.
    ViewBmp = TBitmap(ViewSize, ViewSize);
    SetToolCursor();
    UpdateScrollRanges();
    // UpdateScrollRanges has just cleared the flag, so it is raised again to keep the centring
    // from starting a redraw through valueChanged. At zoom 5 both bars go to 189 / 2 = 94.
    m_settingRanges = true;
    HScroll->setValue(HScroll->maximum() / 2);
    VScroll->setValue(VScroll->maximum() / 2);
    m_settingRanges = false;

    // The hook captures this form, which is why the destructor empties it; a hint arriving later
    // would otherwise reach a destroyed label.
    BEditStatusHook = [this](const QString& hint) { Panel1->setText(hint); };
}

TBEdit::~TBEdit()
{
    BEditStatusHook = nullptr;
    if (BEdit == this)
        BEdit = nullptr;
}

void TBEdit::buildControls()
{
    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(2, 4, 383, 383);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);

    PaintBox = new TPaintBox(this);
    PaintBox->setObjectName("PaintBox");
    PaintBox->SetParent(Panel3);
    PaintBox->SetBounds(2, 2, ViewSize, ViewSize);
    PaintBox->OnPaint = [this](TPaintBox* box) { PaintBoxPaint(box); };
    PaintBox->OnMouseDown = [this](TPaintBox*, TMouseButton b, TShiftState s, int x, int y) {
        // The serial rises before the handler runs, here as in the other mouse callbacks and on
        // loss of capture. A repeating auto-scroll step can thus tell that real input has come in
        // since it began.
        ++m_moveSerial;
        PaintBoxMouseDown(b, s, x, y);
    };
    PaintBox->OnMouseMove = [this](TPaintBox*, TShiftState s, int x, int y) {
        ++m_moveSerial;
        PaintBoxMouseMove(s, x, y);
    };
    PaintBox->OnMouseUp = [this](TPaintBox*, TMouseButton b, TShiftState s, int x, int y) {
        ++m_moveSerial;
        PaintBoxMouseUp(b, s, x, y);
    };
    PaintBox->OnCaptureLost = [this](TPaintBox*) {
        ++m_moveSerial;
        PaintBoxCaptureLost();
    };

    auto makeBar = [this](Qt::Orientation o, const char* name, QRect g) {
        auto* bar = new QScrollBar(o, Panel3);
        bar->setObjectName(name);
        bar->setGeometry(g);
        // Both bars share one handler, which needs no sender because the redraw reads both
        // positions through HPos and VPos.
        connect(bar, &QScrollBar::valueChanged, this, [this] { HScrollScroll(); });
        return bar;
    };
    HScroll = makeBar(Qt::Horizontal, "HScroll", QRect(2, 364, 361, 17));
    VScroll = makeBar(Qt::Vertical, "VScroll", QRect(364, 2, 17, 361));

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(392, 4, 188, 188);
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(pal);
    SetControlHint(Panel2, "|Vorschau im Original-Maßstab");

    VorschauBox = new TPaintBox(this);
    VorschauBox->setObjectName("VorschauBox");
    VorschauBox->SetParent(Panel2);
    VorschauBox->SetBounds(4, 4, PreviewSize, PreviewSize);
    VorschauBox->SetEnabled(false);
    VorschauBox->SetHint("|Vorschau im Original-Maßstab");
    VorschauBox->OnPaint = [this](TPaintBox* box) { VorschauBoxPaint(box); };

    GroupBox1 = new QGroupBox("Modus", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(392, 204, 83, 183);
    GroupBox2 = new QGroupBox("Funktionen", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(482, 204, 95, 116);

    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 392, 592, 21);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont sf("Arial");
    sf.setPointSize(8);
    Panel1->setFont(sf);
}

void TBEdit::buildButtons()
{
    struct Tool {
        TSpeedButton** field;
        const char* name;
        TToolMode mode;
        int x, y;
        const char* hint;
    };
    const Tool tools[] = {
        {&SB_Markieren, "SB_Markieren", tmMark, 12, 24, "|Markierung aufziehen"},
        {&SB_Fill, "SB_Fill", tmFill, 42, 24, "|Füllen"},
        {&SB_Point, "SB_Point", tmPoint, 12, 54, "|Einzelne Pixel setzen bzw. löschen"},
        {&SB_Line, "SB_Line", tmLine, 42, 54, "|Ziehen einer Linie"},
        {&SB_Rect, "SB_Rect", tmRect, 12, 84, "|Rechteck ohne Füllung"},
        {&SB_FillRect, "SB_FillRect", tmFillRect, 42, 84, "|Rechteck mit Füllung"},
        {&SB_RRect, "SB_RRect", tmRRect, 12, 114, "|Abgerundetes Rechteck ohne Füllung"},
        {&SB_FillRRect, "SB_FillRRect", tmFillRRect, 42, 114, "|Abgerundetes Rechteck mit Füllung"},
        {&SB_Circle, "SB_Circle", tmCircle, 12, 144, "|Kreisform ohne Füllung"},
        {&SB_FillCircle, "SB_FillCircle", tmFillCircle, 42, 144, "|Kreisform mit Füllung"},
    };
    for (const Tool& t : tools) {
        auto* b = new TSpeedButton(GroupBox1);
        b->setObjectName(t.name);
        b->setGeometry(t.x, t.y, 30, 30);
        // A common group index makes the tool buttons exclude one another: pressing one releases
        // the rest.
        b->GroupIndex = 1;
        b->setProperty("tool", int(t.mode));
        b->SetGlyph(BEditToolGlyph(ToolCursorNumber(t.mode)));
        SetControlHint(b, t.hint);
        // The drag ends before SB_PointClick changes Mode, so it is undone while Mode still names
        // the tool that began it.
        b->OnClick = [this](TSpeedButton* s) {
            endDrag();
            SB_PointClick(s);
        };
        *t.field = b;
    }
    // Agrees with the tmPoint the constructor has put into Mode before building the buttons.
    SB_Point->SetDown(true);

    struct Function {
        TBitBtn** field;
        const char* name;
        QPixmap glyph;
        int x, y;
        const char* hint;
        void (TBEdit::*click)();
    };
    const Function functions[] = {
        {&B_Erase, "B_Erase", BEditFunctionGlyph("B_Erase"), 11, 18, "|Löscht die Bitmap aus dem Editor",
         &TBEdit::B_EraseClick},
        {&B_Rotieren, "B_Rotieren", ToolGlyph("SB_Rotate"), 35, 18,
         "|Dreht die Bitmap im Editor um 90° im Uhrzeigersinn", &TBEdit::B_RotierenClick},
        {&B_Invert, "B_Invert", BEditFunctionGlyph("B_Invert"), 59, 18, "|Invertiert die Bitmap im Editor",
         &TBEdit::B_InvertClick},
        {&ZoomMinus, "ZoomMinus", BEditFunctionGlyph("ZoomMinus"), 22, 48, "|Zoom kleiner", nullptr},
        {&ZoomPlus, "ZoomPlus", BEditFunctionGlyph("ZoomPlus"), 46, 48, "|Zoom größer", nullptr},
        {&B_Copy, "B_Copy", ToolGlyph("SB_Copy"), 10, 80, "|Markierten Bereich in die Zwischenablage kopieren",
         &TBEdit::B_CopyClick},
        {&B_Cut, "B_Cut", ToolGlyph("SB_Cut"), 34, 80, "|Markierten Bereich ausschneiden", &TBEdit::B_CutClick},
        {&B_Paste, "B_Paste", ToolGlyph("SB_Insert"), 58, 80, "|Inhalt der Zwischenablage einfügen",
         &TBEdit::B_PasteClick},
    };
    // A null click marks the two zoom buttons, which share ZoomClick. For the others the handler
    // copies the member pointer out of the entry, because this local table is gone by the time a
    // button is pressed.
    for (const Function& fn : functions) {
        TBitBtn* b = NewBitBtn(GroupBox2, bkCustom, fn.name, QString(), QRect(fn.x, fn.y, 24, 24));
        b->SetGlyph(fn.glyph);
        SetControlHint(b, fn.hint);
        // Zoom changes only the view; a drag follows it as it follows a scroll.
        if (fn.click)
            b->OnClick = [this, click = fn.click](TBitBtn*) {
                endDrag();
                (this->*click)();
            };
        else
            b->OnClick = [this](TBitBtn* s) { ZoomClick(s); };
        *fn.field = b;
    }
    // ZoomClick takes tag 2 as plus and any other value as minus.
    ZoomMinus->setProperty("tag", 1);
    ZoomPlus->setProperty("tag", 2);

    B_OK = NewBitBtn(this, bkOK, "B_OK", "&OK", QRect(482, 329, 96, 29));
    SetControlHint(B_OK, "|Schließt den Editor und übernimmt alle Änderungen");
    B_Cancel = NewBitBtn(this, bkCancel, "B_Cancel", "&Abbruch", QRect(482, 358, 96, 29));
    SetControlHint(B_Cancel, "|Schließt den Editor und ignoriert alle Änderungen");
}

void TBEdit::changeEvent(QEvent* e)
{
    TDialogForm::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TBEdit::hideEvent(QHideEvent* e)
{
    // Closed with a drag under way (Enter, Escape): it ends undone before
    // the part reads the drawing and the label places.
    endDrag();
    TDialogForm::hideEvent(e);
}

void TBEdit::FormActivate()
{
    RedrawView();
}

void TBEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case UM_LABELMOVED:
        UMLabelMoved(Message);
        break;
    default:
        break;
    }
}

int TBEdit::HPos() const
{
    return HScroll->value();
}

int TBEdit::VPos() const
{
    return VScroll->value();
}

TToolMode TBEdit::ToolOf(const TSpeedButton* button) const
{
    // The number comes from the property buildButtons stored on the button; no button at all
    // counts as the point tool.
    return button ? TToolMode(button->property("tool").toInt()) : tmPoint;
}

// ------------------------------------------------ view

void TBEdit::normalizeBitmap()
{
    // A part may have put its own bitmap in place, or none, so both paint paths call this before
    // they touch the pixels. The bitmap's size and depth are settled here because RedrawView
    // indexes rows up to 260 and reads eight pixels from each byte.
    if (!Bitmap)
        Bitmap = std::make_unique<TBitmap>();
    if (Bitmap->Width() != BitmapSize || Bitmap->Height() != BitmapSize) {
        if (Bitmap->Empty())
            *Bitmap = TBitmap(BitmapSize, BitmapSize, true);
        else
            Bitmap->SetSize(BitmapSize, BitmapSize);
    }
    Bitmap->SetMonochrome(true);
}

void TBEdit::RedrawView()
{
    normalizeBitmap();
    const int Z = Zoom;
    // Each bitmap pixel becomes a Z x Z block of the back buffer.
    QImage& view = ViewBmp.Image();
    const QImage& src = Bitmap->Image();
    const int h = HPos(), v = VPos();
    for (int vy = 0; vy < ViewSize; ++vy) {
        const int by = v + vy / Z;
        // This happens at zoom 1 only, where the 261 rows end before the 360 of the view; at the
        // other levels the scroll maximum prevents it. What the buffer holds beyond that edge is
        // not shown, since the copy below is limited to the same side length.
        if (by >= BitmapSize)
            break;
        const uchar* s = src.constScanLine(by);
        auto* row = reinterpret_cast<uint32_t*>(view.scanLine(vy));
        for (int vx = 0; vx < ViewSize; ++vx) {
            const int bx = h + vx / Z;
            if (bx >= BitmapSize)
                break;
            // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1, shifted
            // right by 7 - 2 = 5. A set bit is white, a clear one black.
            row[vx] = ((s[bx >> 3] >> (7 - (bx & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    TCanvas* vc = ViewBmp.Canvas();
    // The order matters: the grid covers the edges of the pixel blocks, and the mark frame lies
    // over the grid.
    DrawGrid(vc);
    DrawMarkFrame(vc);
    // A painter is at hand only while the box is being painted. On other calls the box is just
    // invalidated, and its paint then comes back here with one.
    if (TCanvas* pc = PaintBox->Canvas(); pc && pc->Painter()) {
        // The back buffer goes to the screen in one piece.
        const int side = std::min(BitmapSize * Z, ViewSize);
        pc->Painter()->drawImage(QPoint(0, 0), view, QRect(0, 0, side, side));
    } else {
        PaintBox->Invalidate();
    }
}

void TBEdit::DrawGrid(TCanvas* canvas)
{
    const int Z = Zoom;
    QImage* img = canvas->Image();
    // Of the zoom levels in use this leaves out 1, where grid lines would cover every pixel.
    if (Z <= 2 || !img)
        return;
    // Written straight into the back buffer: the same pixels as the canvas's
    // lines and frames, without a rasteriser pass per grid line.
    const int W = img->width(), H = img->height(), n = Div(ViewSize, Z) + 3;
    // The end x1 is exclusive. Clipping is essential here, because the loops below run past the
    // view's edge and the pixels are written straight into memory.
    auto hline = [&](int y, int x0, int x1, uint32_t c) {
        if (y < 0 || y >= H)
            return;
        auto* row = reinterpret_cast<uint32_t*>(img->scanLine(y));
        for (int x = std::max(x0, 0); x < std::min(x1, W); ++x)
            row[x] = c;
    };
    auto vline = [&](int x, int y0, int y1, uint32_t c) {
        if (x < 0 || x >= W)
            return;
        for (int y = std::max(y0, 0); y < std::min(y1, H); ++y)
            reinterpret_cast<uint32_t*>(img->scanLine(y))[x] = c;
    };
    const uint32_t silver = ToRgb32(clSilver), fuchsia = ToRgb32(clFuchsia);
    for (int i = 0; i <= n; ++i) {
        hline(i * Z, 0, ViewSize + Z, silver);
        vline(i * Z, 0, ViewSize + Z, silver);
    }
    // The pixels on the schematic's 4-pixel snap spacing get a frame over
    // the separators round them.
    const int hm = HPos() % 4, vm = VPos() % 4;
    // The phase comes from the scroll position: with HPos 94, hm is 2, so the first framed column
    // is j = 2, which is bitmap column 96, a multiple of 4.
    for (int i = 0; i <= n; ++i) {
        if ((vm + i) % 4 != 0)
            continue;
        for (int j = 0; j <= n; ++j) {
            if ((hm + j) % 4 != 0)
                continue;
            const int l = j * Z, t = i * Z, r = l + Z, b = t + Z; // inclusive
            // The frame includes the separators on both sides of the pixel. For j = 2 at zoom 5 it
            // runs from 10 to 15, and r + 1 makes the exclusive end 16. Drawn after the silver
            // lines, it replaces them there.
            hline(t, l, r + 1, fuchsia);
            hline(b, l, r + 1, fuchsia);
            vline(l, t, b + 1, fuchsia);
            vline(r, t, b + 1, fuchsia);
        }
    }
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clWhite;
}

void TBEdit::DrawMarkFrame(TCanvas* canvas)
{
    // The all-zero rectangle stands for no marked area.
    if (MarkRect == TRect{})
        return;
    const int Z = Zoom;
    const int s = std::min(BitmapSize * Z, ViewSize);
    canvas->SetClipRect(Rect(2, 2, s + 2, s + 2));
    canvas->Pen.Style = psDot;
    canvas->Pen.Color = clBlue;
    canvas->Pen.Width = Z >= 4 ? 2 : 1;
    canvas->Brush.Style = bsClear;
    // MarkRect is kept in bitmap coordinates, so scrolling does not alter it; the view position is
    // worked out on each drawing. A left edge of 100 with HPos 94 at zoom 5 starts at (100 - 94) *
    // 5 = 30.
    const TRect R{MarkRect.Left - HPos(), MarkRect.Top - VPos(), MarkRect.Right - HPos(), MarkRect.Bottom - VPos()};
    canvas->Rectangle(R.Left * Z, R.Top * Z, R.Right * Z + 1, R.Bottom * Z + 1);
    // Clip, pen and brush are put back because the buffer's canvas outlives this call and would
    // carry them into later drawing.
    canvas->ResetClipRect();
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Brush.Style = bsSolid;
}

void TBEdit::PaintBoxPaint(TPaintBox*)
{
    RedrawView();
}

void TBEdit::VorschauBoxPaint(TPaintBox* Sender)
{
    // The preview may be painted before the view has been, so it cannot count on RedrawView having
    // prepared the bitmap.
    normalizeBitmap();
    // 1:1 from the view's top-left bitmap point; beyond the bitmap the white panel shows.
    if (QPainter* p = Sender->Canvas() ? Sender->Canvas()->Painter() : nullptr)
        p->drawImage(QPoint(0, 0), Bitmap->Image(), QRect(HPos(), VPos(), PreviewSize, PreviewSize));
}

void TBEdit::repaintPreview()
{
    VorschauBox->Invalidate();
}

void TBEdit::UpdateScrollRanges()
{
    const int v = VisiblePixels(Zoom), m = ScrollMax(Zoom);
    // A narrower range can push a bar's value down, for instance from 221 to 201 when zoom goes
    // from 9 to 6. The flag mutes the valueChanged that follows, which would otherwise redraw
    // while the second bar still had its old range. It ends up false whatever it was before, so a
    // caller that needs it must raise it again.
    m_settingRanges = true;
    for (QScrollBar* bar : {HScroll, VScroll}) {
        bar->setRange(0, m);
        bar->setPageStep(v);
        bar->setSingleStep(1);
        bar->setEnabled(m > 0);
    }
    m_settingRanges = false;
}

void TBEdit::HScrollScroll()
{
    if (!m_settingRanges)
        followScroll();
}

void TBEdit::followScroll()
{
    RedrawView();
    PositionTextLabels();
    repaintPreview();
}

void TBEdit::ZoomClick(TBitBtn* Sender)
{
    // The scroll values are kept unless the new range cuts them, so the view grows or shrinks from
    // its top-left corner. A missing sender counts as minus.
    Zoom = int16_t(NextZoom(Zoom, Sender && Sender->property("tag").toInt() == 2));
    ZoomMinus->setEnabled(Zoom > 1);
    ZoomPlus->setEnabled(Zoom < 9);
    UpdateScrollRanges();
    // Needed explicitly, since UpdateScrollRanges suppresses the redraw that a changed scroll
    // value would bring.
    followScroll();
}

TSmallPoint TBEdit::ScreenToBitmap(int X, int Y) const
{
    // Uses the zoom and scroll position of this moment, so a point must be converted before either
    // changes.
    TPoint p = BEditView::ScreenToBitmap(X, Y, Zoom, HPos(), VPos());
    return {ToInt16(p.X), ToInt16(p.Y)};
}

void TBEdit::SetToolCursor()
{
    PaintBox->SetCursor(BEditToolCursor(ToolCursorNumber(Mode)));
}

void TBEdit::endDrag()
{
    // Acts only if the mouse is held by a paint box inside this form; a capture elsewhere, or
    // none, is left alone. Giving up the capture leads to PaintBoxCaptureLost, which does the
    // undoing for the drawing.
    if (TPaintBox* held = CaptureControl(); held && isAncestorOf(held->ParentWidget()))
        ReleaseCapture();
}

void TBEdit::SB_PointClick(TSpeedButton* Sender)
{
    // Serves all ten tool buttons, which differ only in their stored tool. A selection does not
    // survive the change, even if the same tool is pressed again.
    Mode = ToolOf(Sender);
    DropSelection();
}
