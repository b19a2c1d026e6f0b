#pragma once

#include <QIcon>
#include <QPixmap>

namespace telvanor {

// The pictures on the program's buttons and its icon, drawn here so the
// library needs no resource files.
QPixmap PrinterGlyph();
QPixmap ExitGlyph();
QPixmap InfoGlyph();
QPixmap CancelGlyph();
QIcon ProgramIcon();

} // namespace telvanor
