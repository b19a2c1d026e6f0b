/*
 * Carries out a drawing canvas with device-independent coordinates on one of two targets: a QImage
 * whose pixels it reads and writes directly, or a QPainter. Figures and lines are mapped to device
 * pixels, turned into row spans, normalized so that no pixel occurs twice, and painted by
 * fillSpans under the pen's raster operation. Bitmap copies all pass through blit, which takes a
 * ternary raster operation. Attaching one kind of target drops the other, and while nothing is
 * attached the device bounds are empty, so drawing has no effect. The mapping mode, clip, pen
 * position and the Pen, Brush and Font settings are shared by the drawing calls.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <list>
#include <cmath>
#include <map>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Types.h"

// ---------------------------------------------------------------- colours

QColor ToQColor(TColor c)
{
    // TColor holds red in its lowest byte, then green, then blue; bits above 23 are ignored here.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

// Swaps red and blue into the order of a 32-bit image pixel and forces the top byte to opaque.
// Pure red 0x0000FF becomes 0xFFFF0000.
uint32_t ToRgb32(TColor c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TColor FromRgb32(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// ---------------------------------------------------------------- fonts

static int mulDiv(int a, int b, int c)
{
    // The original's MulDiv: rounds halves away from zero.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so two large ints do not overflow before the division.
    long long p = static_cast<long long>(a) * b;
    // Adding half the divisor to the magnitudes, both doubled to stay in integers, rounds to
    // nearest; the sign is put back afterwards. For 10 * 96 / 72 this is (1920 + 72) / 144 = 13.
    long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// A negative Height is a character height in pixels, so it yields a positive point size: -13 at 96
// pixels per inch gives 10. SetSize is the inverse up to rounding.
int TFont::Size() const
{
    return -mulDiv(Height, 72, PixelsPerInch);
}

void TFont::SetSize(int points)
{
    Height = -mulDiv(points, PixelsPerInch, 72);
}

// The target keeps its own PixelsPerInch, so that a font copied to a device of another resolution
// keeps its point size. A Height of -13 at 96 is 10 points, which becomes -83 at 600. At equal
// resolution Height is copied as it is, which spares the rounding and keeps a positive Height
// exact.
void TFont::Assign(const TFont& other)
{
    Name = other.Name;
    Color = other.Color;
    Style = other.Style;
    if (PixelsPerInch != other.PixelsPerInch)
        SetSize(other.Size());
    else
        Height = other.Height;
}

// ---------------------------------------------------------------- raster ops

// Pen modes as the original's ROP2 codes (R2_BLACK = 1 ... R2_WHITE = 16).
static const int kPenModeRop2[16] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};

// Combines pen P and destination D bit by bit, so the same code serves a colour word and a byte of
// eight monochrome pixels. The result's top byte can be anything; callers that store colour words
// set it to opaque themselves. Code 11 leaves the destination alone and code 13 is a plain copy.
static inline uint32_t rop2(int code, uint32_t P, uint32_t D)
{
    switch (code) {
    case 1: return 0;
    case 2: return ~(P | D);
    case 3: return ~P & D;
    case 4: return ~P;
    case 5: return P & ~D;
    case 6: return ~D;
    case 7: return P ^ D;
    case 8: return ~(P & D);
    case 9: return P & D;
    case 10: return ~(P ^ D);
    case 11: return D;
    case 12: return ~P | D;
    case 13: return P;
    case 14: return P | ~D;
    case 15: return P | D;
    default: return ~0u;
    }
}

// Ternary raster operation: bit (P << 2 | S << 1 | D) of the code's high byte.
static inline uint32_t rop3(uint8_t r, uint32_t P, uint32_t S, uint32_t D)
{
    // The frequent codes are answered directly; each gives what the loop below would give.
    switch (r) {
    case 0xCC: return S;
    case 0x88: return S & D;
    case 0x33: return ~S;
    case 0x55: return ~D;
    case 0xEE: return S | D;
    case 0x66: return S ^ D;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    default: break;
    }
    // Every set bit of the code adds one combination of P, S and D for which the result is 1. For
    // 0x88, bits 3 and 7 are set: S and D are 1 in both while P differs, so the sum is S & D.
    uint32_t res = 0;
    for (int i = 0; i < 8; ++i) {
        if (r & (1 << i))
            res |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    }
    return res;
}

static bool ropUsesDest(uint8_t r)
{
    // Bits 2k and 2k+1 of the code differ in D alone, so the destination matters when any such
    // pair is unequal. For 0xCC both sides are 0x44 and the answer is false; for 0x88 they are
    // 0x44 and 0, so it is true.
    return ((r >> 1) & 0x55) != (r & 0x55);
}

// Qt's raster composition for an operation "source op destination"; false when Qt has none.
static bool compositionFor(uint8_t r, QPainter::CompositionMode& mode)
{
    // Codes that depend on the pattern have no entry, because Qt's modes know just two operands.
    // Callers then fall back to painting the source over the destination.
    switch (r) {
    case 0x88: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case 0xEE: mode = QPainter::RasterOp_SourceOrDestination; return true;
    case 0x66: mode = QPainter::RasterOp_SourceXorDestination; return true;
    case 0x99: mode = QPainter::RasterOp_NotSourceXorDestination; return true;
    case 0x55: mode = QPainter::RasterOp_NotDestination; return true;
    case 0x44: mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case 0x22: mode = QPainter::RasterOp_NotSourceAndDestination; return true;
    case 0x11: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case 0xBB: mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    case 0xDD: mode = QPainter::RasterOp_SourceOrNotDestination; return true;
    case 0x77: mode = QPainter::RasterOp_NotSourceOrNotDestination; return true;
    default: return false;
    }
}

// The ROP3 byte of a pen mode seen as "pen op destination".
static uint8_t rop2AsRop3(int code)
{
    // The pen takes the place of S, and both hex digits are equal so that P has no influence. Code
    // 7 gives 0x66, source XOR destination, which matches case 7 of rop2. Index 0 is a filler, as
    // codes start at 1.
    static const uint8_t table[17] = {0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    return table[code];
}

// ---------------------------------------------------------------- pixels of images

static bool isMono(const QImage& img)
{
    return img.format() == QImage::Format_Mono;
}

// A colour in the target's pixel word: 32-bit colour, or all ones (white) / zero (black).
static inline uint32_t targetValue(const QImage& img, TColor c)
{
    // A monochrome target has no nearest-colour step: pure white is white and any other colour
    // turns black.
    if (isMono(img))
        return (c & 0xFFFFFF) == 0xFFFFFF ? ~0u : 0u;
    return ToRgb32(c);
}

static inline uint32_t readWord(const QImage& img, int x, int y)
{
    // A monochrome pixel is the bit counted from the left of its byte, widened to a whole word so
    // that raster operations work on it as on a colour. The coordinates are not checked; callers
    // clip first.
    if (isMono(img)) {
        const uchar* row = img.constScanLine(y);
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? ~0u : 0u;
    }
    // The unused top byte is set to opaque so that words can be compared with those of
    // targetValue, as FloodFill does.
    return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x] | 0xFF000000u;
}

static inline void writeWord(QImage& img, int x, int y, uint32_t v)
{
    if (isMono(img)) {
        uchar* row = img.scanLine(y);
        // Monochrome rows store the leftmost pixel in the highest bit: x = 10 is bit 0x20 of byte
        // 1. Bit 0 of the value decides, which suffices because monochrome words are all ones or
        // all zeros.
        uchar bit = uchar(0x80 >> (x & 7));
        if (v & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= uchar(~bit);
        return;
    }
    reinterpret_cast<uint32_t*>(img.scanLine(y))[x] = v | 0xFF000000u;
}

static TColor wordToColor(const QImage& img, uint32_t v)
{
    if (isMono(img))
        return (v & 1) ? clWhite : clBlack;
    return FromRgb32(v);
}

// Applies a pen operation to columns x0 up to but not including x1 of one row. The range must
// already be clipped to the image, since nothing here checks it against the width; an empty or
// reversed range does nothing.
static void fillRowImage(QImage& img, int y, int x0, int x1, uint32_t P, int code)
{
    if (x0 >= x1)
        return;
    if (isMono(img)) {
        uchar* row = img.scanLine(y);
        uint32_t p8 = P & 0xFF;
        for (int b = x0 >> 3; b <= (x1 - 1) >> 3; ++b) {
            int lo = std::max(x0 - b * 8, 0);
            int hi = std::min(x1 - b * 8, 8);
            // The mask selects the pixels of this byte that belong to the range, and the others
            // keep their old bits. For x0 = 3 and x1 = 10, byte 0 gets mask 0x1F and byte 1 gets
            // 0xC0.
            uchar mask = uchar((0xFF >> lo) & (0xFF << (8 - hi)));
            uchar old = row[b];
            uchar res = uchar(rop2(code, p8, old));
            row[b] = uchar((old & ~mask) | (res & mask));
        }
        return;
    }
    uint32_t* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    // A plain copy need not read the old pixels, so the row is filled in one go.
    if (code == 13) {
        std::fill(row + x0, row + x1, P | 0xFF000000u);
        return;
    }
    for (int x = x0; x < x1; ++x)
        row[x] = rop2(code, P, row[x]) | 0xFF000000u;
}

// ---------------------------------------------------------------- spans

struct TCanvas::Spans {
    struct Span {
        int y, x0, x1; // x1 exclusive
    };
    std::vector<Span> v;
    void add(int y, int x0, int x1)
    {
        if (x0 >= x1)
            return;
        // Joins a piece that continues the previous one to the right, so pixel-by-pixel callers do
        // not make one span per pixel. Pieces that arrive right to left stay separate until
        // normalize.
        if (!v.empty() && v.back().y == y && v.back().x1 == x0) {
            v.back().x1 = x1;
            return;
        }
        v.push_back({y, x0, x1});
    }
    // Sorted by row, overlaps merged: every pixel once, as raster ops need.
    void normalize()
    {
        std::sort(v.begin(), v.end(), [](const Span& a, const Span& b) {
            return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
        });
        std::vector<Span> out;
        for (const Span& s : v) {
            // Touching spans are joined as well as overlapping ones. On one row, 0..4 and 3..6
            // (ends exclusive) become 0..6; painted separately with an XOR pen, pixel 3 would be
            // inverted twice and show its old colour.
            if (!out.empty() && out.back().y == s.y && s.x0 <= out.back().x1)
                out.back().x1 = std::max(out.back().x1, s.x1);
            else
                out.push_back(s);
        }
        v.swap(out);
    }
};

// Row extents of a convex figure: for each row of a box, the covered columns (inclusive).
struct RowShape {
    int top = 0;
    std::vector<std::pair<int, int>> rows; // first > second: empty row
    // False stands for both a row outside the box and an empty row, so callers need one test for
    // "no pixels here".
    bool rowAt(int y, int& l, int& r) const
    {
        int i = y - top;
        if (i < 0 || i >= int(rows.size()))
            return false;
        l = rows[i].first;
        r = rows[i].second;
        return l <= r;
    }
};

// Pixels of an ellipse inscribed in [x1, x2) x [y1, y2): those whose centre lies inside.
static std::pair<int, int> ellipseRow(double x1, double x2, double y1, double y2, int y)
{
    double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
    double cx = x1 + a, cy = y1 + b;
    if (a <= 0 || b <= 0)
        return {1, 0};
    // The row is measured at its pixel centres. In a 4 by 4 box, row 0 has dy = -0.75, half its
    // width is about 1.32, and the covered columns are 1 to 2; row 1 covers 0 to 3.
    double dy = (y + 0.5 - cy) / b;
    double t = 1.0 - dy * dy;
    if (t < -1e-12)
        return {1, 0};
    // The tiny addition keeps a pixel whose centre lies exactly on the curve, which rounding error
    // in the square root could otherwise drop on one side and keep on the other.
    double half = a * std::sqrt(std::max(t, 0.0)) + 1e-9;
    int l = int(std::ceil(cx - half - 0.5));
    int r = int(std::floor(cx + half - 0.5));
    return {l, r};
}

static RowShape ellipseShape(int x1, int y1, int x2, int y2)
{
    RowShape s;
    s.top = y1;
    for (int y = y1; y < y2; ++y)
        s.rows.push_back(ellipseRow(x1, x2, y1, y2, y));
    return s;
}

static RowShape roundRectShape(int x1, int y1, int x2, int y2, int ew, int eh)
{
    RowShape s;
    s.top = y1;
    // Corners larger than the figure are cut down to its size. The box must not be reversed, as
    // std::clamp needs an upper limit of at least 0; drawShape returns before this call when the
    // box is empty.
    ew = std::clamp(ew, 0, x2 - x1);
    eh = std::clamp(eh, 0, y2 - y1);
    for (int y = y1; y < y2; ++y) {
        double py = y + 0.5;
        // A row level with the upper corners takes its left end from the ellipse in the left
        // corner and its right end from the one in the right corner. Rows between the corners run
        // the full width, and so does each row when either corner extent is 0.
        if (ew > 0 && eh > 0 && py < y1 + eh / 2.0) {
            auto left = ellipseRow(x1, x1 + ew, y1, y1 + eh, y);
            auto right = ellipseRow(x2 - ew, x2, y1, y1 + eh, y);
            s.rows.push_back({left.first, right.second});
        } else if (ew > 0 && eh > 0 && py > y2 - eh / 2.0) {
            auto left = ellipseRow(x1, x1 + ew, y2 - eh, y2, y);
            auto right = ellipseRow(x2 - ew, x2, y2 - eh, y2, y);
            s.rows.push_back({left.first, right.second});
        } else {
            s.rows.push_back({x1, x2 - 1});
        }
    }
    return s;
}

// Splits a figure into its outline of pen width w and the interior inside it.
static void splitOutline(const RowShape& s, int w, TCanvas::Spans* outline, TCanvas::Spans* interior)
{
    int n = int(s.rows.size());
    for (int i = 0; i < n; ++i) {
        int y = s.top + i, l, r;
        if (!s.rowAt(y, l, r))
            continue;
        // A pixel is interior when each pixel reached from it by at most w steps across and down
        // lies in the figure. This handles the pixel's own row: w columns are taken off both ends.
        // With w = 0 the whole row stays interior and the outline spans are empty, which add
        // discards.
        int il = l + w, ir = r - w;
        for (int d = 1; d <= w && il <= ir; ++d) {
            for (int yy : {y - d, y + d}) {
                int l2, r2;
                if (!s.rowAt(yy, l2, r2)) {
                    // A missing neighbour row means this row lies within w of the top or bottom,
                    // so it has no interior. The reversed range also ends the outer loop.
                    il = 1;
                    ir = 0;
                    break;
                }
                // At a distance of d rows, w - d sideways steps are left, so the neighbour's ends
                // are drawn in by that much. In a 5 by 5 square with w = 1, the middle row keeps
                // columns 1 to 3.
                il = std::max(il, l2 + (w - d));
                ir = std::min(ir, r2 - (w - d));
            }
        }
        if (il > ir) {
            if (outline)
                outline->add(y, l, r + 1);
            continue;
        }
        if (outline) {
            outline->add(y, l, il);
            outline->add(y, ir + 1, r + 1);
        }
        if (interior)
            interior->add(y, il, ir + 1);
    }
}

// Dash runs of the cosmetic pens (on, off, ...).
static const std::vector<int>& dashPattern(TPenStyle s)
{
    // The runs alternate inked and open, beginning with ink. An empty list means an unbroken line,
    // and styles without an entry get it too. The lists are static because DashWalker keeps a
    // reference to the one it is given.
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return solid;
    }
}

// Whether each pixel along a line is inked; a wide pen's runs grow with its
// width, so its dashes keep their proportions.
class DashWalker {
public:
    explicit DashWalker(const std::vector<int>& p, int scale = 1) : m_p(p), m_scale(scale)
    {
        for (int v : p)
            m_total += v * scale;
    }
    // Each call answers for the next pixel, so it must be called exactly once per pixel, including
    // those left open. With runs 18, 6 and scale 1, calls 0 to 17 return true, 18 to 23 false, and
    // then the pattern repeats; scale 4 makes the runs 72 and 24.
    bool next()
    {
        if (m_total == 0)
            return true;
        int pos = m_i++ % m_total;
        for (size_t k = 0; k < m_p.size(); ++k) {
            if (pos < m_p[k] * m_scale)
                return k % 2 == 0;
            // What remains is the position inside the next run; even runs are ink and odd runs are
            // gaps.
            pos -= m_p[k] * m_scale;
        }
        return true;
    }

private:
    const std::vector<int>& m_p;
    int m_scale;
    int m_total = 0;
    int m_i = 0;
};

// ---------------------------------------------------------------- canvas

TCanvas::TCanvas() = default;

TCanvas::TCanvas(QPainter* painter, int dpiX, int dpiY)
{
    AttachPainter(painter, dpiX, dpiY);
}

TCanvas::TCanvas(QImage* image, int dpiX, int dpiY)
{
    AttachImage(image, dpiX, dpiY);
}

TCanvas::~TCanvas() = default;

// The canvas stores the pointer without taking the painter over, so the painter has to live until
// Detach or the next attachment. A non-null deviceRect replaces the device's own size as drawing
// bounds and also switches clipping on.
void TCanvas::AttachPainter(QPainter* painter, int dpiX, int dpiY, const QRect& deviceRect)
{
    m_painter = painter;
    m_image = nullptr;
    m_deviceRect = deviceRect;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    if (m_painter) {
        // Smoothing is switched off so that filled rectangles and glyphs cover whole pixels, as
        // they do on an image.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    // The unit-based modes derive their extents from the resolution, which has just changed, so
    // they are computed anew. The isotropic and anisotropic modes keep the extents set by the
    // caller.
    if (m_mapMode != MM_TEXT && m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC)
        SetMapMode(m_mapMode);
    applyPainterClip();
}

void TCanvas::AttachImage(QImage* image, int dpiX, int dpiY)
{
    m_painter = nullptr;
    m_image = image;
    m_deviceRect = QRect();
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    // The pixel routines know two layouts, one bit and 32 bits per pixel, so another format is
    // converted. This replaces the contents of the caller's own QImage, not a private copy.
    if (m_image && !m_image->isNull() && !isMono(*m_image) && m_image->format() != QImage::Format_RGB32)
        *m_image = m_image->convertToFormat(QImage::Format_RGB32);
    if (m_mapMode != MM_TEXT && m_mapMode != MM_ISOTROPIC && m_mapMode != MM_ANISOTROPIC)
        SetMapMode(m_mapMode);
}

void TCanvas::Detach()
{
    m_painter = nullptr;
    m_image = nullptr;
}

// True for painters whose engine is not Qt's raster engine, such as a printer or a recording.
// Those cannot be relied on for raster operations, so fillSpans, blit and the text methods take
// another path. With an image attached it is false.
bool TCanvas::IsVectorDevice() const
{
    return m_painter && m_painter->paintEngine() && m_painter->paintEngine()->type() != QPaintEngine::Raster;
}

// ------------------------------------------------ mapping

int TCanvas::SetMapMode(int mode)
{
    int old = m_mapMode;
    m_mapMode = mode;
    // The window extent is the number of units in an inch and the viewport extent the number of
    // pixels in an inch. The negative vertical extent makes y grow upwards: in MM_LOMETRIC at 96
    // dpi, 254 units up are 96 pixels up.
    auto fixed = [&](int unitsPerInch) {
        m_winExt = {unitsPerInch, unitsPerInch};
        m_vpExt = {m_dpiX, -m_dpiY};
    };
    switch (mode) {
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
    // These two keep the extents in force until SetWindowExt or SetViewportExt changes them.
    case MM_ANISOTROPIC: break;
    default:
        // An unknown mode is stored as MM_TEXT, so that the shortcut in LPtoDP applies and the
        // scale stays 1.
        m_mapMode = MM_TEXT;
        m_winExt = {1, 1};
        m_vpExt = {1, 1};
        break;
    }
    return old;
}

void TCanvas::SetWindowOrg(int x, int y)
{
    m_winOrg = {x, y};
}

void TCanvas::SetViewportOrg(int x, int y)
{
    m_vpOrg = {x, y};
}

void TCanvas::SetWindowExt(int x, int y)
{
    // The modes with fixed units ignore the call. Zero is refused because the extents are
    // divisors: the window's in scaleX and scaleY, the viewport's, through the scale, in DPtoLP.
    if ((m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC) && x != 0 && y != 0)
        m_winExt = {x, y};
}

void TCanvas::SetViewportExt(int x, int y)
{
    if ((m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC) && x != 0 && y != 0)
        m_vpExt = {x, y};
}

// Isotropic mapping: both axes take the smaller scale, each keeping its sign.
static double axisScale(double own, double other, bool isotropic)
{
    // With scales of 2 and -0.5, the horizontal axis becomes 0.5 and the vertical one stays -0.5,
    // so a flipped axis remains flipped.
    if (isotropic && std::fabs(other) < std::fabs(own))
        return std::copysign(std::fabs(other), own);
    return own;
}

double TCanvas::scaleX() const
{
    return axisScale(double(m_vpExt.X) / m_winExt.X, double(m_vpExt.Y) / m_winExt.Y, m_mapMode == MM_ISOTROPIC);
}

double TCanvas::scaleY() const
{
    return axisScale(double(m_vpExt.Y) / m_winExt.Y, double(m_vpExt.X) / m_winExt.X, m_mapMode == MM_ISOTROPIC);
}

// Returns the extent actually in effect, which in isotropic mode can be smaller than the one set.
// A 100 by 100 window with a 200 by 50 viewport gives 50 by 50.
TPoint TCanvas::ViewportExt() const
{
    return {RoundHalfEven(scaleX() * m_winExt.X), RoundHalfEven(scaleY() * m_winExt.Y)};
}

TPoint TCanvas::LPtoDP(TPoint p) const
{
    if (m_mapMode == MM_TEXT)
        return {p.X - m_winOrg.X + m_vpOrg.X, p.Y - m_winOrg.Y + m_vpOrg.Y};
    // The offset from the window origin is scaled and rounded before the viewport origin is added,
    // so moving the viewport shifts a drawing by whole pixels without changing its shape. In
    // MM_LOENGLISH at 96 dpi with both origins at 0, y = -100 lands on pixel 96.
    return {RoundHalfEven((p.X - m_winOrg.X) * scaleX()) + m_vpOrg.X,
            RoundHalfEven((p.Y - m_winOrg.Y) * scaleY()) + m_vpOrg.Y};
}

// Undoes LPtoDP exactly in MM_TEXT; in scaled modes it is the inverse only up to rounding.
TPoint TCanvas::DPtoLP(TPoint p) const
{
    if (m_mapMode == MM_TEXT)
        return {p.X - m_vpOrg.X + m_winOrg.X, p.Y - m_vpOrg.Y + m_winOrg.Y};
    return {RoundHalfEven((p.X - m_vpOrg.X) / scaleX()) + m_winOrg.X,
            RoundHalfEven((p.Y - m_vpOrg.Y) / scaleY()) + m_winOrg.Y};
}

// ------------------------------------------------ clipping

void TCanvas::SetPaper(bool paper)
{
    // Besides the painter's clip, this flag decides in LineTo whether wide pens keep their dash
    // pattern.
    m_paper = paper;
    applyPainterClip();
}

// The largest area that may be drawn on, in device pixels. The image comes first, then the
// rectangle given on attachment, then the device's own size. With no target the rectangle is null,
// which makes the clip tests in the drawing methods fail.
QRect TCanvas::deviceBounds() const
{
    if (m_image)
        return m_image->rect();
    if (m_painter && !m_deviceRect.isNull())
        return m_deviceRect;
    if (!m_painter || !m_painter->device())
        return QRect();
    // A recording has no edge; paper ends at its printable area, as a widget
    // or an image at its last pixel.
    if (m_painter->device()->devType() == QInternal::Picture)
        return QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    return QRect(0, 0, m_painter->device()->width(), m_painter->device()->height());
}

QRect TCanvas::deviceClip() const
{
    QRect b = deviceBounds();
    return m_hasClip ? b.intersected(m_clip) : b;
}

void TCanvas::applyPainterClip()
{
    // Images need no such step, because the image paths intersect with deviceClip themselves.
    if (!m_painter)
        return;
    // A graphic control draws within its bounds; a printer's painter would
    // draw into the page margin.
    if (m_hasClip || m_paper || !m_deviceRect.isNull())
        m_painter->setClipRect(deviceClip());
    else
        m_painter->setClipping(false);
}

void TCanvas::SetClipRect(const TRect& r)
{
    // The clip is stored in device pixels, so a later change of mapping mode or origin does not
    // move it. The corners are sorted because a flipped axis swaps top and bottom.
    TPoint a = LPtoDP({r.Left, r.Top}), b = LPtoDP({r.Right, r.Bottom});
    // Right and Bottom are exclusive, whereas this QRect constructor takes the last pixel
    // included, hence the -1.
    m_clip = QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X) - 1, std::max(a.Y, b.Y) - 1));
    m_hasClip = true;
    applyPainterClip();
}

void TCanvas::ResetClipRect()
{
    m_hasClip = false;
    applyPainterClip();
}

TRect TCanvas::ClipRect() const
{
    QRect c = deviceClip();
    // Left plus width gives the exclusive edge; QRect::right() would be one pixel short.
    TPoint a = DPtoLP({c.left(), c.top()}), b = DPtoLP({c.left() + c.width(), c.top() + c.height()});
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// ------------------------------------------------ span output

void TCanvas::fillSpans(const Spans& spans, TColor colour, int code)
{
    if (spans.v.empty() || code == 11)
        return;
    if (m_image) {
        if (m_image->isNull())
            return;
        QRect c = deviceClip();
        uint32_t P = targetValue(*m_image, colour);
        for (const auto& s : spans.v) {
            if (s.y < c.top() || s.y > c.bottom())
                continue;
            // Clipping can reverse a span that lies wholly beside the clip; fillRowImage ignores
            // such a range.
            fillRowImage(*m_image, s.y, std::max(s.x0, c.left()), std::min(s.x1, c.right() + 1), P, code);
        }
        return;
    }
    if (!m_painter)
        return;
    // Rows of equal extent become one rectangle.
    std::vector<QRect> rects;
    // Maps a column range to the latest rectangle that has it. Columns 10 to 19 on rows 3, 4 and 5
    // grow into one rectangle of height 3; a skipped row starts a new one. Fewer rectangles mean
    // fewer painter calls and smaller recordings.
    std::map<std::pair<int, int>, size_t> open;
    for (const auto& s : spans.v) {
        auto it = open.find({s.x0, s.x1});
        if (it != open.end() && rects[it->second].bottom() == s.y - 1) {
            rects[it->second].setBottom(s.y);
        } else {
            open[{s.x0, s.x1}] = rects.size();
            rects.emplace_back(s.x0, s.y, s.x1 - s.x0, 1);
        }
    }
    uint32_t P = ToRgb32(colour);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    uint8_t r = rop2AsRop3(code);
    if (!ropUsesDest(r)) {
        // Without the destination in the formula the final colour is known beforehand: black for
        // 0x00, white for 0xFF, the inverted pen for 0x33. It can then be painted normally on any
        // device.
        P = rop3(r, P, P, 0) | 0xFF000000u;
    } else if (IsVectorDevice() || !compositionFor(r, mode)) {
        // No raster operations on paper: the pen's own colour is drawn.
        mode = QPainter::CompositionMode_SourceOver;
    }
    m_painter->save();
    m_painter->setCompositionMode(mode);
    QColor qc = QColor::fromRgb(P);
    for (const QRect& rc : rects)
        m_painter->fillRect(rc, qc);
    m_painter->restore();
}

int TCanvas::devicePenWidth() const
{
    // A width of zero or less means the thinnest line, one pixel at any scale. Other widths follow
    // the horizontal scale, even for horizontal strokes: 10 units in MM_LOMETRIC at 96 dpi make 4
    // pixels.
    if (Pen.Width <= 0)
        return 1;
    return std::max(1, RoundHalfEven(Pen.Width * std::fabs(scaleX())));
}

// ------------------------------------------------ lines

void TCanvas::MoveTo(int x, int y)
{
    m_penPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    TPoint a = LPtoDP(m_penPos), b = LPtoDP({x, y});
    // The position moves even when the pen is clear, so the next LineTo starts from the right
    // point. It is kept in logical units, so it follows later changes of the mapping.
    m_penPos = {x, y};
    if (Pen.Style == psClear)
        return;
    int w = devicePenWidth();
    // Pen.Mode is used as an index without a check and must lie between 0 and 15.
    int code = kPenModeRop2[Pen.Mode];
    int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    // The line's pixels from a to b; the end pixel only when asked for.
    auto walk = [&](bool withEnd, auto&& visit) {
        // Integer stepping with an error term. From (0,0) to (4,2) it visits (0,0), (1,0), (2,1)
        // and (3,1), then stops in front of (4,2).
        int err = dx - dy, px = a.X, py = a.Y;
        while (px != b.X || py != b.Y) {
            visit(px, py);
            int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                px += sx;
            }
            if (e2 < dx) {
                err += dx;
                py += sy;
            }
        }
        if (withEnd)
            visit(px, py);
    };
    Spans spans;
    if (w == 1) {
        // A thin line leaves out its end pixel, so joined segments do not paint the shared point
        // twice, which an XOR pen would show. A line of zero length therefore draws nothing.
        DashWalker dash(dashPattern(Pen.Style));
        walk(false, [&](int px, int py) {
            if (dash.next())
                spans.add(py, px, px + 1);
        });
    } else {
        // Wide pens have round ends: a disc moved along the line. On paper a
        // styled pen stays styled, so a cut line printed at a high resolution
        // is still dashed.
        static const std::vector<int> solid;
        DashWalker dash(m_paper ? dashPattern(Pen.Style) : solid, w);
        int half = w / 2;
        // The disc's box is w pixels on each side, around the line's pixel. An even width has its
        // extra pixel on the upper left: w = 4 covers -2 to 1, w = 3 covers -1 to 1.
        RowShape disc = ellipseShape(-half, -half, w - half, w - half);
        // Keeps the leftmost and rightmost covered column of each row. That is enough because a
        // disc moved along a straight line sweeps a figure without holes.
        std::map<int, std::pair<int, int>> rows;
        auto stamp = [&](int cx, int cy) {
            for (size_t i = 0; i < disc.rows.size(); ++i) {
                auto [l, r] = disc.rows[i];
                if (l > r)
                    continue;
                int y = cy + disc.top + int(i);
                auto it = rows.find(y);
                if (it == rows.end())
                    rows[y] = {cx + l, cx + r};
                else
                    it->second = {std::min(it->second.first, cx + l), std::max(it->second.second, cx + r)};
            }
        };
        // Each dash's rows are whole; the gaps between dashes stay open.
        auto endDash = [&] {
            for (auto& [y, lr] : rows)
                spans.add(y, lr.first, lr.second + 1);
            // Cleared so that the next dash does not stretch its rows back over the gap. In a gap
            // this runs for each pixel and finds nothing after the first.
            rows.clear();
        };
        walk(true, [&](int px, int py) {
            if (dash.next())
                stamp(px, py);
            else
                endDash();
        });
        endDash();
    }
    // Lines running left or up deliver their spans out of order, and the round ends of
    // neighbouring dashes may overlap.
    spans.normalize();
    fillSpans(spans, Pen.Color, code);
}

// ------------------------------------------------ figures

void TCanvas::drawShape(int x1, int y1, int x2, int y2, int ew, int eh, bool ellipse)
{
    TPoint a = LPtoDP({x1, y1}), b = LPtoDP({x2, y2});
    int l = std::min(a.X, b.X), r = std::max(a.X, b.X);
    int t = std::min(a.Y, b.Y), btm = std::max(a.Y, b.Y);
    // The corner extents are lengths, so they are scaled without the origins and lose their sign.
    int dew = RoundHalfEven(std::fabs(ew * scaleX())), deh = RoundHalfEven(std::fabs(eh * scaleY()));
    int code = kPenModeRop2[Pen.Mode];
    bool pen = Pen.Style != psClear;
    bool brush = Brush.Style != bsClear;
    int w = devicePenWidth();
    if (!pen) {
        // Without a pen the figure loses its last column and row.
        --r;
        --btm;
    } else if (w > 1) {
        // A wide pen is centred on the one-pixel outline, so the box grows on both sides. With w =
        // 3 the left edge moves out by 1 and the right edge by 1; with w = 4 they move by 2 and 1.
        int grow = w / 2;
        l -= grow;
        t -= grow;
        r += w - 1 - grow;
        btm += w - 1 - grow;
    }
    if (r <= l || btm <= t)
        return;
    RowShape shape;
    if (ellipse)
        shape = ellipseShape(l, t, r, btm);
    else
        shape = roundRectShape(l, t, r, btm, dew, deh);

    Spans outline, interior;
    if (!pen) {
        if (brush)
            splitOutline(shape, 0, nullptr, &interior);
    } else {
        // Just a plain rectangle with a one-pixel pen gets a dashed outline; ellipses, rounded
        // corners and wider pens are outlined solid.
        bool dashed = w == 1 && !dashPattern(Pen.Style).empty() && !ellipse && dew == 0 && deh == 0;
        if (dashed) {
            // Styled outline: the pattern runs once round the rectangle.
            DashWalker dash(dashPattern(Pen.Style));
            auto put = [&](int x, int y) {
                if (dash.next())
                    outline.add(y, x, x + 1);
            };
            // Clockwise from the top left, with each side starting beyond the corner already
            // visited. A 4 by 3 box gives 4 + 2 + 3 + 1 = 10 pixels. The extra conditions on the
            // last two sides stop a box one pixel high or wide from being walked back over.
            for (int x = l; x < r; ++x)
                put(x, t);
            for (int y = t + 1; y < btm; ++y)
                put(r - 1, y);
            for (int x = r - 2; x >= l && btm - 1 > t; --x)
                put(x, btm - 1);
            for (int y = btm - 2; y > t && r - 1 > l; --y)
                put(l, y);
            // The outline's pixels stay out of the interior, so the gaps between the dashes show
            // what was there before.
            if (brush)
                splitOutline(shape, 1, nullptr, &interior);
        } else {
            splitOutline(shape, w, &outline, brush ? &interior : nullptr);
        }
    }
    interior.normalize();
    outline.normalize();
    // The brush is painted with the pen's operation too. Interior and outline share no pixel, so
    // the second fill does not combine with the first.
    if (brush)
        fillSpans(interior, Brush.Color, code);
    if (pen)
        fillSpans(outline, Pen.Color, code);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    drawShape(x1, y1, x2, y2, 0, 0, false);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    drawShape(x1, y1, x2, y2, 0, 0, true);
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    drawShape(x1, y1, x2, y2, ew, eh, false);
}

void TCanvas::FillRect(const TRect& rc)
{
    if (Brush.Style == bsClear)
        return;
    TPoint a = LPtoDP({rc.Left, rc.Top}), b = LPtoDP({rc.Right, rc.Bottom});
    // A reversed rectangle is empty in MM_TEXT, but in the other modes the axes may be flipped, so
    // its edges are sorted first.
    if (m_mapMode != MM_TEXT) {
        if (a.X > b.X)
            std::swap(a.X, b.X);
        if (a.Y > b.Y)
            std::swap(a.Y, b.Y);
    }
    if (b.X <= a.X || b.Y <= a.Y)
        return;
    QRect c = deviceClip().intersected(QRect(a.X, a.Y, b.X - a.X, b.Y - a.Y));
    if (c.isEmpty())
        return;
    if (m_image) {
        uint32_t P = targetValue(*m_image, Brush.Color);
        // Code 13 copies the brush colour whatever Pen.Mode says. QRect's right edge is inclusive
        // and fillRowImage's is not, hence the +1.
        for (int y = c.top(); y <= c.bottom(); ++y)
            fillRowImage(*m_image, y, c.left(), c.right() + 1, P, 13);
    } else if (m_painter) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->fillRect(c, ToQColor(Brush.Color));
        m_painter->restore();
    }
}

// ------------------------------------------------ pixels and fill

TColor TCanvas::Pixels(int x, int y) const
{
    // A painter's pixels cannot be read back, so CLR_INVALID is returned for it as well as for a
    // point outside the clip.
    if (!m_image || m_image->isNull())
        return CLR_INVALID;
    TPoint p = LPtoDP({x, y});
    if (!deviceClip().contains(p.X, p.Y))
        return CLR_INVALID;
    return wordToColor(*m_image, readWord(*m_image, p.X, p.Y));
}

void TCanvas::SetPixels(int x, int y, TColor c)
{
    TPoint p = LPtoDP({x, y});
    // Besides honouring the clip, this test keeps writeWord within the image.
    if (!deviceClip().contains(p.X, p.Y))
        return;
    if (m_image) {
        writeWord(*m_image, p.X, p.Y, targetValue(*m_image, c));
    } else if (m_painter) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter->fillRect(QRect(p.X, p.Y, 1, 1), ToQColor(c));
        m_painter->restore();
    }
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
    if (!m_image || m_image->isNull() || Brush.Style == bsClear)
        return;
    QImage& img = *m_image;
    QRect c = deviceClip();
    TPoint p = LPtoDP({x, y});
    if (!c.contains(p.X, p.Y))
        return;
    uint32_t ref = targetValue(img, color);
    uint32_t fill = targetValue(img, Brush.Color);
    auto fillable = [&](int px, int py) {
        bool same = readWord(img, px, py) == ref;
        // With fsBorder the colour is the boundary and everything up to it is filled; otherwise it
        // is the colour of the area to be replaced.
        return style == fsBorder ? !same : same;
    };
    if (!fillable(p.X, p.Y))
        return;
    int w = c.width();
    // One flag per pixel of the clip area. Colours alone cannot show what is finished: with
    // fsBorder a filled pixel generally still counts as fillable, and so it does when the brush
    // has the area's own colour, and the search would not end.
    std::vector<uint8_t> done(size_t(w) * c.height(), 0);
    auto seen = [&](int px, int py) -> uint8_t& { return done[size_t(py - c.top()) * w + (px - c.left())]; };
    std::vector<TPoint> stack{p};
    while (!stack.empty()) {
        TPoint s = stack.back();
        stack.pop_back();
        if (seen(s.X, s.Y) || !fillable(s.X, s.Y))
            continue;
        int l = s.X, r = s.X;
        // Widens the seed to the whole run on its row, so that the stack holds runs and not single
        // pixels.
        while (l - 1 >= c.left() && !seen(l - 1, s.Y) && fillable(l - 1, s.Y))
            --l;
        while (r + 1 <= c.right() && !seen(r + 1, s.Y) && fillable(r + 1, s.Y))
            ++r;
        for (int px = l; px <= r; ++px)
            seen(px, s.Y) = 1;
        for (int ny : {s.Y - 1, s.Y + 1}) {
            if (ny < c.top() || ny > c.bottom())
                continue;
            bool inRun = false;
            for (int px = l; px <= r; ++px) {
                bool f = !seen(px, ny) && fillable(px, ny);
                // One seed at the start of each fillable stretch suffices, since it will be
                // widened in turn. If 2, 3 and 6 are open in the next row, 2 and 6 are pushed.
                // Rows are joined straight up and down, so colour does not leak through diagonal
                // gaps.
                if (f && !inRun)
                    stack.push_back({px, ny});
                inRun = f;
            }
        }
        fillRowImage(img, s.Y, l, r + 1, fill, 13);
    }
}

// ------------------------------------------------ text

TFont FontFromQFont(const QFont& f, int pixelsPerInch)
{
    TFont t;
    t.Name = f.family();
    t.PixelsPerInch = pixelsPerInch;
    // Qt reports -1 as pixel size for a font set in points, which is then converted: 10 points at
    // 96 pixels per inch give a Height of -13. The negative sign marks a character height, as
    // opposed to the full cell.
    if (f.pixelSize() > 0)
        t.Height = -f.pixelSize();
    else
        t.Height = -std::max(1, RoundHalfEven(f.pointSizeF() * pixelsPerInch / 72.0));
    t.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
              (f.strikeOut() ? fsStrikeOut : 0);
    return t;
}

QFont QFontFromFont(const TFont& t)
{
    QFont f(t.Name);
    // The size is taken without regard to sign or canvas scale; makeDeviceFont treats both. Height
    // 0 falls back to 13 pixels, and Qt needs a size of at least 1.
    f.setPixelSize(std::max(1, std::abs(t.Height == 0 ? 13 : t.Height)));
    f.setBold(t.Style & fsBold);
    f.setItalic(t.Style & fsItalic);
    f.setUnderline(t.Style & fsUnderline);
    f.setStrikeOut(t.Style & fsStrikeOut);
    return f;
}

QFont TCanvas::DeviceFont() const
{
    // Made often (every text painted or measured) from few distinct fonts.
    struct Made {
        QString name;
        int height, style;
        double scale;
        QFont font;
    };
    static std::list<Made> recent;
    const double scale = std::fabs(scaleY());
    // Everything makeDeviceFont depends on is compared. Colour is not part of it, as the QFont
    // does not carry one. The list is shared by all canvases, and a hit moves to the front, so the
    // font unused for longest is the one dropped at eight.
    for (auto it = recent.begin(); it != recent.end(); ++it)
        if (it->height == Font.Height && it->style == Font.Style && it->scale == scale && it->name == Font.Name) {
            recent.splice(recent.begin(), recent, it);
            return recent.front().font;
        }
    if (recent.size() >= 8)
        recent.pop_back();
    recent.push_front({Font.Name, Font.Height, Font.Style, scale, makeDeviceFont()});
    return recent.front().font;
}

QFont TCanvas::makeDeviceFont() const
{
    QFont f(Font.Name);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setBold(Font.Style & fsBold);
    f.setItalic(Font.Style & fsItalic);
    f.setUnderline(Font.Style & fsUnderline);
    f.setStrikeOut(Font.Style & fsStrikeOut);
    int h = Font.Height == 0 ? -13 : Font.Height;
    int dev = std::max(1, RoundHalfEven(std::abs(h) * std::fabs(scaleY())));
    if (h < 0) {
        f.setPixelSize(dev);
    } else {
        // A positive height is the whole cell, ascent and descent.
        QFont probe(f);
        // The ratio of cell to font size is measured at a large size, where whole-pixel metrics
        // lose little. If the cell at 1000 is 1200 high, a wanted cell of 16 gives a font of 13
        // pixels.
        probe.setPixelSize(1000);
        QFontMetrics fm(probe);
        int cell = std::max(1, fm.ascent() + fm.descent());
        f.setPixelSize(std::max(1, RoundHalfEven(dev * 1000.0 / cell)));
    }
    return f;
}

namespace {
// A line of text on a raster target as the original's screen set it: glyph
// after glyph, each advancing by its width rounded to whole pixels, without
// kerning. Qt's fractional advances, rounded where each glyph lands, space
// small text unevenly ("Kau fdatum", "Mül er").
struct PixelLine {
    QGlyphRun run;
    int width = 0;
};

// A face as the screen sets it: its raw glyphs, its whole-pixel ascent and
// descent, and the lines set in it lately. A schematic paints and measures
// thousands of texts in a few fonts, and looking a face up or setting a line
// costs more than drawing it.
struct Face {
    QFont font;
    QRawFont raw;
    QFontMetrics metrics;
    QHash<QString, PixelLine> lines;
};

// The reference stays good until eight other faces have been looked up since, when its entry may
// be dropped; callers therefore use it at once or copy what they need.
Face& faceOf(const QFont& font)
{
    // The last faces used, the newest first; a list keeps them in place.
    static std::list<Face> recent;
    for (auto it = recent.begin(); it != recent.end(); ++it)
        if (it->font == font) {
            recent.splice(recent.begin(), recent, it);
            return recent.front();
        }
    if (recent.size() >= 8)
        recent.pop_back();
    recent.push_front({font, QRawFont::fromFont(font), QFontMetrics(font), {}});
    return recent.front();
}

PixelLine pixelLine(const QFont& font, const QString& text)
{
    Face& face = faceOf(font);
    if (auto it = face.lines.constFind(text); it != face.lines.constEnd())
        return *it;
    PixelLine line;
    const QRawFont& raw = face.raw;
    // Without usable glyphs the line is empty with width 0, and it is not stored.
    if (!raw.isValid() || text.isEmpty())
        return line;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (const QPointF& a : advances) {
        // Each glyph starts at the sum of the rounded advances before it. Advances of 5.4, 6.6 and
        // 3.5 place glyphs at 0, 5 and 12 and give a width of 16.
        positions << QPointF(line.width, 0);
        line.width += qRound(a.x());
    }
    line.run.setRawFont(raw);
    line.run.setGlyphIndexes(glyphs);
    line.run.setPositions(positions);
    // The whole store is emptied at this size, which bounds memory without tracking the age of
    // each line.
    if (face.lines.size() >= 4096)
        face.lines.clear();
    face.lines.insert(text, line);
    return line;
}
}

int TCanvas::deviceTextWidth(const QFont& f, const QString& text) const
{
    // Measuring has to follow the way TextOut draws: Qt's own layout on vector devices,
    // whole-pixel advances elsewhere. Otherwise backgrounds and following text would not line up.
    if (IsVectorDevice())
        return faceOf(f).metrics.horizontalAdvance(text);
    return pixelLine(f, text).width;
}

TPoint TCanvas::TextExtent(const QString& text)
{
    const QFont f = DeviceFont();
    const QFontMetrics fm = faceOf(f).metrics;
    // The height comes from the font alone, so an empty string is zero wide but still a full line
    // high.
    int w = deviceTextWidth(f, text), h = fm.ascent() + fm.descent();
    if (m_mapMode == MM_TEXT)
        return {w, h};
    return {RoundHalfEven(w / std::fabs(scaleX())), RoundHalfEven(h / std::fabs(scaleY()))};
}

int TCanvas::TextWidth(const QString& text)
{
    return TextExtent(text).X;
}

int TCanvas::TextHeight(const QString& text)
{
    return TextExtent(text).Y;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    TPoint p = LPtoDP({x, y});
    QFont f = DeviceFont();
    const QFontMetrics fm = faceOf(f).metrics;
    const bool vector = IsVectorDevice();
    const PixelLine line = vector ? PixelLine() : pixelLine(f, text);
    int w = vector ? fm.horizontalAdvance(text) : line.width, h = fm.ascent() + fm.descent();
    bool opaque = Brush.Style != bsClear;
    // The origin is the left end of the baseline, so callers add the ascent to the top of the
    // text.
    auto draw = [&](QPainter& painter, QPoint origin) {
        if (vector)
            painter.drawText(origin, text);
        else
            painter.drawGlyphRun(origin, line.run);
    };
    if (m_image && !m_image->isNull() && w > 0 && h > 0) {
        // Drawn aside and copied in, so monochrome images get text too; the
        // margin keeps what overhangs the advances (the hook of an "f").
        const int m = h;
        QImage glyphs(w + 2 * m, h, QImage::Format_ARGB32_Premultiplied);
        glyphs.fill(Qt::transparent);
        {
            QPainter gp(&glyphs);
            gp.setRenderHint(QPainter::TextAntialiasing, false);
            gp.setFont(f);
            // Any opaque colour would do, as the copy below reads nothing but the alpha of these
            // pixels.
            gp.setPen(Qt::black);
            draw(gp, QPoint(m, fm.ascent()));
        }
        QRect c = deviceClip();
        uint32_t fore = targetValue(*m_image, Font.Color);
        uint32_t back = targetValue(*m_image, Brush.Color);
        for (int gy = 0; gy < h; ++gy) {
            int ty = p.Y + gy;
            if (ty < c.top() || ty > c.bottom())
                continue;
            const uint32_t* g = reinterpret_cast<const uint32_t*>(glyphs.constScanLine(gy));
            for (int gx = -m; gx < w + m; ++gx) {
                int tx = p.X + gx;
                if (tx < c.left() || tx > c.right())
                    continue;
                // Coverage is reduced to on or off, and the real colour is written here. An opaque
                // background fills just the width of the advances, so an overhanging glyph does
                // not widen the box.
                if (qAlpha(g[gx + m]) >= 128)
                    writeWord(*m_image, tx, ty, fore);
                else if (opaque && gx >= 0 && gx < w)
                    writeWord(*m_image, tx, ty, back);
            }
        }
    } else if (m_painter) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (opaque)
            m_painter->fillRect(QRect(p.X, p.Y, w, h), ToQColor(Brush.Color));
        m_painter->setFont(f);
        m_painter->setPen(ToQColor(Font.Color));
        draw(*m_painter, QPoint(p.X, p.Y + fm.ascent()));
        m_painter->restore();
    }
    // Leaves the pen at the end of the text in logical units, so that a further call can continue
    // there. It moves even if the text was clipped away.
    m_penPos = {x + TextWidth(text), y};
}

// ------------------------------------------------ bitmaps

namespace {
// One axis of a stretch: for each destination pixel the source pixels it takes.
struct AxisMap {
    std::vector<std::pair<int, int>> src; // [first, last) in source coordinates
};

AxisMap mapAxis(int dn, int s0, int sn, bool mirror)
{
    AxisMap m;
    m.src.resize(dn);
    for (int i = 0; i < dn; ++i) {
        int j0, j1;
        if (sn <= dn) {
            // Growing: the source pixel under the destination pixel's centre.
            j0 = int((2LL * i + 1) * sn / (2LL * dn));
            j1 = j0 + 1;
        } else {
            // Shrinking: every source pixel that falls on it (black-on-white keeps black).
            j0 = int(1LL * i * sn / dn);
            // Neighbouring ranges meet without gaps, so no source pixel is lost. From 5 pixels to
            // 2, the ranges are [0,2) and [2,5).
            j1 = std::max(j0 + 1, int(1LL * (i + 1) * sn / dn));
        }
        if (mirror) {
            int a = sn - j1, b = sn - j0;
            j0 = a;
            j1 = b;
        }
        m.src[i] = {s0 + j0, s0 + j1};
    }
    return m;
}

// A negative extent counts back from its start: start, start - 1, ...
void normalizeExtent(int& start, int& len, bool& mirror)
{
    if (len < 0) {
        // A start of 9 with length -10 covers 9 down to 0 and becomes start 0, length 10,
        // mirrored. The flag is toggled, not set, so a reversed source onto a reversed destination
        // comes out upright.
        start = start + len + 1;
        len = -len;
        mirror = !mirror;
    }
}
}

// Copies a source rectangle, in pixels of the source image, to a logical rectangle on the canvas,
// stretching and mirroring as needed. For a monochrome source on a colour target, 0 bits take fore
// and 1 bits take back. Three routes give the result: bytes for monochrome onto monochrome at
// equal size, single pixels for other images, and a temporary image for painters.
void TCanvas::blit(int x, int y, int w, int h, const QImage& source, int sx, int sy, int sw, int sh, TCopyMode rop,
                   TColor fore, TColor back)
{
    if (!m_image && !m_painter)
        return;
    // A copy within one image reads what was there before the copy.
    QImage own;
    if (m_image && &source == m_image)
        own = source.copy();
    // Taken after the copy above, so overlapping areas do not read pixels already overwritten.
    const QImage& src = own.isNull() ? source : own;
    TPoint a = LPtoDP({x, y}), b = LPtoDP({x + w, y + h});
    int dx = a.X, dy = a.Y, dw = b.X - a.X, dh = b.Y - a.Y;
    bool mx = false, my = false;
    normalizeExtent(dx, dw, mx);
    normalizeExtent(dy, dh, my);
    normalizeExtent(sx, sw, mx);
    normalizeExtent(sy, sh, my);
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || src.isNull())
        return;
    QRect dest(dx, dy, dw, dh);
    // The loops below run over this visible part, but their indices count from the full
    // destination, so clipping does not alter the stretch.
    QRect vis = dest.intersected(deviceClip());
    if (vis.isEmpty())
        return;
    // The stretch maps, made once a copy needs them (a copy at its own size may not).
    AxisMap xm, ym;
    bool mapped = false;
    // The ternary code sits in bits 16 to 23: the usual source copy 0x00CC0020 gives 0xCC.
    uint8_t r = uint8_t(rop >> 16);
    bool srcMono = isMono(src);
    QRect srcRect = src.rect();

    // The source pixel a destination pixel takes, in colour words; false when outside the source.
    auto sample = [&](int i, int j, uint32_t& out) {
        if (!mapped) {
            xm = mapAxis(dw, sx, sw, mx);
            ym = mapAxis(dh, sy, sh, my);
            mapped = true;
        }
        auto [x0, x1] = xm.src[i];
        auto [y0, y1] = ym.src[j];
        if (x0 < 0 || y0 < 0 || x1 > srcRect.width() || y1 > srcRect.height())
            return false;
        uint32_t acc = ~0u;
        // Combining all covered pixels with AND keeps thin black lines when a drawing shrinks: one
        // black pixel makes the result black. If part of the block lies outside the source, the
        // whole pixel is reported as outside.
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                acc &= readWord(src, xx, yy);
        out = acc;
        return true;
    };

    if (m_image && srcMono && isMono(*m_image) && dw == sw && dh == sh && !mx && !my) {
        // Monochrome onto monochrome 1:1 (symbols and patterns on export images): a byte at a time.
        QImage& img = *m_image;
        int sx0 = sx + (vis.left() - dx);
        // The byte loop does not check for source pixels outside the image, so a copy that reaches
        // beyond the source goes to the slower loop, which skips them.
        if (sx0 >= 0 && sy + (vis.top() - dy) >= 0 && sx0 + vis.width() <= src.width() &&
            sy + (vis.bottom() - dy) < src.height()) {
            uint32_t P8 = targetValue(img, Brush.Color) & 0xFF;
            int srcBytes = int(src.bytesPerLine());
            for (int ty = vis.top(); ty <= vis.bottom(); ++ty) {
                const uchar* srow = src.constScanLine(sy + (ty - dy));
                uchar* drow = img.scanLine(ty);
                // Gets eight source pixels starting at any bit. For bit 5, bytes 0 and 1 are
                // joined and shifted right by 3, giving bits 5 to 12. Past the end of the row the
                // missing byte counts as 0.
                auto fetch8 = [&](int bit) {
                    int b = bit >> 3, sh8 = bit & 7;
                    unsigned v = unsigned(srow[b]) << 8;
                    if (b + 1 < srcBytes)
                        v |= srow[b + 1];
                    return uint32_t((v >> (8 - sh8)) & 0xFF);
                };
                int x0 = vis.left(), x1 = vis.right() + 1;
                for (int b = x0 >> 3; b <= (x1 - 1) >> 3; ++b) {
                    int lo = std::max(x0 - b * 8, 0), hi = std::min(x1 - b * 8, 8);
                    uchar mask = uchar((0xFF >> lo) & (0xFF << (8 - hi)));
                    // Source bit under the first pixel of this destination byte.
                    int srcBit = sx0 + (b * 8 - x0);
                    // The first destination byte can begin before the source does. With x0 = 3 and
                    // sx0 = 1 srcBit is -2, so the first source byte is moved right by 2, which
                    // puts source bit 1 under pixel 3; the mask drops the pixels before it.
                    uint32_t S8 = srcBit >= 0 ? fetch8(srcBit) : (fetch8(0) >> -srcBit);
                    uchar old = drow[b];
                    uchar res = uchar(rop3(r, P8, S8, old));
                    drow[b] = uchar((old & ~mask) | (res & mask));
                }
            }
            return;
        }
    }

    if (m_image) {
        QImage& img = *m_image;
        bool dstMono = isMono(img);
        uint32_t P = targetValue(img, Brush.Color);
        uint32_t f = targetValue(img, fore), bk = targetValue(img, back);
        for (int ty = vis.top(); ty <= vis.bottom(); ++ty) {
            int j = ty - dy;
            for (int tx = vis.left(); tx <= vis.right(); ++tx) {
                uint32_t S;
                if (!sample(tx - dx, j, S))
                    continue;
                // A monochrome source is coloured by its bits; a colour source on a monochrome
                // target counts as white only where it is pure white. Between equal kinds the word
                // is used as it is, so fore and back have no effect.
                if (srcMono && !dstMono)
                    S = (S & 1) ? bk : f;
                else if (!srcMono && dstMono)
                    S = (S & 0xFFFFFF) == 0xFFFFFF ? ~0u : 0u;
                uint32_t D = readWord(img, tx, ty);
                writeWord(img, tx, ty, rop3(r, P, S, D));
            }
        }
        return;
    }

    // Painter targets: the stretched source is built aside and composed by Qt.
    bool vector = IsVectorDevice();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    bool usesDest = ropUsesDest(r);
    bool blackOnly = false;
    if (usesDest) {
        if (vector)
            blackOnly = true; // on paper only the ink of AND-like copies shows
        else if (!compositionFor(r, mode))
            mode = QPainter::CompositionMode_SourceOver;
    }
    // Sized to the visible part only. A new QImage holds undefined pixels, so the loops below must
    // write each one, also where the source has none. The variant for paper needs alpha for its
    // transparent pixels.
    QImage tmp(vis.size(), blackOnly ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    uint32_t P = ToRgb32(Brush.Color), f = ToRgb32(fore), bk = ToRgb32(back);
    // What a source word becomes on its way to the painter.
    auto finish = [&](uint32_t S) {
        // Without the destination, the pattern and source are combined here and Qt just copies the
        // result. Otherwise the source word passes unchanged and the composition mode does the
        // combining.
        if (!usesDest)
            S = rop3(r, P, S, 0);
        S |= 0xFF000000u;
        // White leaves the destination alone in an AND, so on paper it becomes transparent and the
        // other colours are painted opaque.
        if (blackOnly && (S & 0xFFFFFF) == 0xFFFFFF)
            S = 0;
        return S;
    };
    // Pixels beyond the source are transparent on paper and white elsewhere, which an AND leaves
    // unchanged.
    const uint32_t outside = blackOnly ? 0u : 0xFFFFFFFFu;
    if (srcMono && dw == sw && dh == sh && !mx && !my) {
        // A symbol or pattern at its own size, the screen's everyday copy:
        // two possible words, a row of source bits at a time.
        const uint32_t ink = finish(f), paper = finish(bk);
        for (int ty = vis.top(); ty <= vis.bottom(); ++ty) {
            uint32_t* row = reinterpret_cast<uint32_t*>(tmp.scanLine(ty - vis.top()));
            const int syy = sy + (ty - dy);
            if (syy < 0 || syy >= srcRect.height()) {
                std::fill(row, row + vis.width(), outside);
                continue;
            }
            const uchar* srow = src.constScanLine(syy);
            for (int tx = vis.left(); tx <= vis.right(); ++tx) {
                const int sxx = sx + (tx - dx);
                uint32_t& out = row[tx - vis.left()];
                if (sxx < 0 || sxx >= srcRect.width())
                    out = outside;
                else
                    out = ((srow[sxx >> 3] >> (7 - (sxx & 7))) & 1) ? paper : ink;
            }
        }
        m_painter->save();
        m_painter->setCompositionMode(mode);
        m_painter->drawImage(vis.topLeft(), tmp);
        m_painter->restore();
        return;
    }
    for (int ty = vis.top(); ty <= vis.bottom(); ++ty) {
        uint32_t* row = reinterpret_cast<uint32_t*>(tmp.scanLine(ty - vis.top()));
        for (int tx = vis.left(); tx <= vis.right(); ++tx) {
            uint32_t S;
            uint32_t& out = row[tx - vis.left()];
            if (!sample(tx - dx, ty - dy, S)) {
                out = outside;
                continue;
            }
            if (srcMono)
                S = (S & 1) ? bk : f;
            out = finish(S);
        }
    }
    m_painter->save();
    m_painter->setCompositionMode(mode);
    m_painter->drawImage(vis.topLeft(), tmp);
    m_painter->restore();
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp)
{
    // The bitmap's size is taken as logical units, so in MM_TEXT it is copied pixel for pixel and
    // in other modes it scales with the mapping.
    blit(x, y, bmp.Width(), bmp.Height(), bmp.Image(), 0, 0, bmp.Width(), bmp.Height(), CopyMode, clBlack, clWhite);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bmp)
{
    blit(dest.Left, dest.Top, dest.Width(), dest.Height(), bmp.Image(), 0, 0, bmp.Width(), bmp.Height(), CopyMode,
         clBlack, clWhite);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src)
{
    if (!source.m_image)
        return;
    // The source rectangle goes through the source canvas's own mapping, as the two canvases may
    // differ. Negative extents from a flipped axis are passed on for blit to mirror. Copying
    // within one canvas works too, since blit then reads from a copy.
    TPoint a = source.LPtoDP({src.Left, src.Top}), b = source.LPtoDP({src.Right, src.Bottom});
    blit(dest.Left, dest.Top, dest.Width(), dest.Height(), *source.m_image, a.X, a.Y, b.X - a.X, b.Y - a.Y, CopyMode,
         Font.Color, Brush.Color);
}

void TCanvas::BitBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, TCopyMode rop)
{
    // w and h serve both as logical size on the canvas and as pixel size in the source, so a
    // scaled mapping stretches the result. Monochrome sources take the canvas's text and
    // background colours, unlike Draw, which uses black and white.
    blit(x, y, w, h, src.Image(), sx, sy, w, h, rop, m_textColor, m_bkColor);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh,
                         TCopyMode rop)
{
    blit(x, y, w, h, src.Image(), sx, sy, sw, sh, rop, m_textColor, m_bkColor);
}

void TCanvas::StretchDIBits(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, int sw, int sh,
                            TCopyMode rop)
{
    // Black and white are fixed here, so the canvas's text and background colours do not tint a
    // monochrome source as they do in StretchBlt.
    blit(x, y, w, h, src.Image(), sx, sy, sw, sh, rop, clBlack, clWhite);
}
