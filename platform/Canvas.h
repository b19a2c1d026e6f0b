#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

class QImage;
class QPainter;
class TBitmap;

// Colours as the original writes them: $00BBGGRR.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clMagenta = clFuchsia;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xC0C0C0;
// What reading a pixel gives where there is no pixel to read.
constexpr TColor CLR_INVALID = 0xFFFFFFFF;

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
// 0xFFRRGGBB as QImage stores it.
uint32_t ToRgb32(TColor c);
TColor FromRgb32(uint32_t rgb);

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are exclusive, as everywhere in the original.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }
inline TRect Bounds(int l, int t, int w, int h) { return TRect{l, t, l + w, t + h}; }
inline TPoint Point(int x, int y) { return TPoint{x, y}; }

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear };
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFillStyle { fsBorder, fsSurface };

// Raster operations of the bitmap copies (the ROP3 codes of the original).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr TCopyMode SRCCOPY = cmSrcCopy;
constexpr TCopyMode SRCAND = cmSrcAnd;
constexpr TCopyMode SRCPAINT = cmSrcPaint;
constexpr TCopyMode SRCINVERT = cmSrcInvert;
constexpr TCopyMode NOTSRCCOPY = cmNotSrcCopy;
constexpr TCopyMode DSTINVERT = cmDstInvert;
constexpr TCopyMode BLACKNESS = cmBlackness;
constexpr TCopyMode WHITENESS = cmWhiteness;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Screen resolution the original's fonts and forms were laid out for.
constexpr int ScreenPixelsPerInch = 96;

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // logical units; 0 is the thinnest line of the device
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    // Logical units; negative: character height, positive: cell height.
    int Height = -11;
    TColor Color = clBlack;
    int Style = 0; // TFontStyle flags
    int PixelsPerInch = ScreenPixelsPerInch;

    int Size() const;        // points
    void SetSize(int points);
    // Takes over name, style, colour and size; the height follows the size
    // when the two fonts belong to devices of different resolution.
    void Assign(const TFont& other);
};

// The font of a Qt control (a dialog's preview label) in the original's
// terms, and back, at the given resolution.
TFont FontFromQFont(const QFont& f, int pixelsPerInch = ScreenPixelsPerInch);
QFont QFontFromFont(const TFont& f);

// Drawing surface of the original's drawing interface. Draws on a QImage
// (32-bit colour or Format_Mono), on a widget during its paint, or on a
// printer/PDF painter; coordinates are logical and go through the mapping.
// Shapes are rasterised here with the original's pixel rules and written
// as spans, so the same pixels come out on every raster target.
class TCanvas {
public:
    TCanvas();
    explicit TCanvas(QPainter* painter, int dpiX = ScreenPixelsPerInch, int dpiY = ScreenPixelsPerInch);
    explicit TCanvas(QImage* image, int dpiX = ScreenPixelsPerInch, int dpiY = ScreenPixelsPerInch);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Retargets the canvas; pen, brush, font and mapping stay. A device
    // rectangle (in the painter's coordinates) stands for the device where
    // the painter's device is larger: a graphic control on its parent.
    void AttachPainter(QPainter* painter, int dpiX, int dpiY, const QRect& deviceRect = QRect());
    void AttachImage(QImage* image, int dpiX = ScreenPixelsPerInch, int dpiY = ScreenPixelsPerInch);
    void Detach();
    QPainter* Painter() const { return m_painter; }
    QImage* Image() const { return m_image; }
    // Printer and PDF: no raster operations; AND draws black pixels only.
    bool IsVectorDevice() const;
    // Set by the printer object for the canvas of its pages (on any target):
    // what it draws ends at the printable area and goes on paper.
    void SetPaper(bool paper);
    bool Paper() const { return m_paper; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = cmSrcCopy;

    // Colours a monochrome source takes in BitBlt/StretchBlt: 0 bits the
    // text colour, 1 bits the background colour.
    void SetTextColor(TColor c) { m_textColor = c; }
    TColor TextColor() const { return m_textColor; }
    void SetBkColor(TColor c) { m_bkColor = c; }
    TColor BkColor() const { return m_bkColor; }

    TPoint PenPos() const { return m_penPos; }
    void MoveTo(int x, int y);
    // Leaves out the end pixel; pens wider than one pixel draw solid with
    // round ends, as on the original's screen. On paper a styled pen keeps
    // its dashes, grown with its width.
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);
    void Ellipse(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int ew, int eh);
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);
    TPoint TextExtent(const QString& text);
    // Fills with the brush from (x, y): fsBorder up to the colour, fsSurface
    // over the colour. Four-connected, iterative. Image targets only.
    void FloodFill(int x, int y, TColor color, TFillStyle style = fsBorder);
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor c);

    // A bitmap in its own colours (monochrome black and white) under CopyMode.
    void Draw(int x, int y, const TBitmap& bmp);
    void StretchDraw(const TRect& dest, const TBitmap& bmp);
    // Copies from another canvas under CopyMode; a monochrome source takes
    // Font.Color and Brush.Color. A negative source width or height mirrors.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
    // The original's raw blits through a memory context: a monochrome source
    // takes TextColor/BkColor. Widths and heights may be negative (mirror).
    void BitBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, TCopyMode rop);
    void StretchBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh, TCopyMode rop);
    // Device-independent form: the source keeps its own colours.
    void StretchDIBits(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh, TCopyMode rop);

    // Clipping in logical coordinates; the clip box covers the device when none is set.
    void SetClipRect(const TRect& r);
    void ResetClipRect();
    TRect ClipRect() const;

    int SetMapMode(int mode); // returns the previous mode
    int GetMapMode() const { return m_mapMode; }
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int x, int y);
    void SetViewportOrg(int x, int y);
    void SetViewportExt(int x, int y);
    TPoint WindowOrg() const { return m_winOrg; }
    TPoint WindowExt() const { return m_winExt; }
    TPoint ViewportOrg() const { return m_vpOrg; }
    TPoint ViewportExt() const; // after the isotropic adjustment
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;
    // LOGPIXELSX / LOGPIXELSY of the device.
    int LogPixelsX() const { return m_dpiX; }
    int LogPixelsY() const { return m_dpiY; }

    // The font as Qt draws it at this canvas's device size.
    QFont DeviceFont() const;

    // Pixel rows a figure covers (internal to the rasteriser).
    struct Spans;

private:
    void fillSpans(const Spans& spans, TColor colour, int rop2);
    void drawShape(int x1, int y1, int x2, int y2, int ew, int eh, bool ellipse);
    QFont makeDeviceFont() const;
    int devicePenWidth() const;
    double scaleX() const;
    double scaleY() const;
    QRect deviceBounds() const;
    int deviceTextWidth(const QFont& f, const QString& text) const;
    QRect deviceClip() const;
    void blit(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh, TCopyMode rop,
              TColor fore, TColor back);
    void applyPainterClip();

    QPainter* m_painter = nullptr;
    QImage* m_image = nullptr;
    QRect m_deviceRect;
    int m_dpiX = ScreenPixelsPerInch;
    int m_dpiY = ScreenPixelsPerInch;
    TColor m_textColor = clBlack;
    TColor m_bkColor = clWhite;
    TPoint m_penPos;
    bool m_paper = false;
    bool m_hasClip = false;
    QRect m_clip; // device
    int m_mapMode = MM_TEXT;
    TPoint m_winOrg{0, 0};
    TPoint m_winExt{1, 1};
    TPoint m_vpOrg{0, 0};
    TPoint m_vpExt{1, 1};
};
