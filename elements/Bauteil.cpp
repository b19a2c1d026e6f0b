#include "elements/Bauteil.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <algorithm>

#include "editor/Bt_dlg.h"
#include "elements/ElementMessages.h"
#include "symboleditor/B_edit.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/DragDrop.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/Types.h"

int16_t PartNumberOf(const QString& Text, const QString& ShownText)
{
    if (!Text.endsWith(QLatin1Char('#')))
        return -1;
    const QStringView S = QStringView(ShownText).mid(Text.length() - 1, 8);
    if (S.isEmpty())
        return -1;
    // Plain digits, as numbering writes them, without the general conversion.
    int plain = 0;
    for (const QChar c : S) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return ToInt16(StrToInt(S.toString()));
        plain = plain * 10 + (c.unicode() - '0');
    }
    return ToInt16(plain);
}

QString LibraryPartHint(const QString& Designator, const QString& Value, const QString& Description)
{
    return QStringLiteral("|") + Designator + QStringLiteral(", ") + Value + QStringLiteral(", ") + Description;
}

TBauteil::TBauteil(QObject* owner) : TElement(owner)
{
    // The part pops up its menu itself, on the press.
    AutoPopup = false;
    DesignatorLabel = new TText(nullptr);
    ValueLabel = new TText(nullptr);
    for (TText* label : {DesignatorLabel.data(), ValueLabel.data()}) {
        label->IsPartLabel = true;
        // Until its text sizes it, a label must not lie over the surface
        // with a window's default size.
        label->SetBounds(0, 0, 0, 0);
    }
}

TBauteil::~TBauteil()
{
    if (DragPending(this))
        CancelDrag();
    delete DesignatorLabel.data();
    delete ValueLabel.data();
}

void TBauteil::MoveTo(QPoint P)
{
    if (SnapToGrid)
        P = Snap(P);
    SetBounds(P.x(), P.y(), Width(), Height());
    if (DesignatorLabel)
        DesignatorLabel->SetBounds(P.x() + DesignatorOffset.X, P.y() + DesignatorOffset.Y, DesignatorLabel->Width(),
                                   DesignatorLabel->Height());
    if (ValueLabel)
        ValueLabel->SetBounds(P.x() + ValueOffset.X, P.y() + ValueOffset.Y, ValueLabel->Width(), ValueLabel->Height());
}

void TBauteil::Paint()
{
    if (Hidden || !Symbol)
        return;
    TCanvas* c = Canvas();
    if (IsLibraryItem) {
        // Hover never shows in the library.
        c->SetTextColor(Marked ? clRed : clBlack);
        c->SetBkColor(clSilver);
        c->BitBlt(0, 0, SymbolWidth, SymbolHeight, *Symbol, 0, 0, SRCCOPY);
    } else {
        // White leaves the surface as it is.
        c->SetTextColor(InkColor());
        c->SetBkColor(clWhite);
        c->BitBlt(0, 0, SymbolWidth, SymbolHeight, *Symbol, 0, 0, SRCAND);
    }
}

void TBauteil::PrintTo(TCanvas* Canvas, TPoint Offset, double Zoom, double Aspect)
{
    if (!Symbol || !Canvas)
        return;
    const int X = RoundHalfEven(Aspect * (Zoom * (Left() - Offset.X)));
    const int Y = RoundHalfEven(Zoom * (Top() - Offset.Y));
    const int w = Symbol->Width(), h = Symbol->Height();
    const int W = Trunc(Aspect * (Zoom * w));
    const int H = Trunc(Zoom * h);
    // Black prints black, white leaves the page; shrinking keeps the black.
    Canvas->StretchDIBits(X, Y, W, H, *Symbol, 0, 0, w, h, SRCAND);
}

void TBauteil::MarkedChanged()
{
    if (DesignatorLabel)
        DesignatorLabel->SetMarked(Marked);
    if (ValueLabel)
        ValueLabel->SetMarked(Marked);
}

int16_t TBauteil::GetPartNumber() const
{
    if (!DesignatorLabel)
        return -1;
    return PartNumberOf(DesignatorLabel->Text, DesignatorLabel->ShownText);
}

// ------------------------------------------------------------ the symbol

HBITMAP TBauteil::MakeSymbolHandle(const TBitmap& B)
{
    auto h = std::make_shared<TBitmap>(B);
    h->SetMonochrome(true);
    SymbolWidth = ToInt16(h->Width());
    SymbolHeight = ToInt16(h->Height());
    OwnsSymbol = true;
    return h;
}

std::unique_ptr<TBitmap> TBauteil::SymbolToBitmap(const HBITMAP& H)
{
    auto b = H ? std::make_unique<TBitmap>(*H) : std::make_unique<TBitmap>();
    b->SetMonochrome(false);
    WorkBitmapValid = true;
    return b;
}

TPoint TBauteil::TrimSymbol(TBitmap& B)
{
    return TrimBitmap(B);
}

// The frame of every change of the drawing: the hourglass, the scratch copy,
// the operation's new drawing, the part's size when it changes, the new handle.
void TBauteil::editSymbol(TBitmap (*make)(const TBitmap& Old, int dx, int dy), int dx, int dy, SymbolResize resize)
{
    if (!Symbol)
        return;
    THourGlass busy;
    WorkBitmap = SymbolToBitmap(Symbol);
    TBitmap Old(*WorkBitmap);
    Old.SetMonochrome(true);
    *WorkBitmap = make(Old, dx, dy);
    if (resize == SymbolResize::Crop)
        TrimSymbol(*WorkBitmap);
    // A symbol beyond the bits buffer could be neither saved nor copied:
    // the part keeps the one it has.
    if (!SymbolFitsBitsBuffer(WorkBitmap->Width(), WorkBitmap->Height())) {
        const int bytes = SymbolBitsSize(WorkBitmap->Width(), WorkBitmap->Height());
        WorkBitmap.reset();
        WorkBitmapValid = false;
        throw Exception(QStringLiteral("Das Symbol bräuchte danach %1 Byte, mehr als die 10.000 Byte, die sich "
                                       "speichern lassen. Das Bauteil behält sein Symbol.")
                            .arg(QLocale(QLocale::German).toString(bytes)));
    }
    if (resize != SymbolResize::Keep) {
        SetBounds(Left(), Top(), WorkBitmap->Width(), WorkBitmap->Height());
        SendToMain(UM_CALCSELRECT);
    }
    WorkBitmap->SetMonochrome(true);
    Symbol = MakeSymbolHandle(*WorkBitmap);
    WorkBitmap.reset();
    WorkBitmapValid = false;
    Repaint();
}

void TBauteil::ShiftSymbol(int dx, int dy)
{
    editSymbol(ShiftedBitmap, dx, dy, SymbolResize::Grow);
}

void TBauteil::RotateSymbol()
{
    editSymbol([](const TBitmap& Old, int, int) { return TurnedBitmap(Old); }, 0, 0, SymbolResize::Crop);
}

void TBauteil::MirrorLeftRight()
{
    editSymbol([](const TBitmap& Old, int, int) { return MirroredLeftRight(Old); }, 0, 0, SymbolResize::Keep);
}

void TBauteil::MirrorTopBottom()
{
    editSymbol([](const TBitmap& Old, int, int) { return MirroredTopBottom(Old); }, 0, 0, SymbolResize::Keep);
}

void TBauteil::LoadSymbolFile(const QString& FileName)
{
    // A failed load leaves the scratch bitmap to the destructor.
    WorkBitmap = std::make_unique<TBitmap>();
    WorkBitmap->LoadFromFile(FileName);
    WorkBitmap->SetMonochrome(true);
    TrimSymbol(*WorkBitmap);
    SetBounds(10, 10, WorkBitmap->Width(), WorkBitmap->Height());
    Symbol = MakeSymbolHandle(*WorkBitmap);
    WorkBitmap.reset();
    WorkBitmapValid = false;
}

bool TBauteil::IsPinEnd(QPoint P) const
{
    return Symbol && IsPinEndOf(*Symbol, P.x(), P.y());
}

// ------------------------------------------------------------ the mouse

void TBauteil::DblClick()
{
    QPointer<TBauteil> self(this);
    SetMarked(true);
    if (BauteilDlg) {
        FillPartDlg();
        const int result = ShowModal(BauteilDlg);
        if (!self)
            return;
        if (result == mrOk) {
            ApplyPartDlg();
            if (IsLibraryItem)
                SendToMain(UM_SAVELIBPART);
            SendToMain(UM_APPLYPARTDATA);
        } else if (result == mrEditor) {
            BEdit = new TBEdit(ApplicationMainForm());
            // The dialog's data count even if the editor is cancelled.
            ApplyPartDlg();
            if (IsLibraryItem)
                SendToMain(UM_SAVELIBPART);
            PrepareEditor();
            const int edited = ShowModal(BEdit);
            if (self && edited == mrOk) {
                TakeFromEditor();
                if (IsLibraryItem)
                    SendToMain(UM_SAVELIBPART);
                SendToMain(UM_APPLYPARTDATA);
            }
            delete BEdit;
            BEdit = nullptr;
        }
    }
    // The platform delivers the press of the double-click after this; on a
    // library part it must not start a drag.
    if (self)
        SuppressNextDrag = true;
}

void TBauteil::FillPartDlg()
{
    if (!BauteilDlg)
        return;
    BauteilDlg->E_Bezeichnung->setText(DesignatorLabel ? DesignatorLabel->Text : QString());
    BauteilDlg->E_Wert->setText(ValueLabel ? ValueLabel->Text : QString());
    BauteilDlg->E_Kommentar->setText(Description);
    BauteilDlg->BezeichnungChanged = false;
}

void TBauteil::ApplyPartDlg()
{
    if (!BauteilDlg || !DesignatorLabel || !ValueLabel)
        return;
    DesignatorLabel->Text = BauteilDlg->E_Bezeichnung->text().left(TText::MaxLength);
    if (DesignatorLabel->IsAutoNumbered() && BauteilDlg->BezeichnungChanged) {
        DesignatorLabel->ShownText = QStringLiteral("@###");
        SendToMain(UM_NUMBERPLACEHOLDERS);
        BauteilDlg->BezeichnungChanged = false;
    }
    ValueLabel->Text = BauteilDlg->E_Wert->text().left(TText::MaxLength);
    Description = BauteilDlg->E_Kommentar->text().left(TText::MaxLength);
    // Each label keeps its place and takes the size of what it shows.
    for (TText* label : {DesignatorLabel.data(), ValueLabel.data()}) {
        const QString shown = label->IsAutoNumbered() ? label->ShownText : label->Text;
        const TPoint size = label->MeasureText(shown);
        label->SetBounds(label->Left(), label->Top(), size.X, size.Y);
        label->Repaint();
    }
}

void TBauteil::PrepareEditor()
{
    if (!BEdit)
        return;
    WorkBitmap = SymbolToBitmap(Symbol);
    const int W = WorkBitmap->Width(), H = WorkBitmap->Height();
    BEdit->Bitmap = std::make_unique<TBitmap>(BEditView::BitmapSize, BEditView::BitmapSize, true);
    EditorOrigin.X = ToInt16(((BEditView::BitmapSize - W) / 2 + 4) / 4 * 4);
    EditorOrigin.Y = ToInt16(((BEditView::BitmapSize - H) / 2 + 4) / 4 * 4);
    if (!WorkBitmap->Empty())
        BEdit->Bitmap->Canvas()->Draw(EditorOrigin.X - 4, EditorOrigin.Y - 4, *WorkBitmap);
    if (DesignatorLabel) {
        BEdit->Text1Label->SetText(QStringLiteral("Text1"));
        DesignatorOffset = {ToInt16(DesignatorLabel->Left() - Left()), ToInt16(DesignatorLabel->Top() - Top())};
        BEdit->Text1Pos = {ToInt16(EditorOrigin.X + DesignatorOffset.X), ToInt16(EditorOrigin.Y + DesignatorOffset.Y)};
        BEdit->PositionTextLabels();
    }
    if (ValueLabel) {
        BEdit->Text2Label->SetText(QStringLiteral("Text2"));
        ValueOffset = {ToInt16(ValueLabel->Left() - Left()), ToInt16(ValueLabel->Top() - Top())};
        BEdit->Text2Pos = {ToInt16(EditorOrigin.X + ValueOffset.X), ToInt16(EditorOrigin.Y + ValueOffset.Y)};
        BEdit->PositionTextLabels();
    }
    WorkBitmap.reset();
    WorkBitmapValid = false;
}

void TBauteil::TakeFromEditor()
{
    if (!BEdit || !BEdit->Bitmap)
        return;
    WorkBitmap = std::make_unique<TBitmap>(*BEdit->Bitmap);
    WorkBitmap->SetMonochrome(true);
    WorkBitmapValid = true;
    const bool erased = !HasDrawing(*WorkBitmap);
    const TPoint C = TrimSymbol(*WorkBitmap);
    // The drawing stays where it was on the plan: when its first black
    // column or row moved to another 4-pixel cell, the part moves with it,
    // and the label places are measured from the new corner. An erased
    // drawing has no corner of its own and keeps the old one.
    const QPoint old(EditorOrigin.X - 4, EditorOrigin.Y - 4);
    const QPoint from = erased ? old : QPoint(C.X, C.Y);
    const QPoint shift = from - old;
    const QPoint corner = from + QPoint(4, 4);
    DesignatorOffset = {ToInt16(BEdit->Text1Pos.X - corner.x()), ToInt16(BEdit->Text1Pos.Y - corner.y())};
    ValueOffset = {ToInt16(BEdit->Text2Pos.X - corner.x()), ToInt16(BEdit->Text2Pos.Y - corner.y())};
    SetBounds(Left() + shift.x(), Top() + shift.y(), WorkBitmap->Width(), WorkBitmap->Height());
    if (DesignatorLabel)
        DesignatorLabel->SetBounds(Left() + DesignatorOffset.X, Top() + DesignatorOffset.Y, DesignatorLabel->Width(),
                                   DesignatorLabel->Height());
    if (ValueLabel)
        ValueLabel->SetBounds(Left() + ValueOffset.X, Top() + ValueOffset.Y, ValueLabel->Width(), ValueLabel->Height());
    Symbol = MakeSymbolHandle(*WorkBitmap);
    WorkBitmap.reset();
    WorkBitmapValid = false;
    Repaint();
}

void TBauteil::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (!IsLibraryItem) {
            TElement::MouseDown(Button, Shift, X, Y);
            return;
        }
        // The plan's marks go; Shift adds to the marked library parts.
        SendToMain(UM_DESELECTALL);
        if (!(Shift & ssShift))
            SendToMain(UM_DESELECTLIB);
        SetMarked(true);
        if (SuppressNextDrag) {
            SuppressNextDrag = false;
            return;
        }
        BeginDrag(this, QPoint(X, Y), false, CursorOf(DragCursor));
        LibDragging = true;
        return;
    }
    // Without a menu the right button has nothing to do.
    if (Button == mbRight && !IsLibraryItem && !Hidden && PopupMenu)
        PopUpAsEditTarget();
}

void TBauteil::MouseMove(TShiftState Shift, int X, int Y)
{
    if (IsLibraryItem) {
        SetHint(LibraryPartHint(DesignatorLabel ? DesignatorLabel->Text : QString(),
                                ValueLabel ? ValueLabel->Text : QString(), Description));
        return;
    }
    TElement::MouseMove(Shift, X, Y);
    SendToMain(UM_SHOWMARKEDCOUNT);
}

void TBauteil::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button != mbLeft)
        return;
    TElement::MouseUp(Button, Shift, X, Y);
    if (LibDragging) {
        LibDragging = false;
        SendToMain(UM_ENDLIBDRAG);
    }
}

void TBauteil::CaptureLost()
{
    QPointer<TBauteil> self(this);
    TElement::CaptureLost();
    if (self && LibDragging) {
        LibDragging = false;
        SendToMain(UM_ENDLIBDRAG);
    }
}

// ---------------------------------------------------------------------------
// Records

void TBauteil::SaveToRecordV3(TBauteilRecordV3& R) const
{
    R.Origin = {Origin.X, Origin.Y};
    R.IsLibraryItem = IsLibraryItem;
    if (DesignatorLabel) {
        DesignatorLabel->SaveToRecordV2(R.DesignatorLabel);
        R.DesignatorOffset = {ToInt16(DesignatorLabel->Left() - Left()), ToInt16(DesignatorLabel->Top() - Top())};
    }
    if (ValueLabel) {
        ValueLabel->SaveToRecordV2(R.ValueLabel);
        R.ValueOffset = {ToInt16(ValueLabel->Left() - Left()), ToInt16(ValueLabel->Top() - Top())};
    }
    R.Left = ToInt16(Left());
    R.Top = ToInt16(Top());
    R.Width = ToInt16(Width());
    R.Height = ToInt16(Height());
    R.Description = Description;
    R.Group = Group;
    R.SymbolWidth = SymbolWidth;
    R.SymbolHeight = SymbolHeight;
}

// Both record versions carry the labels and their offsets alike.
void TBauteil::loadLabels(const TTextRecordV2& Designator, const TTextRecordV2& Value, TPoint16 DOffset,
                          TPoint16 VOffset)
{
    for (auto [label, record] : {std::pair{DesignatorLabel.data(), &Designator}, std::pair{ValueLabel.data(), &Value}}) {
        if (!label)
            continue;
        label->LoadFromRecordV2(*record);
        label->IsPartLabel = true;
    }
    DesignatorOffset = {DOffset.X, DOffset.Y};
    ValueOffset = {VOffset.X, VOffset.Y};
}

void TBauteil::LoadFromRecordV3(const TBauteilRecordV3& R, const QByteArray& Bits)
{
    Origin = {R.Origin.X, R.Origin.Y};
    IsLibraryItem = R.IsLibraryItem;
    loadLabels(R.DesignatorLabel, R.ValueLabel, R.DesignatorOffset, R.ValueOffset);
    Description = R.Description;
    SetBounds(R.Left, R.Top, R.Width, R.Height);
    Group = R.Group;
    SymbolWidth = R.SymbolWidth;
    SymbolHeight = R.SymbolHeight;
    auto symbol = std::make_shared<TBitmap>(std::max<int>(0, SymbolWidth), std::max<int>(0, SymbolHeight), true);
    // Too few bits (only a caller's fault) leave the rest of the symbol white.
    symbol->SetBitmapBits(symbol->Width(), symbol->Height(), Bits);
    Symbol = symbol;
    OwnsSymbol = true;
}

void TBauteil::LoadSymbolBlockV2(const TSymbolBlockV2& B)
{
    const int w = std::clamp<int>(B.Width, 0, TSymbolBlockV2::MaxWidth);
    const int h = std::clamp<int>(B.Height, 0, TSymbolBlockV2::MaxHeight);
    WorkBitmap = std::make_unique<TBitmap>(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (B.IsBlack(x, y))
                WorkBitmap->SetPixel(x, y, clBlack);
    WorkBitmap->SetMonochrome(true);
    Symbol.reset();
    OwnsSymbol = false;
    Symbol = MakeSymbolHandle(*WorkBitmap);
    WorkBitmap.reset();
    WorkBitmapValid = false;
}

void TBauteil::LoadFromRecordV2(const TBauteilRecordV2& R)
{
    // The reference point lies in the symbol block; one far outside would
    // grow the shifted symbol past what a schematic can store, so it is
    // taken at the block's edge.
    Origin = {ToInt16(std::clamp<int>(R.Origin.X, 0, TSymbolBlockV2::MaxWidth)),
              ToInt16(std::clamp<int>(R.Origin.Y, 0, TSymbolBlockV2::MaxHeight))};
    LoadSymbolBlockV2(R.Symbol);
    IsLibraryItem = R.IsLibraryItem;
    loadLabels(R.DesignatorLabel, R.ValueLabel, R.DesignatorOffset, R.ValueOffset);
    Description = R.Description;
    SetBounds(R.x + Origin.X, R.y + Origin.Y, R.Width, R.Height);
    Group = R.Group;
    // Version 2.0 parts had their reference point inside the symbol; from
    // 3.0 on it is the top-left corner, so the image keeps its place. The
    // grown canvas holds the whole drawing, a negative shift leaving it at
    // the corner: the part then moves by as much as the drawing did.
    if (Origin.X != 0 || Origin.Y != 0) {
        const int dx = 4 - Origin.X, dy = 4 - Origin.Y;
        ShiftSymbol(dx, dy);
        Origin = {0, 0};
        SetBounds(R.x - std::max(dx, 0), R.y - std::max(dy, 0), Width(), Height());
    }
}

QByteArray TBauteil::SymbolBits() const
{
    return Symbol ? Symbol->GetBitmapBits() : QByteArray();
}
