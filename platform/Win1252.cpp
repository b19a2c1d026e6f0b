/*
 * Converts text between UTF-16 and Windows-1252 through one table for the bytes 80 to 9F, read by
 * index one way and searched the other. The string functions go through Win1252ToChar and
 * CharToWin1252 character by character, and a character without a byte turns into '?'.
 */
#include "platform/Win1252.h"

#include <array>

namespace {

// 80..9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}

QChar Win1252ToChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

char CharToWin1252(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    for (size_t i = 0; i < kHigh.size(); ++i) {
        // U+20AC stands at index 0 and so becomes byte 80.
        if (kHigh[i] == ch)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsWin1252Text(QStringView text)
{
    // '?' is also the mark for a failed lookup, so a real question mark is let through before it.
    for (const QChar c : text)
        if (c.isSurrogate() || (c != QLatin1Char('?') && CharToWin1252(c.unicode()) == '?'))
            return false;
    return true;
}

QString FromWin1252(QByteArrayView bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Win1252ToChar(static_cast<unsigned char>(bytes[i]));
    return s;
}

QByteArray ToWin1252(QStringView text)
{
    QByteArray out(text.size(), '\0');
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out[n++] = '?';
        } else if (c.isSurrogate()) {
            out[n++] = '?';
        } else {
            out[n++] = CharToWin1252(c.unicode());
        }
    }
    // A surrogate pair takes two units but gives one byte, so the buffer may be longer than the
    // result.
    out.truncate(n);
    return out;
}
