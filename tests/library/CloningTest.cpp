/*
 * Checks that CloneBauteil makes an independent, complete copy of a part. Source parts are built
 * with a distinct value in each tested field, cloned through the form, and compared bit for bit
 * and field by field; then the clone is changed to show that the source stays as it was. The
 * symbol's bits travel through the form's BitsBuffer, whose size limits what can be cloned. The
 * fixture owns sources and clones alike and deletes them before the form goes down.
 */
#include <QRandomGenerator>

#include "library/LibraryFiles.h"
#include "platform/Exceptions.h"
#include "tests/library/LibraryFixture.h"

namespace {

using libtest::Library;

class Cloning : public Library {
protected:
    void SetUp() override
    {
        Library::SetUp();
        start();
    }

    // A schematic-like part with every datum set and the given symbol.
    TBauteil* sourcePart(const TBitmap& symbol, bool library)
    {
        TBauteil* P = library ? form->NewLibraryPart() : new TBauteil(form.get());
        P->Symbol = P->MakeSymbolHandle(symbol);
        P->SetBounds(40, 48, P->SymbolWidth, P->SymbolHeight);
        P->DesignatorLabel->SetText("R#");
        P->DesignatorLabel->SetShownText("R12");
        P->ValueLabel->SetText("4k7");
        P->DesignatorOffset = {-12, -20};
        P->ValueOffset = {-12, -12};
        // Comes after the offsets are set, so that the labels are placed by them; the clone's
        // labels are later expected at the same distances, such as -12.
        P->MoveTo({40, 48});
        P->Description = "Kohleschicht";
        P->Group = 7;
        P->Origin = {0, 4};
        owned.push_back(P);
        return P;
    }
    static bool samePixels(const TBitmap& a, const TBitmap& b)
    {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        return a.GetBitmapBits() == b.GetBitmapBits();
    }
    static TBitmap noise(int w, int h)
    {
        TBitmap b(w, h, true);
        // The seed depends on the size alone, so a given size yields the same noise on each run.
        QRandomGenerator rng(w * 31 + h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rng.bounded(2))
                    b.SetPixel(x, y, clBlack);
        return b;
    }
    void TearDown() override
    {
        // The form must still exist here, so the parts go before the base TearDown. A part already
        // deleted elsewhere has turned its QPointer null, and deleting null does nothing.
        for (TBauteil* p : owned)
            delete p;
        owned.clear();
        Library::TearDown();
    }
    std::vector<QPointer<TBauteil>> owned;

    TBauteil* clone(TBauteil* P)
    {
        TBauteil* C = form->CloneBauteil(P);
        owned.push_back(C);
        return C;
    }
};

TEST_F(Cloning, SymbolsGoBitForBitThroughTheBuffer)
{
    struct Case {
        TBitmap symbol;
        // Bitmap rows are padded to whole 16-bit words. 261 pixels need 33 bytes, padded to 34,
        // and 34 * 261 = 8874; 17 pixels need 3, padded to 4, and 4 * 3 = 12.
        int bytes;
    } cases[] = {{NewLibPartSymbol(), 246}, {noise(261, 261), 8874}, {noise(17, 3), 12}};
    for (const Case& c : cases) {
        TBauteil* P = sourcePart(c.symbol, true);
        TBauteil* C = clone(P);
        EXPECT_EQ(C->Symbol->GetBitmapBits().size(), c.bytes);
        EXPECT_TRUE(samePixels(*C->Symbol, *P->Symbol)) << c.symbol.Width();
        // The buffer still holds the bits after the call, which shows that the copy really went
        // through it.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(form->BitsBuffer), c.bytes), P->Symbol->GetBitmapBits());
        EXPECT_EQ(C->Width(), P->Width());
        EXPECT_EQ(C->Height(), P->Height());
    }
}

TEST_F(Cloning, TheCloneCarriesEveryDatumAndTheLibraryFlagOnlyFromALibraryPart)
{
    TBauteil* lib = sourcePart(NewLibPartSymbol(), true);
    TBauteil* plan = sourcePart(NewLibPartSymbol(), false);
    TBauteil* C = clone(lib);
    EXPECT_TRUE(C->IsLibraryItem);
    EXPECT_FALSE(clone(plan)->IsLibraryItem);
    EXPECT_EQ(C->Group, 7);
    EXPECT_EQ(C->Origin, (TSmallPoint{0, 4}));
    EXPECT_EQ(QPoint(C->Left(), C->Top()), QPoint(lib->Left(), lib->Top()));
    EXPECT_EQ(C->DesignatorLabel->Text, "R#");
    EXPECT_EQ(C->DesignatorLabel->ShownText, "R12");
    EXPECT_EQ(C->ValueLabel->Text, "4k7");
    EXPECT_EQ(C->Description, "Kohleschicht");
    EXPECT_EQ(C->DesignatorLabel->Left() - C->Left(), -12);
    EXPECT_EQ(C->ValueLabel->Top() - C->Top(), -12);
    // In no list, on the drawing panel, wired as the factory wires parts.
    EXPECT_EQ(C->Parent(), form->ZeichenEbene);
    EXPECT_EQ(C->PopupMenu, form->BauteilPopup);
    EXPECT_EQ(C->DesignatorLabel->PopupMenu, form->TextPopup);
    EXPECT_EQ(form->BauteilList.IndexOf(C), -1);
    EXPECT_EQ(form->TextList.IndexOf(C->DesignatorLabel), -1);
}

TEST_F(Cloning, ChangingTheCloneLeavesTheSourceAlone)
{
    TBauteil* P = sourcePart(NewLibPartSymbol(), true);
    const QByteArray bits = P->Symbol->GetBitmapBits();
    TBauteil* C = clone(P);
    // Separate objects are the precondition for the rest: with a shared symbol or label, the
    // changes below would reach the source.
    EXPECT_NE(C->Symbol.get(), P->Symbol.get());
    EXPECT_NE(C->DesignatorLabel.data(), P->DesignatorLabel.data());
    C->RotateSymbol();
    C->MirrorLeftRight();
    C->DesignatorLabel->SetText("C#");
    C->ValueLabel->SetText("1n");
    C->Description = "anders";
    C->MoveTo({200, 200});
    EXPECT_EQ(P->Symbol->GetBitmapBits(), bits);
    EXPECT_EQ(P->DesignatorLabel->Text, "R#");
    EXPECT_EQ(P->ValueLabel->Text, "4k7");
    EXPECT_EQ(P->Description, "Kohleschicht");
    EXPECT_EQ(QPoint(P->Left(), P->Top()), QPoint(40, 48));
}

TEST_F(Cloning, ASymbolBeyondTheBufferIsRefusedWithoutWritingPastIt)
{
    TBauteil* P = sourcePart(NewLibPartSymbol(), true);
    // Only a library bitmap file could bring such a symbol; put it in directly.
    P->Symbol = P->MakeSymbolHandle(TBitmap(300, 300, true));
    // A row of 300 pixels takes 38 bytes, so the symbol needs 11400, well above the 8874 of the
    // largest one cloned above.
    EXPECT_THROW(form->CloneBauteil(P), EInOutError);
}

} // namespace
