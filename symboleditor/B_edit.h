#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>

#include "elements/Element.h"
#include "platform/Bitmap.h"
#include "platform/Forms.h"
#include "platform/Messages.h"

class QFrame;
class QGroupBox;
class QLabel;
class QScrollBar;
class TBitBtn;
class TPaintBox;
class TSpeedButton;
class TText;

// The editor's tools, numbered as the form's radio group has them.
enum TToolMode : uint8_t {
    tmPoint = 1,
    tmLine = 2,
    tmRect = 3,
    tmFillRect = 4,
    tmCircle = 5,
    tmFillCircle = 6,
    tmFill = 7,
    tmRRect = 8,
    tmFillRRect = 9,
    tmMark = 10,
};

// Geometry of the zoomed view as plain functions: the bitmap is
// BitmapSize square, the view ViewSize square.
namespace BEditView {
constexpr int BitmapSize = 261;
constexpr int ViewSize = 360;
constexpr int PreviewSize = 178;
// The zoom after a click on ZoomMinus (plus = false) or ZoomPlus: 1, 3, 5, 6, 9.
int NextZoom(int zoom, bool plus);
// Bitmap pixels the view shows per axis.
int VisiblePixels(int zoom);
// The scroll bars' maximum at this zoom.
int ScrollMax(int zoom);
// The bitmap point under view pixel (X, Y), dividing toward zero.
TPoint ScreenToBitmap(int X, int Y, int zoom, int hpos, int vpos);
// R with its corners ordered.
TRect NormalizeRect(const TRect& R);
// Whether the bitmap point lies in R, right and bottom exclusive.
bool InRect(const TRect& R, int x, int y);
// The number of the tool's cursor (1 = POINT ... 10 = FILL, resource order).
int ToolCursorNumber(TToolMode mode);
}

// The modal pixel editor of a part's symbol and of its two label places.
// A part creates it, replaces Bitmap by its 261 x 261 drawing, sets the
// placeholders' texts, Text1Pos and Text2Pos, calls PositionTextLabels and
// shows it modally; after mrOk it reads Bitmap, Text1Pos and Text2Pos.
class TBEdit : public TDialogForm, public TMessageReceiver {
    Q_OBJECT
public:
    explicit TBEdit(QWidget* owner = nullptr);
    ~TBEdit() override;

    void Dispatch(TMessage& Message) override;

    // --- controls ------------------------------------------------------
    QFrame* Panel3 = nullptr;
    TPaintBox* PaintBox = nullptr;
    QScrollBar* HScroll = nullptr;
    QScrollBar* VScroll = nullptr;
    QFrame* Panel2 = nullptr;
    TPaintBox* VorschauBox = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TBitBtn* B_OK = nullptr;
    TBitBtn* B_Cancel = nullptr;
    QLabel* Panel1 = nullptr; // status line

    TSpeedButton *SB_Markieren = nullptr, *SB_Fill = nullptr, *SB_Point = nullptr, *SB_Line = nullptr;
    TSpeedButton *SB_Rect = nullptr, *SB_FillRect = nullptr, *SB_RRect = nullptr, *SB_FillRRect = nullptr;
    TSpeedButton *SB_Circle = nullptr, *SB_FillCircle = nullptr;
    TBitBtn *B_Erase = nullptr, *B_Rotieren = nullptr, *B_Invert = nullptr;
    TBitBtn *ZoomMinus = nullptr, *ZoomPlus = nullptr;
    TBitBtn *B_Copy = nullptr, *B_Cut = nullptr, *B_Paste = nullptr;

    // --- state -----------------------------------------------------------
    TToolMode Mode = tmPoint;
    bool Drawing = false;
    TSmallPoint StartPt;
    TSmallPoint LastPt;
    int16_t Zoom = 5;
    TRect MarkRect;
    bool HasSelection = false;
    bool Floating = false;
    // The drawing; a part may put its own in place before the run. It is
    // made 261 x 261 and one bit per pixel at the first view refresh.
    std::unique_ptr<TBitmap> Bitmap;
    TBitmap Snapshot;
    TBitmap FloatBmp;
    TBitmap UnderBmp;
    TBitmap ViewBmp;
    TText* Text1Label = nullptr;
    TText* Text2Label = nullptr;
    TSmallPoint Text1Pos;
    TSmallPoint Text2Pos;

    int HPos() const;
    int VPos() const;

    // --- event handlers --------------------------------------------------
    void FormActivate() override;
    void PaintBoxPaint(TPaintBox* Sender);
    void VorschauBoxPaint(TPaintBox* Sender);
    void HScrollScroll();
    void ZoomClick(TBitBtn* Sender);
    void SB_PointClick(TSpeedButton* Sender);
    void PaintBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void PaintBoxMouseMove(TShiftState Shift, int X, int Y);
    void PaintBoxMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The drag lost its release: the drawing and the marked area go back to
    // what the press found.
    void PaintBoxCaptureLost();
    void B_EraseClick();
    void B_RotierenClick();
    void B_InvertClick();
    void B_CopyClick();
    void B_CutClick();
    void B_PasteClick();

    // --- operations --------------------------------------------------------
    void RedrawView();
    void SetPixelAt(int16_t x, int16_t y, bool black);
    TSmallPoint ScreenToBitmap(int X, int Y) const;
    void UpdateScrollRanges();
    void DrawGrid(TCanvas* canvas);
    void DrawMarkFrame(TCanvas* canvas);
    void SetToolCursor();
    void PositionTextLabels();
    void DropSelection();
    static TRect NormalizeRect(const TRect& R) { return BEditView::NormalizeRect(R); }
    void SaveUnderSelection(const TBitmap& Source);
    void UMLabelMoved(TMessage& Message);

    // The tool a button stands for.
    TToolMode ToolOf(const TSpeedButton* button) const;

protected:
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildControls();
    void normalizeBitmap();
    void markPress(int bx, int by);
    void buildButtons();
    void repaintPreview();
    void drawFigure(TCanvas* canvas, int bx, int by);
    void markMove(int bx, int by);
    void markRelease();
    void autoScroll(TShiftState Shift, int X, int Y);
    void followScroll();
    // A command, or the editor closing, ends a drag under way first, undone.
    void endDrag();

    bool m_settingRanges = false;
    // A real move since the last auto-scroll step ends that step's repeat.
    unsigned m_moveSerial = 0;
    // What a drag's press found, for a drag that ends undone.
    TBitmap m_beforeDrag;
    TRect m_markBeforeDrag;
};

// The editor while a part's symbol is being edited, else empty.
extern TBEdit* BEdit;

// The editor's tool cursors by number (1 ... 10), loaded from the resources.
QCursor BEditToolCursor(int number);
// The picture of a tool cursor, cut out for the tool's button.
QPixmap BEditToolGlyph(int number);
// The pictures of the function buttons.
QPixmap BEditFunctionGlyph(const QString& buttonName);
