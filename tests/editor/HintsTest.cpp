#include <QLabel>
#include <QTest>

#include "editor/SBEx.h"
#include "platform/Buttons.h"
#include "symboleditor/B_edit.h"
#include "tests/editor/EditorFixture.h"

namespace {

using editortest::MainWindow;

bool shows(const QImage& img, QRgb colour)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == colour)
                return true;
    return false;
}

// The status line after each move, as the user reads it.
class Hints : public MainWindow {
protected:
    QString status() const { return form->Statusline->text(); }
};

TEST_F(Hints, OverTheSurfaceEveryMoveShowsTheCountsOfNow)
{
    TBauteil* p = addPart({200, 200});
    mouse::move(form->DrumoPaintBox, {100, 100});
    EXPECT_EQ(status(), "1 Bauteile / 0 markiert");
    mouse::click(p, {4, 4});
    ASSERT_TRUE(p->GetMarked());
    // One move on the bare surface, without leaving it first.
    mouse::move(form->DrumoPaintBox, {120, 100});
    EXPECT_EQ(status(), "1 Bauteile / 1 markiert");
    addPart({300, 200});
    mouse::move(form->DrumoPaintBox, {124, 100});
    EXPECT_EQ(status(), "2 Bauteile / 1 markiert");
}

TEST_F(Hints, ALibraryPartShowsItsOwnHintAtTheFirstHover)
{
    TBauteil* lib = form->NewLibraryPart();
    lib->Symbol = lib->MakeSymbolHandle(blockSymbol(20, 20));
    lib->SetBounds(10, 10, 20, 20);
    lib->DesignatorLabel->SetText("R#");
    lib->ValueLabel->SetText("10k");
    lib->Description = "Widerstand";
    mouse::move(form->BTScrollBox->Client(), {80, 80});
    EXPECT_EQ(status(), "Bauteilbibliothek, Bauteile in das Schaltungsfenster ziehen");
    mouse::move(lib, {5, 5});
    EXPECT_EQ(status(), "R#, 10k, Widerstand");
}

TEST_F(Hints, TheSymbolEditorsStatusPanelShowsItsOwnTexts)
{
    // As a part opens it: a child of the main window, here not modal.
    TBEdit ed(form.get());
    ed.Bitmap = std::make_unique<TBitmap>(261, 261, true);
    ed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
    mouse::move(ed.B_OK, {10, 10});
    EXPECT_EQ(ed.Panel1->text(), "Schließt den Editor und übernimmt alle Änderungen");
    // Where the editor has no hint, the main window's never shows.
    mouse::move(&ed, {585, 200});
    EXPECT_EQ(ed.Panel1->text(), "");
    mouse::move(ed.VorschauBox, {10, 10});
    EXPECT_EQ(ed.Panel1->text(), "Vorschau im Original-Maßstab");
    // Over the drawing the editor shows the point.
    mouse::move(ed.PaintBox, {52, 52});
    EXPECT_EQ(ed.Panel1->text(), QString("X=%1\tY=%1").arg(ed.HPos() + 10));
}

TEST_F(Hints, SwitchingTheSensitiveMouseOffPutsOutTheLitElement)
{
    TText* t = addText("Licht", {100, 100});
    mouse::move(t, {3, 3});
    ASSERT_TRUE(t->GetHighlighted());
    ASSERT_TRUE(shows(mouse::grab(t), 0xC0C0C0));
    form->SensitiveMaus->trigger();
    EXPECT_FALSE(t->GetHighlighted());
    QApplication::processEvents();
    EXPECT_FALSE(shows(mouse::grab(t), 0xC0C0C0));
    EXPECT_TRUE(shows(mouse::grab(t), 0x000000));
    // Moving over it again lights nothing now.
    mouse::move(t, {4, 3});
    EXPECT_FALSE(t->GetHighlighted());
    form->SensitiveMaus->trigger();
    mouse::move(t, {3, 3});
    EXPECT_TRUE(t->GetHighlighted());
}

} // namespace
