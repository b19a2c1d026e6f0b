#include <QComboBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

#include "editor/SBEx.h"
#include "editor/UTitel.h"
#include "elements/ElementMessages.h"
#include "library/Grp_Dlg.h"
#include "library/LibraryFiles.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "support/XServer.h"
#include "tests/library/LibraryFixture.h"

namespace {

using libtest::Library;
using libtest::lines;
using libtest::readFile;
using libtest::writeFile;

class Storage : public Library {};

TEST_F(Storage, StartUpReadsEveryGroupAndShowsOnlyTheFirst)
{
    // The index holds the number of groups, then a name and a part count for each: here two
    // groups, with 3 parts and 1 part.
    writeIndex({"2", "Widerstände", "3", "Dioden", "1"});
    writeGroup(0, {12, 16, 20});
    writeGroup(1, {24});
    start();
    ASSERT_EQ(form->LibGroups.size(), 2);
    EXPECT_EQ(form->GruppenBox->count(), 2);
    EXPECT_EQ(form->GruppenBox->itemText(0), "Widerstände");
    EXPECT_EQ(form->GruppenBox->currentIndex(), 0);
    EXPECT_EQ(form->CurGroup, 0);
    EXPECT_TRUE(boxes().isEmpty());
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(part(0, k)->Showing());
        EXPECT_TRUE(part(0, k)->IsLibraryItem);
        // 12 + 4 * k gives 12, 16 and 20, the widths passed to writeGroup, so a part read from a
        // neighbour's file would be noticed.
        EXPECT_EQ(part(0, k)->Width(), 12 + 4 * k);
        EXPECT_EQ(designator(0, k), QString("P0.%1").arg(k));
        EXPECT_FALSE(part(0, k)->DesignatorLabel->Showing());
        EXPECT_EQ(part(0, k)->Parent(), form->BTScrollBox);
    }
    // The other groups are loaded and laid out too, but hidden.
    EXPECT_FALSE(part(1, 0)->Visible());
    EXPECT_EQ(QPoint(part(1, 0)->Left(), part(1, 0)->Top()), QPoint(8, 8));
    EXPECT_EQ(part(1, 0)->Description, "Teil");
    EXPECT_EQ(part(1, 0)->DesignatorOffset, (TSmallPoint{-8, -16}));
    // Measured relative to the part, because the label has its own position: with the part at Left
    // 8, the label must be at Left 0.
    EXPECT_EQ(part(1, 0)->ValueLabel->Left() - part(1, 0)->Left(), -8);
}

// What the screen shows of the title window while the library loads: its
// texts, and the name of the group being read. It is checked each time the
// next group's name is about to be drawn, when the previous one must be on
// the screen already.
TEST_F(Storage, TitleWindowShowsItsTextsAndEachGroupWhileTheLibraryLoads)
{
    const QStringList names{"Widerstände", "Dioden", "Integrierte Schaltkreise"};
    writeIndex({"3", names[0], "2", names[1], "1", names[2], "1"});
    writeGroup(0, {12, 16});
    writeGroup(1, {24});
    writeGroup(2, {20});
    // An application-wide filter sees a paint event before the label does. When the label's text
    // is already names[next], the screen should therefore still show names[next - 1]. The last
    // name has no successor and goes unchecked.
    struct ScreenProbe : QObject {
        QStringList names;
        QStringList seen;
        int checked = 0;
        // The top byte of a QRgb is alpha and takes no part in the comparison.
        static bool is(QRgb p, QRgb c) { return (p & 0xFFFFFF) == (c & 0xFFFFFF); }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // Events also arrive while there is no title window, so Titel is tested before it is
            // used. The filter returns false on every path, which lets the label paint as usual.
            if (e->type() != QEvent::Paint || !Titel || o != Titel->L_Gruppe)
                return false;
            // indexOf gives -1 for a text that is no group name and 0 for the first group, which
            // has no predecessor; both leave below. The seen list keeps repeated paints of one
            // name from being checked twice.
            const int next = names.indexOf(Titel->L_Gruppe->text());
            if (next < 1 || seen.contains(names[next - 1]))
                return false;
            const QString shown = names[next - 1];
            seen << shown;
            const QImage screen = Titel->screen()->grabWindow(Titel->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(screen.size(), Titel->size());
            // The group's name in yellow, centred in its label.
            const QRect label(Titel->L_Gruppe->mapTo(Titel, QPoint(0, 0)), Titel->L_Gruppe->size());
            // Uniting one-pixel rectangles grows each of these to the bounding box of its colour.
            // They start null, so a colour that does not occur ends with width 0 and fails the
            // width checks.
            QRect yellow, white, red;
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x) {
                    const QRgb p = screen.pixel(x, y);
                    if (is(p, qRgb(255, 255, 0)))
                        yellow |= QRect(x, y, 1, 1);
                    if (is(p, qRgb(255, 255, 255)))
                        white |= QRect(x, y, 1, 1);
                    if (is(p, qRgb(255, 0, 0)))
                        red |= QRect(x, y, 1, 1);
                }
            // "Bauteilbibliothek wird geladen..." in white, the product name in red.
            EXPECT_GT(white.width(), 150);
            EXPECT_GT(red.width(), 50);
            // Offscreen the screen is the very image being painted, where the
            // label is already cleared for the next name.
            if (testenv::onRealX()) {
                // The advance width is only near the width of the inked pixels, since glyphs need
                // not fill their advance; hence the tolerance of 4 pixels.
                const int width = QFontMetrics(Titel->L_Gruppe->font()).horizontalAdvance(shown);
                EXPECT_TRUE(label.contains(yellow)) << shown.toStdString();
                EXPECT_NEAR(yellow.width(), width, 4) << shown.toStdString();
                EXPECT_NEAR(yellow.center().x(), label.center().x(), 3) << shown.toStdString();
            }
            ++checked;
            return false;
        }
    } probe;
    probe.names = names;
    // Installed on the application and not on the label, because the label may not exist until
    // start() is under way.
    qApp->installEventFilter(&probe);
    start();
    qApp->removeEventFilter(&probe);
    // Three groups give two changes of name. Without this count the test would pass even if the
    // filter had never matched a paint event.
    EXPECT_EQ(probe.checked, 2);
    EXPECT_EQ(form->LibGroups.size(), 3);
}

TEST_F(Storage, WithoutAnIndexTheLibraryIsEmptyAndNothingFails)
{
    start();
    EXPECT_TRUE(form->LibGroups.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(form->ShownGroup(), nullptr);
    // ShownGroup() is null and even group index 0 is out of range, so each of these commands has
    // to return without a group to work on, and none may create an index.
    TMessage m;
    form->UMDeselectLib(m);
    form->UMSaveLibPart(m);
    form->DeleteMarkedLibParts();
    form->ArrangeGroup(0);
    form->NeuesBauteil1Click();
    form->DelGruppeClick();
    form->LibrararyPlanPopupPopup();
    EXPECT_FALSE(QFile::exists(dir + "LIB.DAT"));
}

TEST_F(Storage, APartWithoutDataFileGetsTheDefaultsAndWritesThemBack)
{
    writeIndex({"1", "G", "1"});
    // With false as the last argument the group gets its bitmaps but no DAT files.
    writeGroup(0, {16}, false);
    start();
    TBauteil* P = part(0, 0);
    EXPECT_EQ(P->DesignatorLabel->Text, "");
    EXPECT_EQ(P->ValueLabel->Text, "");
    EXPECT_EQ(P->Description, "");
    EXPECT_EQ(P->DesignatorOffset, (TSmallPoint{-12, -20}));
    EXPECT_EQ(P->ValueOffset, (TSmallPoint{-12, -12}));
    EXPECT_TRUE(boxes().isEmpty());
    // The mark selects the part to be written. LibPartInEdit, which would narrow the save to a
    // single part, is not set here.
    P->SetMarked(true);
    TMessage m;
    form->UMSaveLibPart(m);
    // A DAT file has seven lines: x and y of the designator offset, x and y of the value offset,
    // then the designator, value and description texts. The defaults are thus written out in full,
    // empty texts included.
    EXPECT_EQ(readFile(file(0, 1, "DAT")), lines({"-12", "-20", "-12", "-12", "", "", ""}));
}

TEST_F(Storage, ADescriptionOf40CharactersComesBackWith30)
{
    writeIndex({"1", "G", "1"});
    writeGroup(0, {16}, false);
    writeFile(file(0, 1, "DAT"), lines({"-12", "-20", "-12", "-12", "R#", "1k", QString(40, 'd')}));
    start();
    // The cut happens on loading, so the part holds 30 characters and the next save shortens the
    // file as well.
    EXPECT_EQ(part(0, 0)->Description, QString(30, 'd'));
    part(0, 0)->SetMarked(true);
    TMessage m;
    form->UMSaveLibPart(m);
    EXPECT_EQ(readFile(file(0, 1, "DAT")), lines({"-12", "-20", "-12", "-12", "R#", "1k", QString(30, 'd')}));
}

TEST_F(Storage, DamagedPartFilesAreReportedAndTheirPartsKeepTheirPlaces)
{
    writeIndex({"1", "G", "4"});
    writeGroup(0, {12, 16, 20, 24});
    QFile::remove(file(0, 2, "BMP"));
    writeFile(file(0, 3, "BMP"), "kein Bild");
    writeFile(file(0, 4, "DAT"), lines({"x", "-4"}));
    writeFile(file(0, 1, "DAT"), lines({"1", "2", "3", "4", "R"}));
    start();
    ASSERT_EQ(group(0)->Parts.Count(), 4);
    ASSERT_EQ(boxes().size(), 1);
    const QString text = boxes()[0].text;
    EXPECT_TRUE(text.contains("2.BMP")) << text.toStdString();
    EXPECT_TRUE(text.contains("3.BMP")) << text.toStdString();
    // A line that is no number is damaged; missing lines make a file incomplete.
    EXPECT_TRUE(text.contains(QString::fromUtf8("4.DAT ist beschädigt (Zeile 1 ist keine Zahl, nur 2 von 7 Zeilen)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("1.DAT ist unvollständig (nur 5 von 7 Zeilen)"))) << text.toStdString();
    // Stand-ins keep the numbering: part 4 is still read from its own files.
    EXPECT_EQ(part(0, 1)->Width(), 41);
    EXPECT_EQ(part(0, 2)->Width(), 41);
    EXPECT_EQ(part(0, 3)->Width(), 24);
    EXPECT_EQ(part(0, 3)->DesignatorOffset, (TSmallPoint{-12, -4}));
    // Nothing was written on the way.
    EXPECT_FALSE(QFile::exists(file(0, 2, "BMP")));
    EXPECT_EQ(readFile(file(0, 3, "BMP")), "kein Bild");
    // The library stays usable.
    form->NeuesBauteil1Click();
    EXPECT_EQ(group(0)->Parts.Count(), 5);
}

TEST_F(Storage, ASymbolFileTooLargeForTheBufferIsRefused)
{
    writeIndex({"1", "G", "1"});
    QDir().mkpath(groupDir(0));
    QString error;
    // Even at one bit per pixel, 300 x 300 pixels take 11,250 bytes, more than the 10.000 quoted
    // in the message.
    ASSERT_TRUE(WriteBmpFile(file(0, 1, "BMP"), libtest::block(300, 300), &error));
    start();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("10.000")) << boxes()[0].text.toStdString();
    EXPECT_EQ(part(0, 0)->SymbolWidth, 41);
}

TEST_F(Storage, ADamagedIndexLoadsWhatItCanAndIsNeverRewritten)
{
    // The fifth line, "viele", stands where the part count of Zwei belongs. Reading ends there, so
    // Drei is not loaded either, although its own two lines are well formed.
    const QByteArray damaged = lines({"3", "Eins", "1", "Zwei", "viele", "Drei", "0"});
    writeFile(dir + "LIB.DAT", damaged);
    writeGroup(0, {12});
    writeGroup(1, {12, 16});
    start();
    ASSERT_EQ(form->LibGroups.size(), 1);
    EXPECT_EQ(group(0)->Parts.Count(), 1);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("Zeile 5")) << boxes()[0].text.toStdString();
    // Memory now holds one group of three. Writing the index from it would lose Zwei and Drei for
    // good, which is why this flag blocks SaveLibIndex and the commands that depend on it.
    EXPECT_FALSE(form->LibIndexIntact);
    // Every command that would write the index ends with the explanation.
    part(0, 0)->SetMarked(true);
    EXPECT_THROW(form->SaveLibIndex(), EInOutError);
    EXPECT_THROW(form->NeuesBauteil1Click(), EInOutError);
    EXPECT_THROW(form->NeueGruppeClick(), EInOutError);
    EXPECT_THROW(form->DeleteClick(), EInOutError);
    EXPECT_THROW(form->CutClick(), EInOutError);
    EXPECT_THROW(form->DelGruppeClick(), EInOutError);
    EXPECT_THROW(form->RenGruppeClick(), EInOutError);
    // A refused command must leave no half-done work: the marked part is still in the list, its
    // bitmap is still on disk, and the index is unchanged byte for byte.
    EXPECT_EQ(group(0)->Parts.Count(), 1);
    EXPECT_TRUE(QFile::exists(file(0, 1, "BMP")));
    EXPECT_EQ(readFile(dir + "LIB.DAT"), damaged);
    // Deleting on the schematic with nothing marked in the library still works.
    part(0, 0)->SetMarked(false);
    form->DeleteMarkedLibParts();
}

// An index of more groups than the group selector can hold (4 MB, 699,000
// groups) is damaged: refused at once with the damaged library's message,
// nothing built from it, and never written over.
TEST_F(Storage, AnIndexOfMoreGroupsThanTheSelectorHoldsIsRefusedAtOnce)
{
    QByteArray huge = "699000\r\n";
    for (int g = 0; g < 699000; ++g)
        huge += "x\r\n0\r\n";
    ASSERT_LE(huge.size(), MaxLibIndexFileSize);
    writeFile(dir + "LIB.DAT", huge);
    start();
    ASSERT_EQ(boxes().size(), 1);
    const QString text = boxes()[0].text;
    EXPECT_TRUE(text.contains("Die Bauteilbibliothek ist nicht in Ordnung")) << text.toStdString();
    EXPECT_TRUE(text.contains("unzulässige Anzahl 699000 (höchstens 32767 Gruppen)")) << text.toStdString();
    EXPECT_TRUE(text.contains("in dieser Sitzung nicht verändern")) << text.toStdString();
    EXPECT_TRUE(form->LibGroups.isEmpty());
    EXPECT_EQ(form->GruppenBox->count(), 0);
    EXPECT_FALSE(form->LibIndexIntact);
    EXPECT_THROW(form->NeueGruppeClick(), EInOutError);
    EXPECT_TRUE(readFile(dir + "LIB.DAT") == huge);
}

// What the library writes must read back at the next start: a new group
// past the most the index may hold is refused, and the library stays as it was.
TEST_F(Storage, TheLibraryNeverGrowsPastTheGroupsItsIndexMayHold)
{
    QStringList index{QString::number(MaxLibGroups)};
    for (int g = 0; g < MaxLibGroups; ++g)
        index << QString("G%1").arg(g) << "0";
    writeIndex(index);
    start();
    ASSERT_EQ(form->LibGroups.size(), MaxLibGroups);
    EXPECT_TRUE(boxes().isEmpty());
    const auto before = libtest::snapshot(dir);
    onForm = [](const ModalRequest&) {
        NeueGruppeDlg->GruppenName->setText("Noch eine");
        return ModalAnswer{mrOk, {}};
    };
    try {
        form->NeueGruppeClick();
        ADD_FAILURE() << "a group past the limit";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("höchstens 32767 Bauteilgruppen")) << e.Message().toStdString();
    }
    EXPECT_EQ(form->LibGroups.size(), MaxLibGroups);
    EXPECT_EQ(form->GruppenBox->count(), MaxLibGroups);
    EXPECT_EQ(libtest::snapshot(dir), before);
}

TEST_F(Storage, DeletingTheSecondAndFourthOfFiveRenumbersFilesAndIndex)
{
    writeIndex({"1", "G", "5"});
    writeGroup(0, {12, 16, 20, 24, 28});
    start();
    part(0, 1)->SetMarked(true);
    part(0, 3)->SetMarked(true);
    form->DeleteMarkedLibParts();
    ASSERT_EQ(group(0)->Parts.Count(), 3);
    // Designators were made from the original positions, so they tell which parts survived: those
    // from positions 0, 2 and 4 now stand at 0, 1 and 2.
    EXPECT_EQ(designator(0, 0), "P0.0");
    EXPECT_EQ(designator(0, 1), "P0.2");
    EXPECT_EQ(designator(0, 2), "P0.4");
    EXPECT_EQ(filesIn(0), (QStringList{"1.BMP", "1.DAT", "2.BMP", "2.DAT", "3.BMP", "3.DAT"}));
    // Files follow the new positions: the old 3.* becomes 2.* and the old 5.* becomes 3.*. The
    // content has to move along, not just the set of names.
    EXPECT_TRUE(readFile(file(0, 2, "DAT")).contains("P0.2"));
    EXPECT_TRUE(readFile(file(0, 3, "DAT")).contains("P0.4"));
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"1", "G", "3"}));
}

TEST_F(Storage, DeletingEveryPartLeavesNoPartFileAndCountZero)
{
    writeIndex({"1", "G", "3"});
    writeGroup(0, {12, 16, 20});
    start();
    // The loop only sets marks; the parts are removed afterwards by DeleteClick, so the list does
    // not change while it is being walked.
    for (TBauteil* P : group(0)->Parts)
        P->SetMarked(true);
    form->DeleteClick();
    EXPECT_EQ(group(0)->Parts.Count(), 0);
    EXPECT_TRUE(filesIn(0).isEmpty());
    // The emptied group itself stays in the index, with its name and a count of 0.
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"1", "G", "0"}));
}

TEST_F(Storage, ANewPartTakesTheNumberItGetsAndKeepsFilesInItsWay)
{
    writeIndex({"1", "G", "3"});
    writeGroup(0, {12, 16, 20});
    start();
    form->NeuesBauteil1Click();
    // The number is the part count plus one, here 3 + 1 = 4, and both files are written at once.
    EXPECT_EQ(filesIn(0).filter(".BMP"), (QStringList{"1.BMP", "2.BMP", "3.BMP", "4.BMP"}));
    EXPECT_EQ(readFile(file(0, 4, "DAT")), lines({"-12", "-20", "-12", "-12", "", "", ""}));

    // A missing 2.BMP still belongs to part 2: the new part becomes 5, and a
    // stray 5.BMP is kept aside instead of being overwritten.
    QFile::remove(file(0, 2, "BMP"));
    writeFile(file(0, 5, "BMP"), "fremd");
    form->NeuesBauteil1Click();
    EXPECT_FALSE(QFile::exists(file(0, 2, "BMP")));
    EXPECT_TRUE(QFile::exists(file(0, 5, "DAT")));
    EXPECT_EQ(readFile(file(0, 5, "BMP") + ".ALT"), "fremd");
    TBitmap stored;
    ASSERT_TRUE(ReadBmpFile(file(0, 5, "BMP"), stored, nullptr));
    // Compares the stored pixels with a fresh symbol, to prove that 5.BMP now belongs to the new
    // part and no longer holds the stray content.
    EXPECT_EQ(stored.GetBitmapBits(), NewLibPartSymbol().GetBitmapBits());
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"1", "G", "5"}));
}

TEST_F(Storage, AGroupWhoseFolderWentMissingGetsItBack)
{
    writeIndex({"2", "G", "1", "Leer", "0", });
    writeGroup(0, {12});
    // Folder 2 lies beyond the two groups of the index, and group 1 is given no folder at all.
    QDir().mkpath(groupDir(2));
    start();
    // Empty folders are easily lost when a library is copied.
    QDir(groupDir(0)).removeRecursively();
    form->NeuesBauteil1Click();
    EXPECT_EQ(group(0)->Parts.Count(), 2);
    // The folder returns with the new part's files only; 1.BMP and 1.DAT went with the old folder
    // and are not written again, though part 1 is still in memory and counted.
    EXPECT_EQ(filesIn(0), (QStringList{"2.BMP", "2.DAT"}));
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"2", "G", "2", "Leer", "0"}));
    // Deleting a group whose folder is missing succeeds; no folder above
    // the group count is renamed.
    choose(1);
    // The answer has to be in place before the click, because the confirmation is asked for inside
    // it.
    answers = {IDYES};
    form->DelGruppeClick();
    // The one box is the confirmation; the missing folder adds no complaint.
    EXPECT_EQ(boxes().size(), 1);
    ASSERT_EQ(form->LibGroups.size(), 1);
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"1", "G", "2"}));
    // Closing the gap left by group 1 must stop at the group count, or folder 2 would slide down
    // to 1.
    EXPECT_TRUE(QDir(groupDir(2)).exists());
    EXPECT_FALSE(QDir(groupDir(1)).exists());
}

TEST_F(Storage, AnEditedPartRewritesOnlyItsOwnFiles)
{
    writeIndex({"1", "G", "3"});
    writeGroup(0, {12, 16, 20});
    start();
    const QByteArray third = readFile(file(0, 3, "DAT"));
    // Shift held: two parts marked, the edit command opened the first.
    part(0, 1)->SetMarked(true);
    part(0, 2)->SetMarked(true);
    part(0, 1)->DesignatorLabel->SetText("Q#");
    part(0, 2)->DesignatorLabel->SetText("ungespeichert");
    // LibPartInEdit takes precedence over the marks. Without it both marked parts would be saved,
    // and "ungespeichert" would reach 3.DAT.
    form->LibPartInEdit = part(0, 1);
    TMessage m;
    form->UMSaveLibPart(m);
    form->LibPartInEdit = nullptr;
    EXPECT_TRUE(readFile(file(0, 2, "DAT")).contains("Q#"));
    EXPECT_EQ(readFile(file(0, 3, "DAT")), third);
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"1", "G", "3"}));
}

TEST_F(Storage, TheStarterLibraryLoadsWithoutAComplaint)
{
    // The repository's library, as the build puts it next to the program.
    const QString source = QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath("../../resources/library");
    ASSERT_TRUE(QFile::exists(source + "/LIB.DAT")) << source.toStdString();
    // Copies LIB.DAT and one level of group folders, so the program works on dir and leaves the
    // repository's files alone.
    for (const QString& name : QDir(source).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name == "LIB.DAT") {
            QFile::copy(source + "/" + name, dir + name);
            continue;
        }
        QDir().mkpath(dir + name);
        for (const QString& f : QDir(source + "/" + name).entryList(QDir::Files))
            QFile::copy(source + "/" + name + "/" + f, dir + name + "/" + f);
    }
    start();
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_GE(form->LibGroups.size(), 3);
    EXPECT_EQ(group(0)->Name, "Passive Bauteile");
    EXPECT_EQ(designator(0, 0), "R#");
    EXPECT_EQ(part(0, 0)->Description, "Widerstand");
    for (TLibGroup* g : form->LibGroups)
        for (TBauteil* P : g->Parts) {
            EXPECT_FALSE(P->Description.isEmpty());
            // Every pin of a two-pin part meets the 4-pixel grid at both ends.
            if (P->Width() == 41) {
                // At width 41 the columns run from 0 to 40, both multiples of 4. The loop tries y
                // = 0, 4, 8 and so on; one row with a pin end on both sides is enough.
                bool onGrid = false;
                for (int y = 0; y < P->Height(); y += 4)
                    onGrid = onGrid || (P->IsPinEnd({0, y}) && P->IsPinEnd({40, y}));
                EXPECT_TRUE(onGrid) << P->Description.toStdString();
            }
        }
}

} // namespace
