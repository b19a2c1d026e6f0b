#pragma once

#include <QString>
#include <optional>

// The original's string-to-integer conversion: leading blanks, an optional
// sign, decimal digits or "$" and hex digits, nothing after them, 32-bit range.
std::optional<int> TryStrToInt(const QString& s);
// The same, raising EConvertError "'S' ist kein gültiger Integerwert".
int StrToInt(const QString& s);
QString IntToStr(int v);
