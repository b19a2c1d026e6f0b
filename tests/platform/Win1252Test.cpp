#include "platform/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, MapsCharactersBothWays)
{
    struct Case {
        char16_t ch;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'A', 0x41}, {u'\0', 0x00}, {u'€', 0x80}, {u'‚', 0x82}, {u'Š', 0x8A}, {u'’', 0x92},
        {u'™', 0x99}, {u'Ÿ', 0x9F}, {u'\u00A0', 0xA0}, {u'Ä', 0xC4}, {u'ß', 0xDF}, {u'ü', 0xFC},
        {u'ÿ', 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(Win1252ToChar(c.byte), QChar(c.ch));
        EXPECT_EQ(static_cast<unsigned char>(CharToWin1252(c.ch)), c.byte);
    }
}

TEST(Win1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromWin1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToWin1252(text), all);
    // The code page's open places read as the C1 control of that value.
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(text[0x9D], QChar(0x9D));
}

TEST(Win1252, UnmappableCharactersBecomeQuestionMarks)
{
    // C1 controls that the code page fills with other characters, letters
    // of other scripts, a surrogate pair (one character, one byte), and a
    // lone surrogate.
    const QString text = QString::fromUtf16(u"a\u0080b\u2126c\u0100d") + QString::fromUtf8("\xF0\x9F\x94\x8C")
        + QChar(0xD800) + QStringLiteral("e");
    EXPECT_EQ(ToWin1252(text), QByteArray("a?b?c?d??e"));
}
