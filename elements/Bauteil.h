#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "elements/Element.h"
#include "elements/Records.h"
#include "elements/Symbol.h"
#include "elements/Text.h"
#include "platform/Application.h"

class TCanvas;

// The number of an automatically numbered designator: what ShownText holds
// where the template Text has its final "#" (at most 8 characters), or -1
// when Text does not end in "#" or nothing stands there. Anything else than
// an integer there raises the class library's conversion error.
int16_t PartNumberOf(const QString& Text, const QString& ShownText);

// A library part's hint: no tooltip, the data on the status line.
QString LibraryPartHint(const QString& Designator, const QString& Value, const QString& Description);

// A part: a monochrome symbol and two labels, the designator (which may be a
// template ending in "#") and the value. On the schematic it is an element
// like the others; in the library panel (IsLibraryItem) it is drawn on
// silver, marks itself on a press and is dragged onto the schematic.
class TBauteil : public TElement {
    Q_OBJECT
public:
    explicit TBauteil(QObject* owner = nullptr);
    ~TBauteil() override;

    // Scratch copy of the symbol that one operation makes and frees again.
    std::unique_ptr<TBitmap> WorkBitmap;
    HBITMAP Symbol;
    bool OwnsSymbol = false;
    bool WorkBitmapValid = true;
    bool IsLibraryItem = false;
    // Owned by the part; whoever creates the part gives them their parent.
    // A label freed first (the text list goes before the parts) reads null.
    QPointer<TText> DesignatorLabel;
    QPointer<TText> ValueLabel;
    // Label position minus the part's.
    TSmallPoint DesignatorOffset{-12, -20};
    TSmallPoint ValueOffset{-12, -12};
    // The symbol's top-left corner in the symbol editor while it is open.
    TSmallPoint EditorOrigin;
    // The next left press on this library part starts no drag.
    bool SuppressNextDrag = false;
    // A press started a library drag whose end is still to be reported.
    bool LibDragging = false;
    int16_t SymbolWidth = 0;
    int16_t SymbolHeight = 0;
    QString Description; // at most 30 characters
    // A library part shown with the stand-in because its symbol file could
    // not be shown: the file's bytes (none when it was missing or unreadable),
    // which travel with the part and its copies until a symbol is drawn.
    bool StandIn = false;
    std::optional<QByteArray> StandInFile;
    // No cursor while a library part is dragged: its image follows the pointer.
    TCursor DragCursor = crNone;

    // Puts the part at P (snapped when SnapToGrid) and the labels at their offsets.
    void MoveTo(QPoint P);
    // Draws the symbol black (AND) on a foreign canvas at
    // (Aspect * Zoom * (Left - Offset.X), Zoom * (Top - Offset.Y)), sized
    // Aspect * Zoom * width by Zoom * height. No labels, no colours.
    void PrintTo(TCanvas* Canvas, TPoint Offset, double Zoom, double Aspect);
    // The labels are marked and unmarked with the part.
    void MarkedChanged() override;
    // PartNumberOf the designator label.
    int16_t GetPartNumber() const;

    // --- the symbol --------------------------------------------------------
    // A new handle holding a monochrome copy of B; sets the symbol's size
    // and OwnsSymbol. The caller stores it in Symbol.
    HBITMAP MakeSymbolHandle(const TBitmap& B);
    // A new colour (screen format) copy of H's drawing; sets WorkBitmapValid.
    std::unique_ptr<TBitmap> SymbolToBitmap(const HBITMAP& H);
    // TrimBitmap: crops B to its drawing on the 4-pixel grid.
    TPoint TrimSymbol(TBitmap& B);
    // Moves the drawing by (dx, dy) on a canvas 3 pixels larger each way.
    void ShiftSymbol(int dx, int dy);
    // A quarter turn clockwise, cropped; the part keeps its top-left corner.
    void RotateSymbol();
    void MirrorLeftRight();
    void MirrorTopBottom();
    // Loads any BMP file (every colour but white becomes black), crops it
    // and puts the part at (10, 10) in its size. Raises the class library's
    // error for a missing or unreadable file, leaving the part without symbol.
    void LoadSymbolFile(const QString& FileName);
    // P (the part's coordinates) is the free end of a one-pixel line.
    bool IsPinEnd(QPoint P) const;

    // --- records ------------------------------------------------------------
    // The symbol bits travel beside the record (rows of whole 16-bit words).
    void SaveToRecordV3(TBauteilRecordV3& R) const;
    void LoadFromRecordV3(const TBauteilRecordV3& R, const QByteArray& Bits);
    void LoadFromRecordV2(const TBauteilRecordV2& R);
    void LoadSymbolBlockV2(const TSymbolBlockV2& B);
    // The symbol's device bits; empty without a symbol.
    QByteArray SymbolBits() const;

    // --- properties and the symbol editor -------------------------------------
    // The part dialog shows the designator template, value and description.
    void FillPartDlg();
    // Takes the part dialog's fields; a changed numbering template is
    // numbered anew through the main window.
    void ApplyPartDlg();
    // Puts the symbol and the label places into the open symbol editor.
    void PrepareEditor();
    // Takes the edited symbol and label places back after the editor's OK.
    void TakeFromEditor();

    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // A library drag whose press lost its release ends as one released
    // away from the surface.
    void CaptureLost() override;

protected:
    void Paint() override;

private:
    enum class SymbolResize { Keep, Grow, Crop };
    void loadLabels(const TTextRecordV2& Designator, const TTextRecordV2& Value, TPoint16 DOffset, TPoint16 VOffset);
    void editSymbol(TBitmap (*make)(const TBitmap& Old, int dx, int dy), int dx, int dy, SymbolResize resize);
};
