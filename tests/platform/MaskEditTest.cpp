/*
 * Checks a masked date field, filled by program and by keyboard. The display shows blanks as
 * underscores, while Text() gives spaces and keeps all eight positions.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "platform/MaskEdit.h"

TEST(MaskEdit, DateMaskKeepsEveryPositionWithBlanksAsSpaces)
{
    TMaskEdit e;
    e.SetEditMask("!90/90/00;1;_");
    EXPECT_EQ(e.displayText(), "__.__.__");
    struct Case {
        QString in, text;
    } cases[] = {
        {"", "  .  .  "},        {"  .  .  ", "  .  .  "}, {"12.05.24", "12.05.24"}, {" 1.05.24", " 1.05.24"},
        {"1 .0 .2 ", "1 .0 .2 "}, {"ab.cd.ef", "  .  .  "}, {"12.05.2024", "12.05.20"},
    };
    for (const auto& c : cases) {
        e.SetText(c.in);
        EXPECT_EQ(e.Text(), c.text) << c.in.toStdString();
    }
}

TEST(MaskEdit, TypingFillsTheDigitPositionsOnly)
{
    TMaskEdit e;
    e.SetEditMask("!90/90/00;1;_");
    e.show();
    e.setFocus();
    e.SetText("");
    e.setCursorPosition(0);
    // The x is refused, the separators are skipped, and the last two digits find no free position.
    QTest::keyClicks(&e, "3x1129912");
    EXPECT_EQ(e.Text(), "31.12.99");
    EXPECT_EQ(e.Text().size(), 8);
}
