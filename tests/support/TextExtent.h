#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <cmath>

// The extent of a string in a font as the screen shows it: glyph after glyph,
// each advancing by its own width in whole pixels, and the ascent plus
// descent of the face at the pixel height of `points` on a 96-per-inch
// screen, without antialiasing. Stated here apart from the
// program's own measuring, so that a text measured in another font, size
// or style, or measured for another string, shows.
inline QSize ScreenTextExtent(const QString& family, int points, const QString& s, bool bold = false,
                              bool italic = false)
{
    QFont f(family);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    f.setBold(bold);
    f.setItalic(italic);
    const QFontMetrics fm(f);
    const QRawFont raw = QRawFont::fromFont(f);
    int width = 0;
    for (const QPointF& a : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(s)))
        width += qRound(a.x());
    return {width, fm.ascent() + fm.descent()};
}
