/*
 * Checks how TBitBtn places its glyph and how a click ends the form. Placement is judged from a
 * grabbed picture by looking for the glyph's green, the click by the dialog's result code before
 * and after.
 */
#include <QDialog>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/Buttons.h"
#include "platform/Dialogs.h"

namespace {

// Columns of the button that carry the OK glyph's green.
std::pair<int, int> greenColumns(TBitBtn& b)
{
    const QImage img = b.grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            // Strong green with little red and blue leaves out grey, white and black pixels; if
            // none match, both columns stay -1.
            if (c.green() > 100 && c.red() < 60 && c.blue() < 60) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
    return {first, last};
}

TEST(BitBtn, GlyphSitsMarginPixelsFromTheLeftOrCentred)
{
    QDialog form;
    TBitBtn b(&form, bkOK);
    b.setText("&OK");
    b.setGeometry(0, 0, 86, 27);
    b.Margin = 5;
    auto [first, last] = greenColumns(b);
    EXPECT_GE(first, 5);
    // The glyph may take up to 18 columns, so with a margin of 5 its last one lies below 23.
    EXPECT_LT(last, 5 + 18);
    b.Margin = -1;
    auto [centredFirst, centredLast] = greenColumns(b);
    EXPECT_GT(centredFirst, 15);
    b.setEnabled(false);
    EXPECT_EQ(greenColumns(b).first, -1); // greyed
}

TEST(BitBtn, ModalResultEndsTheFormAfterOnClick)
{
    QDialog form;
    TBitBtn custom(&form);
    custom.ModalResult = 10;
    int resultSeenInOnClick = -1;
    // Reads the result during the handler: it is still 0, so ModalResult is applied afterwards.
    custom.OnClick = [&](TBitBtn*) { resultSeenInOnClick = form.result(); };
    form.setResult(0);
    custom.click();
    EXPECT_EQ(resultSeenInOnClick, 0);
    EXPECT_EQ(form.result(), 10);

    TBitBtn plain(&form);
    form.setResult(0);
    plain.click(); // no modal result: the form stays open
    EXPECT_EQ(form.result(), 0);

    TBitBtn ok(&form, bkOK), cancel(&form, bkCancel);
    EXPECT_EQ(ok.ModalResult, mrOk);
    EXPECT_TRUE(ok.isDefault());
    EXPECT_EQ(cancel.ModalResult, mrCancel);
}

} // namespace
