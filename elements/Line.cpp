#include "elements/Line.h"

#include <QPointer>
#include <algorithm>
#include <cstdlib>

#include "editor/LineDlg.h"
#include "elements/ElementMessages.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "platform/Types.h"

std::array<TBitmap*, 5> HorzPattern{};
std::array<TBitmap*, 5> VertPattern{};

namespace {
// Depth of the end zones: pointer within this of an end.
constexpr int kZone = 6;
}

TLine::TLine(QObject* owner) : TElement(owner)
{
    // The popup opens from MouseDown, after the line has marked itself.
    AutoPopup = false;
}

void TLine::SetPoints(QPoint P1, QPoint P2)
{
    const int h = LineWidth / 2;
    Vertical = P1.x() == P2.x();
    const bool firstIsStart = Vertical ? P1.y() < P2.y() : P1.x() < P2.x();
    const QPoint s = firstIsStart ? P1 : P2;
    const QPoint e = firstIsStart ? P2 : P1;
    StartPoint = {ToInt16(s.x()), ToInt16(s.y())};
    EndPoint = {ToInt16(e.x()), ToInt16(e.y())};
    const int left = StartPoint.X - h - 1, top = StartPoint.Y - h - 1;
    if (Vertical)
        SetBounds(left, top, LineWidth + 2, EndPoint.Y - StartPoint.Y + 2 * h + 3);
    else
        SetBounds(left, top, EndPoint.X - StartPoint.X + 2 * h + 3, LineWidth + 2);
    Origin = {ToInt16(h + 1), ToInt16(h + 1)};
}

const TBitmap* TLine::pattern() const
{
    // A style beyond the five patterns (a damaged file) draws solid.
    const int style = LineStyle > MaxLineStyle ? 0 : LineStyle;
    const TBitmap* p = Vertical ? VertPattern[style] : HorzPattern[style];
    return p && !p->Empty() ? p : nullptr;
}

void TLine::Paint()
{
    if (Hidden)
        return;
    const TBitmap* P = pattern();
    if (!P)
        return;
    TCanvas* c = Canvas();
    c->SetBkColor(clWhite);
    c->SetTextColor(InkColor());
    const int PW = P->Width(), PH = P->Height();
    // Each full tile stretches the first 31 pattern pixels over 32.
    if (Vertical) {
        const int n = Height() / PH;
        for (int i = 0; i < n; ++i)
            c->StretchBlt(1, i * PH + 1, Width() - 2, PH, *P, 0, 0, 1, 31, cmSrcAnd);
        const int r = Height() - n * PH - 2;
        if (r > 0)
            c->StretchBlt(1, n * PH + 1, Width() - 2, r, *P, 0, 0, 1, r, cmSrcAnd);
    } else {
        const int n = Width() / PW;
        for (int i = 0; i < n; ++i)
            c->StretchBlt(i * PW + 1, 1, PW, Height() - 2, *P, 0, 0, 31, 1, cmSrcAnd);
        const int r = Width() - n * PW - 2;
        if (r > 0)
            c->StretchBlt(n * PW + 1, 1, r, Height() - 2, *P, 0, 0, r, 1, cmSrcAnd);
    }
}

void TLine::DrawPattern(TCanvas* Target, const TBitmap& Pattern, const TRect& Source, const TRect& Dest)
{
    Target->StretchDIBits(Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Pattern, Source.Left, Source.Top,
                          Source.Width(), Source.Height(), cmSrcAnd);
}

void TLine::PrintTo(TCanvas* Target, TPoint Offset, double Zoom, double Aspect) const
{
    const TBitmap* P = pattern();
    if (!P)
        return;
    const int px = ToInt16(Left() - Offset.X), py = ToInt16(Top() - Offset.Y);
    Target->SetBkColor(clWhite);
    Target->SetTextColor(clBlack);
    // Every piece is rounded on its own, so scaled tiles may overlap or
    // leave a one-pixel gap, as in the printed original.
    auto sx = [&](int v) { return RoundHalfEven(Aspect * (Zoom * v)); };
    auto sy = [&](int v) { return RoundHalfEven(Zoom * v); };
    const int PW = P->Width(), PH = P->Height();
    if (Vertical) {
        const int n = Height() / PH;
        const int x = sx(px + 1), w = sx(Width() - 2);
        for (int i = 0; i < n; ++i)
            DrawPattern(Target, *P, Bounds(0, 0, PW, PH), Bounds(x, sy(py + 1 + i * PH), w, sy(PH)));
        const int r = std::max(0, Height() - n * PH - 2);
        DrawPattern(Target, *P, Bounds(0, 0, PW, r), Bounds(x, sy(py + 1 + n * PH), w, sy(r)));
    } else {
        const int n = Width() / PW;
        const int y = sy(py + 1), h = sy(Height() - 2);
        for (int i = 0; i < n; ++i)
            DrawPattern(Target, *P, Bounds(0, 0, PW, PH), Bounds(sx(px + 1 + i * PW), y, sx(PW), h));
        const int r = std::max(0, Width() - n * PW - 2);
        DrawPattern(Target, *P, Bounds(0, 0, r, PH), Bounds(sx(px + 1 + n * PW), y, sx(r), h));
    }
}

// The end zone under a point: 1 top, 2 bottom, 3 left, 4 right, 0 none. On
// a short line both zones hold and the far end wins.
int TLine::zoneAt(int X, int Y) const
{
    int zone = 0;
    if (Vertical) {
        if (Y < kZone)
            zone = 1;
        if (Y > Height() - kZone)
            zone = 2;
    } else {
        if (X < kZone)
            zone = 3;
        if (X > Width() - kZone)
            zone = 4;
    }
    return zone;
}

void TLine::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int zone = zoneAt(X, Y);
    // A second button joins what the first began: it neither turns a move
    // into a resize nor takes another end.
    const TShiftState held = Shift & (ssLeft | ssRight | ssMiddle);
    const bool first = held == (Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle);
    // The press of a double-click comes after the line dialog, which took
    // its release: an end armed by it would follow the bare pointer. A
    // press outside the zones keeps an end left from an earlier press.
    if (Shift & ssDouble) {
        ResizeEnd = 0;
    } else if (zone != 0 && first) {
        ResizeEnd = static_cast<uint8_t>(zone);
        m_resizeStart = StartPoint;
        m_resizeEnd = EndPoint;
    }
    // A press in an end zone neither marks the line nor starts a move.
    if (ResizeEnd == 0 && zone == 0)
        TElement::MouseDown(Button, Shift, X, Y);
    if (Button != mbRight || Hidden)
        return;
    // The popup takes the release: an armed end goes back as the line hears.
    PopUpAsEditTarget();
}

void TLine::MouseMove(TShiftState Shift, int X, int Y)
{
    if (ResizeEnd == 0) {
        TElement::MouseMove(Shift, X, Y);
    } else if (Group == 0) {
        // The end moves in whole grid steps, never closer than 4 pixels to
        // the other end, once the pointer is 4 or more pixels off its edge.
        const int Sx = StartPoint.X, Sy = StartPoint.Y, Ex = EndPoint.X, Ey = EndPoint.Y;
        int d = 0;
        switch (ResizeEnd) {
        case 1:
            d = Div(Y, 4) * 4;
            if (Ey - (Sy + d) > 3 && std::abs(d) > 3)
                SetPoints({Sx, Sy + d}, {Ex, Ey});
            break;
        case 2:
            d = Div(Y - Height(), 4) * 4;
            if ((Ey + d) - Sy > 3 && std::abs(d) > 3)
                SetPoints({Sx, Sy}, {Ex, Ey + d});
            break;
        case 3:
            d = Div(X, 4) * 4;
            if (Ex - (Sx + d) > 3 && std::abs(d) > 3)
                SetPoints({Sx + d, Sy}, {Ex, Ey});
            break;
        case 4:
            d = Div(X - Width(), 4) * 4;
            if ((Ex + d) - Sx > 3 && std::abs(d) > 3)
                SetPoints({Sx, Sy}, {Ex + d, Ey});
            break;
        default:
            break;
        }
    }
    TCursor cursor = crDefault;
    if (Group == 0 && zoneAt(X, Y) != 0)
        cursor = Vertical ? crSizeNS : crSizeWE;
    if (cursor == crDefault)
        UnsetCursor();
    else
        SetCursor(CursorOf(cursor));
}

void TLine::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (ResizeEnd != 0) {
        ResizeEnd = 0;
        return;
    }
    TElement::MouseUp(Button, Shift, X, Y);
}

void TLine::CaptureLost()
{
    if (ResizeEnd != 0) {
        ResizeEnd = 0;
        SetPoints({m_resizeStart.X, m_resizeStart.Y}, {m_resizeEnd.X, m_resizeEnd.Y});
        return;
    }
    TElement::CaptureLost();
}

void TLine::DblClick()
{
    if (!Line_Dlg)
        return;
    // A style or width the dialog does not offer selects solid or width 1.
    Line_Dlg->SetLineStyle(LineStyle);
    Line_Dlg->SetLineWidth(LineWidth);
    EditTarget = true;
    QPointer<TLine> self(this);
    const int result = ShowModal(Line_Dlg);
    if (!self)
        return;
    if (result == mrOk)
        SendToMain(UM_APPLYLINESTYLE);
    else
        EditTarget = false;
}

void TLine::SaveToRecordV3(TLineRecordV3& R) const
{
    R.Origin = {Origin.X, Origin.Y};
    R.StartPoint = {StartPoint.X, StartPoint.Y};
    R.EndPoint = {EndPoint.X, EndPoint.Y};
    R.Group = Group;
    R.LineStyle = LineStyle;
    R.LineWidth = LineWidth;
}

void TLine::LoadFromRecordV2(const TLineRecordV2& R)
{
    Origin = {R.Origin.X, R.Origin.Y};
    SetPoints(QPoint(R.StartPoint.X, R.StartPoint.Y), QPoint(R.EndPoint.X, R.EndPoint.Y));
    Group = R.Group;
}

void TLine::LoadFromRecordV3(const TLineRecordV3& R)
{
    Origin = {R.Origin.X, R.Origin.Y};
    Group = R.Group;
    // A style past the five patterns draws solid.
    LineStyle = R.LineStyle > MaxLineStyle ? 0 : R.LineStyle;
    LineWidth = R.LineWidth;
    SetPoints(QPoint(R.StartPoint.X, R.StartPoint.Y), QPoint(R.EndPoint.X, R.EndPoint.Y));
}
