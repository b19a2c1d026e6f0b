/*
 * Compares the ten embedded line pattern bitmaps, five styles each in a horizontal and a vertical
 * form, with a table of run lengths. Each table row is expanded to 32 pixels; the resource is then
 * read as raw bytes for its header and decoded for its size and colours.
 */
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initResources()
{
    Q_INIT_RESOURCE(drumo);
}

namespace {

// Runs from the first pixel, black first: the five line styles.
const std::vector<std::vector<int>> kRuns = {
    {32},
    {23, 9},
    {4, 4, 4, 4, 4, 4, 4, 4},
    {23, 3, 3, 3},
    {17, 3, 3, 3, 3, 3},
};

std::vector<bool> expectedBlack(int style)
{
    std::vector<bool> r;
    // Even-numbered runs are black: {23, 9} gives 23 black pixels, then 9 white.
    for (size_t i = 0; i < kRuns[style].size(); ++i)
        r.insert(r.end(), kRuns[style][i], i % 2 == 0);
    return r;
}

TEST(LinePatterns, ResourcesHoldTheRunTable)
{
    initResources();
    for (int style = 0; style < 5; ++style) {
        const auto black = expectedBlack(style);
        ASSERT_EQ(black.size(), 32u);
        for (bool horz : {true, false}) {
            const QString name = QString(":/patterns/%1_%2.bmp").arg(horz ? "W" : "H").arg(style);
            SCOPED_TRACE(name.toStdString());
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // 1-bit, bottom-up, two-entry colour table.
            EXPECT_EQ(bytes.left(2), "BM");
            EXPECT_EQ(bytes[28], 1);
            QImage img;
            ASSERT_TRUE(img.loadFromData(bytes, "BMP"));
            ASSERT_EQ(img.size(), horz ? QSize(32, 1) : QSize(1, 32));
            for (int i = 0; i < 32; ++i) {
                const QRgb c = horz ? img.pixel(i, 0) : img.pixel(0, i);
                EXPECT_EQ(c & 0xFFFFFF, black[i] ? 0x000000u : 0xFFFFFFu) << "pixel " << i;
            }
        }
    }
}

}
