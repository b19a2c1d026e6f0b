#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace testenv {
// A page of a PDF file as poppler's pdftoppm renders it at `dpi`, without
// smoothing, so ink is black and paper white; `crop` (pixels at that dpi)
// renders only that part of the page. A null image when it fails.
QImage renderPdfPage(const QString& pdf, int dpi, int page = 1, const QRect& crop = QRect());
}
