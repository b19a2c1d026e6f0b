#pragma once

class TBitmap;

// The system clipboard's bitmap, the standard bitmap format of the original.
bool ClipboardHasBitmap();
// The clipboard's bitmap in colour, an image with alpha laid on white;
// false (out unchanged) when the clipboard holds none.
bool GetClipboardBitmap(TBitmap& out);
// Replaces the clipboard's content with the bitmap.
void SetClipboardBitmap(const TBitmap& bmp);
