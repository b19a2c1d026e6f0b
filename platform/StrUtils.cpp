/*
 * Converts between 32-bit integers and text. TryStrToInt skips blanks, takes the sign and the
 * base, gathers the digits in a 64-bit value and checks the final range last; StrToInt turns its
 * empty result into an exception.
 */
#include "platform/StrUtils.h"

#include "platform/Exceptions.h"

std::optional<int> TryStrToInt(const QString& s)
{
    int i = 0;
    const int n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && s[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    long long v = 0;
    for (; i < n; ++i) {
        int d = -1;
        const QChar c = s[i];
        if (c >= '0' && c <= '9')
            d = c.unicode() - '0';
        else if (base == 16 && c.toUpper() >= 'A' && c.toUpper() <= 'F')
            d = c.toUpper().unicode() - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        v = v * base + d;
        // Stopping here after each digit keeps v from overflowing 64 bits on long input.
        if (v > 0x100000000LL)
            return std::nullopt;
    }
    if (base == 16) {
        // Hex literals may fill all 32 bits, as on the original.
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
        // "$FFFFFFFF" gives -1 and "-$10" gives -16.
        auto r = static_cast<int>(static_cast<unsigned>(v));
        return negative ? -r : r;
    }
    if (negative)
        v = -v;
    // Tested after the sign is applied, so "-2147483648" passes and "2147483648" does not.
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

int StrToInt(const QString& s)
{
    auto v = TryStrToInt(s);
    if (!v)
        throw EConvertError(QString("'%1' ist kein gültiger Integerwert").arg(s));
    return *v;
}

QString IntToStr(int v)
{
    return QString::number(v);
}
