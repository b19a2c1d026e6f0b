#pragma once

#include <QPixmap>
#include <QString>

// The tool-bar pictures, drawn by the program (16 x 16, transparent ground).
QPixmap ToolGlyph(const QString& buttonName);
// The greyed picture of a disabled button.
QPixmap ToolGlyphDisabled(const QString& buttonName);
