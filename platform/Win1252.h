#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Files store text in the Windows-1252 code page, one byte per character.
// Qt 6 has no codec for it, so the table lives here.

// Every byte maps to one character; the five bytes the code page leaves
// open (81, 8D, 8F, 90, 9D) become the C1 controls of the same value, as
// Windows maps them, so no byte is lost on a round trip.
QString FromWin1252(QByteArrayView bytes);

// One byte per character (a surrogate pair is one character); a character
// the code page does not hold becomes '?'.
QByteArray ToWin1252(QStringView text);

// Every character of the text has a byte of its own in the code page, so
// ToWin1252 keeps it.
bool IsWin1252Text(QStringView text);

QChar Win1252ToChar(unsigned char byte);
// '?' for a character outside the code page.
char CharToWin1252(char32_t ch);
