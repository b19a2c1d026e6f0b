/*
 * Pins down number parsing and arithmetic at their edges, where plain C++ conversions could give
 * other results.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "platform/Types.h"

// Leading blanks and a sign are allowed. Hexadecimal may fill all 32 bits, so $FFFFFFFF wraps to
// -1.
TEST(StrToInt, AcceptsWhatTheOriginalAccepts)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"0", 0}, {"42", 42}, {"  17", 17}, {"-5", -5}, {"+8", 8}, {"$ff", 255}, {"$FFFFFFFF", -1},
                 {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"007", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

// Blanks at the end are refused, unlike those in front, and so is a decimal number one above the
// largest int.
TEST(StrToInt, RefusesEverythingElseWithTheGermanMessage)
{
    for (const char* bad : {"", " ", "R1a", "1a", "12 ", "1.5", "-", "$", "$G", "2147483648", "--1", "1e3"})
        EXPECT_FALSE(TryStrToInt(bad).has_value()) << bad;
    try {
        StrToInt("R1a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QString("'R1a' ist kein gültiger Integerwert"));
    }
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2. Division cuts towards zero, and
// ToInt16 keeps the low 16 bits: 65535 becomes -1.
TEST(Numbers, RoundingTruncationAndInt16)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_EQ(Div(-3, 4), 0);
    EXPECT_EQ(Div(-5, 4), -1);
    EXPECT_EQ(Trunc(-1.9), -1);
    EXPECT_EQ(ToInt16(32768), -32768);
    EXPECT_EQ(ToInt16(-32769), 32767);
    EXPECT_EQ(ToInt16(65535), -1);
}
