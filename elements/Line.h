#pragma once

#include <array>
#include <cstdint>

#include "elements/Element.h"
#include "elements/Records.h"
#include "platform/Canvas.h"

class TBitmap;

// Line-pattern bitmaps, index = line style: W_0 ... W_4 (32 x 1) and
// H_0 ... H_4 (1 x 32), black ink, white gaps. The main window loads them
// at start-up and frees them at shutdown; lines only read them.
extern std::array<TBitmap*, 5> HorzPattern;
extern std::array<TBitmap*, 5> VertPattern;

// A horizontal or vertical line between two points, drawn by tiling the
// pattern of its style across a band of its width. The control is the band
// plus a one-pixel border; its reference point is the start point.
class TLine : public TElement {
    Q_OBJECT
public:
    explicit TLine(QObject* owner = nullptr);

    static constexpr uint8_t MaxLineStyle = 4;

    // End being dragged: 0 none, 1 top, 2 bottom, 3 left, 4 right.
    uint8_t ResizeEnd = 0;
    bool Vertical = false;
    // Upper end of a vertical line, left end of a horizontal one.
    TSmallPoint StartPoint;
    TSmallPoint EndPoint;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; a larger value
    // draws solid.
    uint8_t LineStyle = 0;
    // Pixels; the line dialog offers 1, 3, ..., 15.
    uint8_t LineWidth = 1;

    // Orders the points into StartPoint and EndPoint (equal coordinates make
    // P2 the start), sets Vertical, the bounds and Origin.
    void SetPoints(QPoint P1, QPoint P2);

    // Draws the line black on a foreign canvas: x scaled by Aspect * Zoom,
    // y by Zoom, every piece rounded on its own (halves to even).
    void PrintTo(TCanvas* Target, TPoint Offset, double Zoom, double Aspect) const;
    // Stretches Source (x, y, width, height) of Pattern onto Dest of Target,
    // in the pattern's own black and white, with AND.
    static void DrawPattern(TCanvas* Target, const TBitmap& Pattern, const TRect& Source, const TRect& Dest);

    // Records of files and the clipboard; the readers end with SetPoints.
    void SaveToRecordV3(TLineRecordV3& R) const;
    void LoadFromRecordV2(const TLineRecordV2& R);
    void LoadFromRecordV3(const TLineRecordV3& R);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // An end being dragged goes back to where the press found it.
    void CaptureLost() override;
    // Shows the line dialog (Line_Dlg) filled with style and width; on OK
    // the main window applies it to the line flagged EditTarget.
    void DblClick() override;

protected:
    void Paint() override;

private:
    // The pattern for the line's direction and style; nullptr before start-up.
    const TBitmap* pattern() const;
    int zoneAt(int X, int Y) const;
    // The ends as the press that armed ResizeEnd found them.
    TSmallPoint m_resizeStart, m_resizeEnd;
};
