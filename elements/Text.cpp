/*
 * Keeps one line of text in a control sized to it, paints it, prints it to another canvas and
 * moves it to and from file records. The string setters share one path: cut, measure, resize, then
 * repaint if the shown string differs. Mouse input splits on EditorMode: a placeholder handles its
 * own left drag and reports moves with UM_LABELMOVED, while other texts leave the work to
 * TElement. The font has to be in place before a string is set, since the size is measured with
 * it.
 */
#include "elements/Text.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/Text_Dlg.h"
#include "elements/ElementMessages.h"
#include "platform/Messages.h"

TText::TText(QObject* owner) : TElement(owner)
{
    Font.Name = QStringLiteral("ARIAL");
    Font.SetSize(7);
    // The popup opens from MouseDown, after the text has marked itself.
    AutoPopup = false;
}

TPoint TText::MeasureText(const QString& S) const
{
    TCanvas measure;
    measure.Font = Font;
    return measure.TextExtent(S);
}

void TText::resizeTo(const QString& S)
{
    const TPoint size = MeasureText(S);
    SetBounds(Left(), Top(), size.X, size.Y);
}

// A new shown string is drawn even where the size stays the same (R4 to R2).
void TText::repaintIfShownChanged(const QString& before)
{
    if (ShownString() != before)
        Invalidate();
}

void TText::SetText(const QString& S)
{
    // Taken before the assignment, because a new Text can also switch the source: from "R#" to
    // "R5" the display goes from ShownText to Text.
    const QString before = ShownString();
    Text = S.left(MaxLength);
    resizeTo(Text);
    repaintIfShownChanged(before);
}

void TText::SetShownText(const QString& S)
{
    const QString before = ShownString();
    ShownText = S.left(MaxLength);
    // The later of SetText and SetShownText decides the size, so a numbered label needs this call
    // last.
    resizeTo(ShownText);
    repaintIfShownChanged(before);
}

void TText::AssignFont(const TFont* F)
{
    if (!F)
        return;
    Font.Assign(*F);
    resizeTo(Text);
}

bool TText::IsAutoNumbered() const
{
    return Text.endsWith(QLatin1Char('#'));
}

QString TText::ShownString() const
{
    return IsAutoNumbered() ? ShownText : Text;
}

void TText::Paint()
{
    if (Hidden)
        return;
    TCanvas* c = Canvas();
    c->Brush.Style = bsClear;
    c->Font = Font;
    c->Font.Color = InkColor();
    c->TextOut(0, 0, ShownString());
}

void TText::PrintTo(TCanvas* Target, TPoint Offset) const
{
    Target->CopyMode = cmSrcAnd;
    Target->Brush.Style = bsClear;
    Target->Font.Assign(Font);
    Target->Font.Color = clBlack;
    // Screen pixels of the schematic, taken as the target's logical units.
    Target->Font.Height = Font.Height;
    Target->TextOut(Left() - Offset.X, Top() - Offset.Y, ShownString());
}

void TText::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (EditorMode) {
        if (Button == mbLeft) {
            GrabPoint = {ToInt16(X), ToInt16(Y)};
            m_dragFrom = QPoint(Left(), Top());
        }
        return;
    }
    TElement::MouseDown(Button, Shift, X, Y);
    if (Button != mbRight || Hidden)
        return;
    PopUpAsEditTarget();
}

void TText::MouseMove(TShiftState Shift, int X, int Y)
{
    if (EditorMode) {
        placeholderMove(Shift, X, Y);
        return;
    }
    TElement::MouseMove(Shift, X, Y);
}

void TText::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (EditorMode) {
        // Once the drag has ended, a loss of capture finds no start place and moves nothing back.
        if (Button == mbLeft)
            m_dragFrom.reset();
        return;
    }
    TElement::MouseUp(Button, Shift, X, Y);
}

void TText::CaptureLost()
{
    if (!EditorMode) {
        TElement::CaptureLost();
        return;
    }
    // Copied and cleared first, so that a second call during the message below returns early.
    const std::optional<QPoint> from = m_dragFrom;
    m_dragFrom.reset();
    if (!from || *from == QPoint(Left(), Top()))
        return;
    SetBounds(from->x(), from->y(), Width(), Height());
    SendMessage(ParentChain(this, 2), UM_LABELMOVED);
}

// A placeholder stays within the symbol editor's preview and tells the
// editor of every step, also of one the limits refused.
void TText::placeholderMove(TShiftState Shift, int X, int Y)
{
    if (!(Shift & ssLeft))
        return;
    // The grabbed spot stays under the pointer: grabbed at (3, 4) in a control at (50, 60), a
    // pointer at (10, 4) gives (60, 64) less (3, 4), so (57, 60).
    QPoint P = ClientToParent(QPoint(X, Y)) - QPoint(GrabPoint.X, GrabPoint.Y);
    if (SnapToGrid)
        P = Snap(P);
    if (P == QPoint(Left(), Top()))
        return;
    // For a 20 by 10 control Left may run from -14 to 114 and Top from 9 to 114. A step outside on
    // one axis is refused on both.
    if (P.x() + Width() > 5 && P.x() < 115 && P.y() + Height() > 18 && P.y() < 115)
        SetBounds(P.x(), P.y(), Width(), Height());
    SendMessage(ParentChain(this, 2), UM_LABELMOVED);
}

void TText::DblClick()
{
    if (EditorMode)
        return;
    if (TextDlg) {
        TextDlg->E_Text->setText(Text);
        TextDlg->Label1->setText(Text);
        // The preview is always drawn in black.
        TextDlg->Label1->setFont(QFontFromFont(Font));
    }
    // Set before the message, since SendMessage returns only after the window has handled it.
    EditTarget = true;
    // The main window shows the dialog and applies it to the flagged text.
    SendMessage(ApplicationMainForm(), UM_EDITTEXTSTYLE);
}

void TText::SaveToRecordV2(TTextRecordV2& R) const
{
    R.Origin = {Origin.X, Origin.Y};
    R.Text = Text;
    R.ShownText = ShownText;
    R.IsPartLabel = IsPartLabel;
    R.EditorMode = EditorMode;
    R.Left = ToInt16(Left());
    R.Top = ToInt16(Top());
    R.Width = ToInt16(Width());
    R.Height = ToInt16(Height());
    R.FontName = Font.Name;
    R.FontSize = ToInt16(Font.Size());
    R.FontStyle = uint8_t(Font.Style & 0x0F);
    R.Group = Group;
}

void TText::SaveToRecordV3(TTextRecordV3& R) const
{
    SaveToRecordV2(R);
}

void TText::LoadFromRecordV2(const TTextRecordV2& R)
{
    Origin = {R.Origin.X, R.Origin.Y};
    IsPartLabel = R.IsPartLabel;
    EditorMode = R.EditorMode;
    if (!R.FontName.isEmpty())
        Font.Name = R.FontName;
    Font.SetSize(R.FontSize);
    Font.Style = R.FontStyle & 0x0F;
    // Only the place lasts: SetText below replaces the stored width and height by a measurement in
    // the font set above.
    SetBounds(R.Left, R.Top, R.Width, R.Height);
    ShownText = R.ShownText;
    SetText(R.Text);
    Group = R.Group;
}

void TText::LoadFromRecordV3(const TTextRecordV3& R)
{
    LoadFromRecordV2(R);
}
