/*
 * Moves bitmaps between TBitmap and the system clipboard, with QImage as the go-between.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/Bitmap.h"

bool ClipboardHasBitmap()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

bool GetClipboardBitmap(TBitmap& out)
{
    if (!ClipboardHasBitmap())
        return false;
    QImage image = QGuiApplication::clipboard()->image();
    // An advertised image can still come back null; leaving here keeps out as the caller had it.
    if (image.isNull())
        return false;
    out = TBitmap::FromImage(image);
    return true;
}

void SetClipboardBitmap(const TBitmap& bmp)
{
    QGuiApplication::clipboard()->setImage(bmp.ToImage());
}
