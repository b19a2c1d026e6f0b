#include <QWidget>
#include <gtest/gtest.h>

#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Records.h"
#include "elements/Text.h"
#include "platform/Bitmap.h"
#include "support/TextExtent.h"

namespace {

// The elements read their records on a panel, as on the schematic.
struct Panel {
    QWidget panel;
    Panel() { panel.resize(600, 600); }
    template <class T>
    T* make()
    {
        auto* e = new T(&panel);
        // The element gets the panel both as constructor argument and as parent.
        e->SetParent(&panel);
        return e;
    }
    TBauteil* part()
    {
        auto* b = make<TBauteil>();
        // make() gives a parent to the part alone; its two labels are elements of their own and
        // need theirs set here.
        b->DesignatorLabel->SetParent(&panel);
        b->ValueLabel->SetParent(&panel);
        return b;
    }
};

TEST(TextRecords, StyleFontAndMeasuredSize)
{
    Panel p;
    TText* t = p.make<TText>();
    t->Font.Style = fsBold | fsUnderline;
    t->SetText("R12");
    TTextRecordV3 r;
    t->SaveToRecordV3(r);
    // Bold is 1 and underline 4 in the record, hence 5, which Encode() puts in byte 109.
    EXPECT_EQ(r.FontStyle, 5);
    EXPECT_EQ(r.FontName, "ARIAL");
    EXPECT_EQ(r.FontSize, 7);
    EXPECT_EQ(r.Encode()[109], char(5));

    // An empty font name keeps the new text's ARIAL; the stored size is
    // replaced by the measured one.
    TTextRecordV2 in;
    in.Text = "Hallo";
    in.ShownText = "Hallo";
    in.FontSize = 12;
    in.FontStyle = TTextRecordV2::fsItalic;
    in.Left = 40;
    in.Top = 50;
    // Impossible measurements on purpose: if the load took them over, the size checks below would
    // fail.
    in.Width = 999;
    in.Height = 999;
    in.Group = 3;
    TText* u = p.make<TText>();
    u->LoadFromRecordV2(in);
    EXPECT_EQ(u->Font.Name, "ARIAL");
    EXPECT_EQ(u->Font.Size(), 12);
    EXPECT_EQ(u->Font.Style, fsItalic);
    EXPECT_EQ(u->Left(), 40);
    EXPECT_EQ(u->Top(), 50);
    EXPECT_LT(u->Width(), 999);
    EXPECT_EQ(u->BoundsRect().size(), ScreenTextExtent("ARIAL", 12, "Hallo", false, true));
    EXPECT_EQ(u->Group, 3);
}

TEST(TextRecords, AutoNumberedTextIsSizedForItsTemplate)
{
    Panel p;
    TTextRecordV2 in;
    // Text is the template and ShownText the numbered result. The box must be measured from "R#",
    // although "R1234" is what the text shows.
    in.Text = "R#";
    in.ShownText = "R1234";
    in.FontName = "ARIAL";
    in.FontSize = 7;
    TText* t = p.make<TText>();
    t->LoadFromRecordV2(in);
    EXPECT_EQ(t->ShownText, "R1234");
    EXPECT_EQ(t->BoundsRect().size(), ScreenTextExtent("ARIAL", 7, "R#"));
    // Guards the check above: it would prove little if both strings happened to be equally wide.
    EXPECT_NE(t->Width(), ScreenTextExtent("ARIAL", 7, "R1234").width());
}

TEST(LineRecords, OriginFollowsTheWidthAndStylesClamp)
{
    Panel p;
    TLineRecordV3 r;
    r.Origin = {7, 9};
    r.StartPoint = {100, 40};
    r.EndPoint = {100, 10};
    // This record never passes through Decode, so style 7 reaches the element as it is and the
    // load itself has to turn it into 0.
    r.LineStyle = 7;
    r.LineWidth = 3;
    r.Group = 2;
    TLine* l = p.make<TLine>();
    l->LoadFromRecordV3(r);
    EXPECT_EQ(l->Origin, (TSmallPoint{2, 2}));
    // The ends come in as (100, 40) and (100, 10); loading swaps them so that this vertical line
    // starts at its upper end. Saving then writes the swapped order.
    EXPECT_EQ(l->StartPoint, (TSmallPoint{100, 10}));
    EXPECT_EQ(l->LineStyle, 0);
    EXPECT_EQ(l->Group, 2);
    TLineRecordV3 back;
    l->SaveToRecordV3(back);
    EXPECT_EQ(back.StartPoint, (TPoint16{100, 10}));
    EXPECT_EQ(back.LineWidth, 3);

    // A 2.0 line is solid and one pixel wide.
    TLine* v2 = p.make<TLine>();
    // The 2.0 record has no style or width, so the 7 and 3 in r must not show up in the line.
    v2->LoadFromRecordV2(r);
    EXPECT_EQ(v2->LineStyle, 0);
    EXPECT_EQ(v2->LineWidth, 1);
}

TEST(DotRecords, PositionAndGroup)
{
    Panel p;
    TPunkt* d = p.make<TPunkt>();
    // The extremes of a 16-bit coordinate. The box reaches past 32767 at the bottom, and its size
    // is 9 x 9 although the record stores none.
    d->LoadFromRecordV3(TPunktRecordV3{{-32768, 32767, 5}});
    EXPECT_EQ(d->BoundsRect(), QRect(-32768, 32767, 9, 9));
    EXPECT_EQ(d->Group, 5);
    d->SetBounds(12, 16, 9, 9);
    TPunktRecordV2 r;
    d->SaveToRecordV2(r);
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.y, 16);
}

TEST(PartRecords, LabelOffsetsComeFromWhereTheLabelsAre)
{
    Panel p;
    TBauteil* b = p.part();
    b->Symbol = b->MakeSymbolHandle(TBitmap(20, 12, true));
    b->SetBounds(100, 100, 20, 12);
    b->DesignatorLabel->SetText("R1");
    b->DesignatorLabel->SetBounds(130, 90, 10, 10); // dragged away
    // Deliberately stale: the label stands at (130, 90) and the part at (100, 100), so saving must
    // compute (30, -10) and ignore this value.
    b->DesignatorOffset = {-12, -20};
    TBauteilRecordV3 r;
    b->SaveToRecordV3(r);
    EXPECT_EQ(r.DesignatorOffset, (TPoint16{30, -10}));
    EXPECT_EQ(r.SymbolWidth, 20);

    TBauteil* c = p.part();
    // The record carries the symbol's size but not its pixels, which is why the bits are handed
    // over separately.
    c->LoadFromRecordV3(r, b->SymbolBits());
    EXPECT_EQ(c->DesignatorOffset, (TSmallPoint{30, -10}));
    // The label is placed from the offset: 100 + 30 = 130.
    EXPECT_EQ(c->DesignatorLabel->Left(), 130);
    EXPECT_TRUE(c->DesignatorLabel->IsPartLabel);
    EXPECT_TRUE(c->ValueLabel->IsPartLabel);
    EXPECT_EQ(c->SymbolBits(), b->SymbolBits());
}

TBauteilRecordV2 partV2(int ox, int oy, int x, int y)
{
    TBauteilRecordV2 r;
    r.Origin = {int16_t(ox), int16_t(oy)};
    r.Symbol.Width = 9;
    r.Symbol.Height = 5;
    // Two opposite corners of the 9 x 5 symbol are black, so a shift, a mirrored image or a
    // clipped edge shows up in the pixel checks.
    r.Symbol.SetBlack(8, 0, true);
    r.Symbol.SetBlack(0, 4, true);
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.Width = 9;
    r.Height = 5;
    r.DesignatorLabel.Text = "C#";
    r.DesignatorLabel.ShownText = "C3";
    return r;
}

TEST(PartRecords, Version2SymbolBlockAndOriginNormalisation)
{
    Panel p;
    TBauteil* plain = p.part();
    plain->LoadFromRecordV2(partV2(0, 0, 50, 60));
    EXPECT_EQ(plain->BoundsRect(), QRect(50, 60, 9, 5));
    ASSERT_TRUE(plain->Symbol);
    EXPECT_EQ(plain->Symbol->Pixel(8, 0), clBlack);
    EXPECT_EQ(plain->Symbol->Pixel(0, 4), clBlack);
    EXPECT_EQ(plain->Symbol->Pixel(1, 1), clWhite);

    // Origin (4, 4): the symbol grows by 3 right and down, the part moves
    // from (x + 4, y + 4) to (x, y), so the image keeps its place.
    TBauteil* shifted = p.part();
    shifted->LoadFromRecordV2(partV2(4, 4, 50, 60));
    EXPECT_EQ(shifted->Origin, (TSmallPoint{0, 0}));
    EXPECT_EQ(shifted->BoundsRect(), QRect(50, 60, 12, 8));
    EXPECT_EQ(shifted->Symbol->Pixel(8, 0), clBlack);
    EXPECT_TRUE(shifted->DesignatorLabel->IsPartLabel);

    // Other origins move the drawing by (4, 4) minus the origin, on a canvas
    // large enough to hold it whole; the part moves so that the drawing's
    // first pixel lands on (x, y) of the surface. An origin beyond 4 (one
    // beyond the block is taken at its edge) leaves the drawing at the
    // canvas's corner.
    struct Case {
        int ox, oy;
        QRect bounds;
        QPoint drawn; // where pixel (0, 0) of the stored symbol is now
    } cases[] = {
        {1, 2, {47, 58, 12, 8}, {3, 2}},
        {0, 3, {46, 59, 13, 8}, {4, 1}},
        {3, 0, {49, 56, 12, 9}, {1, 4}},
        {6, 5, {50, 60, 12, 8}, {0, 0}},
        {2, 7, {48, 60, 12, 8}, {2, 0}},
        {109, 114, {50, 60, 12, 8}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ox << "," << c.oy);
        TBauteil* b = p.part();
        b->LoadFromRecordV2(partV2(c.ox, c.oy, 50, 60));
        EXPECT_EQ(b->Origin, (TSmallPoint{0, 0}));
        EXPECT_EQ(b->BoundsRect(), c.bounds);
        EXPECT_EQ(b->Left() + c.drawn.x(), 50);
        EXPECT_EQ(b->Top() + c.drawn.y(), 60);
        ASSERT_EQ(QSize(b->Symbol->Width(), b->Symbol->Height()), c.bounds.size());
        for (int y = 0; y < b->Symbol->Height(); ++y)
            for (int x = 0; x < b->Symbol->Width(); ++x) {
                const QPoint stored = QPoint(x, y) - c.drawn;
                const bool black = stored == QPoint(8, 0) || stored == QPoint(0, 4);
                EXPECT_EQ(b->Symbol->Pixel(x, y), black ? clBlack : clWhite) << x << "," << y;
            }
    }
}

} // namespace
