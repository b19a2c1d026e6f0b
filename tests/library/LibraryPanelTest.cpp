/*
 * Runs the library panel inside the real main window, over a small library written to disk before
 * the window starts. Commands are called on the form or triggered by mouse and keyboard events,
 * and the results are compared in the part objects, the controls and the files, which have to
 * agree. Modal forms are answered by the onForm callback and message boxes from the answers list,
 * so both must be set before the command that opens them.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "editor/Bt_dlg.h"
#include "editor/SBEx.h"
#include "elements/ElementMessages.h"
#include "elements/Text.h"
#include "library/Grp_Dlg.h"
#include "library/LibraryFiles.h"
#include "platform/Buttons.h"
#include "platform/DragDrop.h"
#include "support/Mouse.h"
#include "symboleditor/B_edit.h"
#include "tests/library/LibraryFixture.h"
#include "support/XServer.h"

namespace {

using libtest::Library;
using libtest::lines;
using libtest::readFile;
using libtest::writeFile;

// Adds a standard library, access to the popup's items and a scripted group-name dialog to the
// shared fixture. Group and part indexes count from 0, also in designators such as P0.2, but
// file() takes the part number from 1: part(0, 2) is stored as file(0, 3, ...).
class Panel : public Library {
protected:
    // Three groups of 3, 2 and 1 parts.
    void startThree()
    {
        // The counts here must match the width lists below. No two parts share a width, so a part
        // can be recognised by it after it has been copied or moved.
        writeIndex({"3", "Eins", "3", "Zwei", "2", "Drei", "1"});
        writeGroup(0, {12, 16, 20});
        writeGroup(1, {24, 28});
        writeGroup(2, {32});
        start();
    }
    QAction* item(const char* name) const { return form->LibraryPopup->findChild<QAction*>(name); }
    QStringList enabledItems()
    {
        // The handler for opening the menu sets which items are enabled, so it has to run before
        // they are read. The names come back in menu order, which the comparisons rely on.
        form->LibrararyPlanPopupPopup();
        QStringList on;
        for (QAction* a : form->LibraryPopup->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << a->objectName();
        return on;
    }
    // The group-name dialog answered with a name (or cancelled).
    void nameDialogAnswers(const QString& name, int result = mrOk)
    {
        // Name and result are captured by value because the callback runs after this function has
        // returned. It stays in place until onForm is set again, and it fills in the name even
        // when the answer is a cancel.
        onForm = [this, name, result](const ModalRequest& r) {
            EXPECT_EQ(r.dialog, NeueGruppeDlg);
            shownName = NeueGruppeDlg->GruppenName->text();
            NeueGruppeDlg->GruppenName->setText(name);
            return ModalAnswer{result, {}};
        };
    }
    // The text the name field held when the dialog opened, taken before the script overwrites it.
    QString shownName;
};

TEST_F(Panel, FlowLayoutPlacesPartsInRowsOnTheGrid)
{
    // W is the panel width, sizes are the parts in order and places the expected upper left
    // corners. In the second case the part 50 high sets the height of the first row, so the fourth
    // part goes to y = 68 and not just below the first part, which is 30 high. Widths 102 and 103
    // test both sides of the limit.
    struct Case {
        int W;
        QList<QSize> sizes;
        QList<QPoint> places;
    } cases[] = {
        // 112 + 41 is not less than 116: the third part starts a new row.
        {116, {{41, 41}, {41, 41}, {41, 41}}, {{8, 8}, {60, 8}, {8, 60}}},
        // A row is as high as its tallest part.
        {110, {{20, 30}, {20, 50}, {20, 40}, {20, 10}}, {{8, 8}, {40, 8}, {68, 8}, {8, 68}}},
        // Exactly as wide as the space left (61 + 41 = 102) goes to the next row.
        {102, {{41, 41}, {41, 41}}, {{8, 8}, {8, 60}}},
        {103, {{41, 41}, {41, 41}}, {{8, 8}, {60, 8}}},
        // A part wider than the panel still stands at the start of a row.
        {50, {{80, 20}, {80, 20}}, {{8, 8}, {8, 40}}},
    };
    // The symbols' own sizes do not matter, as SetBounds replaces them in each case. The data
    // files give the designator an x offset of -8, so beside a part at 8 its label is expected at
    // 0.
    writeIndex({"1", "G", "5"});
    writeGroup(0, {8, 8, 8, 8, 8});
    start();
    for (const Case& c : cases) {
        form->BTScrollBox->resize(c.W, 300);
        for (int k = 0; k < 5; ++k) {
            // Parts the case does not use are given no size, so that sizes from the case before
            // cannot remain.
            const QSize s = k < c.sizes.size() ? c.sizes[k] : QSize(0, 0);
            part(0, k)->SetBounds(0, 0, s.width(), s.height());
        }
        // Parts past the case's list are empty and come last; ignore them.
        form->ArrangeGroup(0);
        for (int k = 0; k < c.places.size(); ++k)
            EXPECT_EQ(QPoint(part(0, k)->Left(), part(0, k)->Top()), c.places[k]) << "W " << c.W << " part " << k;
    }
    // The labels follow at their offsets, still hidden.
    EXPECT_EQ(part(0, 0)->DesignatorLabel->Left(), 8 - 8);
    EXPECT_FALSE(part(0, 0)->DesignatorLabel->Showing());
}

TEST_F(Panel, SwitchingGroupsHidesAndUnmarksTheOldOne)
{
    startThree();
    part(0, 0)->SetMarked(true);
    choose(1);
    EXPECT_EQ(form->CurGroup, 1);
    EXPECT_FALSE(part(0, 0)->GetMarked());
    EXPECT_FALSE(part(0, 0)->Showing());
    EXPECT_TRUE(part(1, 0)->Showing());
    EXPECT_TRUE(part(1, 1)->Showing());
    // The group that is shown again unmarks its own parts.
    part(1, 1)->SetMarked(true);
    // Choosing the group that is already shown still goes through the change handler, which has to
    // clear its marks too.
    choose(1);
    EXPECT_FALSE(part(1, 1)->GetMarked());
    TMessage m;
    part(1, 0)->SetMarked(true);
    // The message clears the marks without any change of group.
    SendMessage(form.get(), UM_DESELECTLIB);
    EXPECT_FALSE(part(1, 0)->GetMarked());
}

TEST_F(Panel, PopupOffersWhatTheMarksAndTheClipboardAllow)
{
    startThree();
    // The items that stay enabled with nothing marked and no part in the clipboard, in menu order.
    const QStringList always{"NeuesBauteil1", "NeueGruppe", "DelGruppe", "RenGruppe"};
    EXPECT_EQ(enabledItems(), always);
    part(0, 0)->SetMarked(true);
    part(0, 2)->SetMarked(true);
    // Two marks allow cutting, copying and deleting, but Edit is missing: it is offered once a
    // single mark is left.
    EXPECT_EQ(enabledItems(), (QStringList{"NeuesBauteil1", "Cut", "Copy", "Delete", "NeueGruppe", "DelGruppe",
                                           "RenGruppe"}));
    part(0, 0)->SetMarked(false);
    EXPECT_TRUE(enabledItems().contains("Edit"));

    // Texts and lines in the clipboard are not for the library.
    part(0, 2)->SetMarked(false);
    form->ClipTextList.Add(new TText(form.get()));
    EXPECT_EQ(enabledItems(), always);
    // This handler updates the insert item outside the popup, which must follow the same rule as
    // the popup's Insert.
    form->Bibliothek1Click();
    EXPECT_FALSE(form->AusZwischenablageeinfgen1->isEnabled());
    form->ClipBauteilList.Add(form->CloneBauteil(part(0, 1)));
    EXPECT_TRUE(enabledItems().contains("Insert"));
    form->Bibliothek1Click();
    EXPECT_TRUE(form->AusZwischenablageeinfgen1->isEnabled());
}

TEST_F(Panel, CopiedPartsAreInsertedIntoAnotherGroupMarkedAndNumberedOn)
{
    startThree();
    form->ClipTextList.Add(new TText(form.get())); // the schematic's copy goes
    part(0, 0)->SetMarked(true);
    part(0, 2)->SetMarked(true);
    form->CopyClick();
    // A copy from the library replaces the whole clipboard, including the text that was put there
    // first.
    EXPECT_EQ(form->ClipTextList.Count(), 0);
    ASSERT_EQ(form->ClipBauteilList.Count(), 2);
    TBauteil* copy = form->ClipBauteilList.Items(0);
    EXPECT_FALSE(copy->Showing());
    EXPECT_TRUE(copy->IsLibraryItem);
    EXPECT_EQ(copy->DesignatorLabel->Text, "P0.0");

    choose(1);
    form->InsertClick();
    // The group had parts 0 and 1, so the copies become parts 2 and 3 and are stored as files 3
    // and 4. The new parts are marked in place of the old ones.
    ASSERT_EQ(group(1)->Parts.Count(), 4);
    EXPECT_FALSE(part(1, 0)->GetMarked());
    EXPECT_TRUE(part(1, 2)->GetMarked());
    EXPECT_TRUE(part(1, 3)->GetMarked());
    EXPECT_TRUE(part(1, 2)->Showing());
    EXPECT_FALSE(part(1, 2)->DesignatorLabel->Showing());
    EXPECT_EQ(part(1, 2)->Parent(), form->BTScrollBox);
    // 20 is the width of part(0, 2), so the copies keep the order of their originals.
    EXPECT_EQ(part(1, 3)->Width(), 20);
    EXPECT_TRUE(readFile(file(1, 3, "DAT")).contains("P0.0"));
    EXPECT_TRUE(readFile(file(1, 4, "DAT")).contains("P0.2"));
    // The clipboard keeps its parts: a second insert adds two more.
    form->InsertClick();
    EXPECT_EQ(group(1)->Parts.Count(), 6);
    EXPECT_TRUE(QFile::exists(file(1, 6, "BMP")));
    // Zwei is counted as 2 + 2 + 2 = 6; the group copied from still has 3.
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"3", "Eins", "3", "Zwei", "6", "Drei", "1"}));
    EXPECT_EQ(group(0)->Parts.Count(), 3);
}

TEST_F(Panel, CutKeepsTheCopiesAndDeletesTheParts)
{
    startThree();
    part(0, 1)->SetMarked(true);
    form->CutClick();
    EXPECT_EQ(form->ClipBauteilList.Count(), 1);
    EXPECT_EQ(form->ClipBauteilList.Items(0)->DesignatorLabel->Text, "P0.1");
    // P0.2 moves from index 1 + 1 to index 1, and its files from number 3 to number 2. The copy in
    // the clipboard has to outlive the deleted part.
    ASSERT_EQ(group(0)->Parts.Count(), 2);
    EXPECT_EQ(designator(0, 1), "P0.2");
    EXPECT_EQ(QPoint(part(0, 1)->Left(), part(0, 1)->Top()), QPoint(32, 8)); // laid out again
    EXPECT_TRUE(readFile(file(0, 2, "DAT")).contains("P0.2"));
}

TEST_F(Panel, ARightPressOnALibraryPartOpensTheLibraryPopupAndKeepsTheMarks)
{
    startThree();
    part(0, 0)->SetMarked(true);
    part(0, 1)->SetMarked(true);
    int shown = 0;
    // An open popup waits for a choice, which would hold up the test. The signal comes before the
    // menu is visible, so closing it is left to a timer that fires once events are processed
    // again.
    QObject::connect(form->LibraryPopup, &QMenu::aboutToShow, form.get(), [&] {
        ++shown;
        QTimer::singleShot(0, form->LibraryPopup, &QMenu::close);
    });
    // Through the window, as the window system delivers it.
    QWindow* window = form->windowHandle();
    // The click goes to the top-level window, so the point inside the part is converted to screen
    // coordinates and from there to the window's.
    const QPoint at = form->mapFromGlobal(part(0, 2)->ClientToScreen(QPoint(5, 5)));
    // The popup opens once the press is over, and closes itself.
    const auto shownAndClosed = [&](int times) {
        // Waits for both the count and the closed menu, because a menu still open would catch the
        // next click.
        return QTest::qWaitFor([&] { return shown >= times && !form->LibraryPopup->isVisible(); });
    };
    ASSERT_TRUE(testenv::settled(form.get()));
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    ASSERT_TRUE(shownAndClosed(1)) << "the popup opened " << shown << " times";
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(part(0, 0)->GetMarked());
    EXPECT_TRUE(part(0, 1)->GetMarked());
    EXPECT_FALSE(part(0, 2)->GetMarked());
    // The right press must not make the part the target of an edit.
    EXPECT_FALSE(part(0, 2)->EditTarget);
    // On the empty area of the panel as well.
    QTest::mouseClick(window, Qt::RightButton, {}, form->BTScrollBox->mapTo(form.get(), QPoint(100, 250)));
    ASSERT_TRUE(shownAndClosed(2)) << "the popup opened " << shown << " times";
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(part(0, 0)->GetMarked());
}

TEST_F(Panel, ANewPartIsASquareNeitherMarkedNorOpened)
{
    startThree();
    form->NeuesBauteil1Click();
    ASSERT_EQ(group(0)->Parts.Count(), 4);
    TBauteil* P = part(0, 3);
    // The part covers the whole 41 x 41 bitmap, including the white margin around the outline.
    EXPECT_EQ(QSize(P->Width(), P->Height()), QSize(41, 41));
    EXPECT_FALSE(P->GetMarked());
    EXPECT_TRUE(P->Showing());
    EXPECT_TRUE(P->IsLibraryItem);
    EXPECT_FALSE(P->DesignatorLabel->Showing());
    EXPECT_EQ(P->PopupMenu, form->BauteilPopup);
    EXPECT_FALSE(P->WorkBitmapValid);
    // The fourth part gets a data file at once, with the default offsets and three empty texts,
    // and the index below counts it.
    EXPECT_EQ(readFile(file(0, 4, "DAT")), lines({"-12", "-20", "-12", "-12", "", "", ""}));
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"3", "Eins", "4", "Zwei", "2", "Drei", "1"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(Panel, EditOpensTheLastMarkedPartAndAllowsItsNextDrag)
{
    startThree();
    part(0, 0)->SetMarked(true);
    part(0, 1)->SetMarked(true);
    QStringList opened;
    onForm = [&](const ModalRequest& r) {
        if (r.dialog == BauteilDlg)
            opened << BauteilDlg->E_Bezeichnung->text();
        return ModalAnswer{mrCancel, {}};
    };
    // The popup would not offer Edit with two marks, so the handler is called directly. The dialog
    // must open once, for the part marked last.
    form->EditClick();
    EXPECT_EQ(opened, QStringList{"P0.1"});
    // The dialog was cancelled, and even then no part may stay registered as being edited.
    EXPECT_EQ(form->LibPartInEdit, nullptr);
    // The dialog's double-click path asks to skip the next drag; after the
    // edit command the next press on the part drags it again.
    TBauteil* P = part(0, 1);
    mouse::move(P, {2, 2});
    mouse::press(P, {2, 2});
    // A press alone leaves a drag waiting, and the release without movement below ends it.
    EXPECT_TRUE(DragPending(P));
    mouse::release(P, {2, 2});
    EXPECT_FALSE(DragPending(P));
}

// Marks of the library and of the schematic exclude each other: a press on
// the bare surface, in any mode, unmarks the library as one on an element
// does, so Entf then leaves the library part and its files alone.
TEST_F(Panel, APressOnTheBareSurfaceUnmarksTheLibrary)
{
    startThree();
    onForm = [](const ModalRequest&) { return ModalAnswer{mrCancel, {}}; }; // no new text
    TBauteil* P = part(0, 1);
    // Number 2 is the file of part(0, 1). Its bytes are kept so that a deleted or renumbered file
    // shows up after the key press.
    const QByteArray bmp = readFile(file(0, 2, "BMP"));
    ASSERT_FALSE(bmp.isEmpty());
    for (TSpeedButton* mode : {form->SB_Standard, form->SB_Line, form->SB_Text}) {
        SCOPED_TRACE(mode->objectName().toStdString());
        // Every round starts in standard mode, so the part is marked the same way before the mode
        // under test is switched on.
        form->SB_Standard->Click();
        mouse::click(P, {2, 2});
        // Without a mark at this point the check after the surface click would pass for nothing.
        ASSERT_TRUE(P->GetMarked());
        mode->Click();
        mouse::click(form->DrumoPaintBox, {300, 300});
        EXPECT_FALSE(P->GetMarked());
        // If the mark were still there, the key would delete the part and its files, and the count
        // would fall to 2.
        QTest::keyClick(form.get(), Qt::Key_Delete);
        ASSERT_EQ(group(0)->Parts.Count(), 3);
        EXPECT_EQ(readFile(file(0, 2, "BMP")), bmp);
    }
    form->SB_Standard->Click();
}

// "&Editor": the dialog's data are applied and stored before the editor
// opens, so they stay when it is cancelled; Abbruch keeps the symbol, OK
// takes the edited one and stores it again; the editor is freed either way.
TEST_F(Panel, EditorRoundTripFromThePartDialog)
{
    startThree();
    TBauteil* P = part(0, 0); // 12 x 20, all black
    // The cancelled run comes first because it leaves the symbol 12 x 20, which the confirmed run
    // then cuts to 12 x 8. The dialog result is also used in the value text, so the two runs store
    // different values.
    struct Run {
        int editorResult;
        QSize symbol;
    } runs[] = {{mrCancel, {12, 20}}, {mrOk, {12, 8}}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.editorResult);
        QString value = QString("%1k").arg(run.editorResult);
        QByteArray dataWhileEditing;
        QString labelWhileEditing;
        QPointer<TBEdit> editor;
        onForm = [&](const ModalRequest& r) {
            // Two forms open one after the other: the part dialog is answered with mrEditor, which
            // leads to the symbol editor handled below.
            if (r.dialog == BauteilDlg) {
                BauteilDlg->E_Wert->setText(value);
                return ModalAnswer{mrEditor, {}};
            }
            EXPECT_EQ(r.dialog, BEdit);
            editor = BEdit;
            // File and label are read while the editor is still open; reading them afterwards
            // could not tell whether they were stored before it opened.
            dataWhileEditing = readFile(file(0, 1, "DAT"));
            labelWhileEditing = P->ValueLabel->Text;
            // The lower rows of the drawing erased.
            TBitmap& b = *BEdit->Bitmap;
            // The symbol's top row lies at EditorOrigin.Y - 4 in the drawing. Adding 8 keeps rows
            // 0 to 7 and whitens the rest, so the cropped symbol is 8 high.
            for (int y = P->EditorOrigin.Y - 4 + 8; y < 261; ++y)
                for (int x = 0; x < 261; ++x)
                    b.SetPixel(x, y, clWhite);
            return ModalAnswer{run.editorResult, {}};
        };
        const HBITMAP before = P->Symbol;
        mouse::doubleClick(P, {2, 2});
        EXPECT_EQ(labelWhileEditing, value);
        EXPECT_EQ(dataWhileEditing, lines({"-8", "-16", "-8", "-4", "P0.0", value, "Teil"}));
        // The QPointer turns null when the editor object is destroyed, which shows that it was
        // freed and not just hidden.
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(BEdit, nullptr);
        EXPECT_EQ(P->BoundsRect().size(), run.symbol);
        if (run.editorResult != mrOk) {
            // A cancel must leave the very same bitmap handle in place, not an equal copy.
            EXPECT_EQ(P->Symbol, before);
        }
        // The symbol file must match the part on the panel: 20 rows after the cancel, 8 after OK.
        TBitmap stored;
        QString error;
        ASSERT_TRUE(ReadBmpFile(file(0, 1, "BMP"), stored, &error)) << error.toStdString();
        EXPECT_EQ(QSize(stored.Width(), stored.Height()), run.symbol);
        EXPECT_EQ(P->ValueLabel->Text, value);
    }
}

TEST_F(Panel, NewGroupIsShownAtOnceEvenOverAnExistingDirectory)
{
    startThree();
    QDir().mkpath(groupDir(3));
    writeFile(file(3, 1, "BMP"), "alt");
    // The folder holds a file of no group: taken over only after a question.
    nameDialogAnswers("Dioden");
    // The name dialog is answered by onForm, so this No goes to the question about the folder.
    // Afterwards the groups and the index must be unchanged.
    answers = {IDNO};
    form->NeueGruppeClick();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("LIB_4")) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains("1.BMP")) << boxes()[0].text.toStdString();
    EXPECT_EQ(form->LibGroups.size(), 3);
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"3", "Eins", "3", "Zwei", "2", "Drei", "1"}));

    nameDialogAnswers("Dioden");
    answers = {IDYES};
    // If the dialog did not open, the question mark would remain. The field is given an old text
    // next, so an empty shownName proves that it was cleared before the dialog was shown.
    shownName = "?";
    NeueGruppeDlg->GruppenName->setText("vom letzten Mal");
    form->NeueGruppeClick();
    EXPECT_EQ(shownName, "");
    ASSERT_EQ(form->LibGroups.size(), 4);
    EXPECT_EQ(form->CurGroup, 3);
    EXPECT_EQ(form->GruppenBox->currentIndex(), 3);
    EXPECT_EQ(form->GruppenBox->itemText(3), "Dioden");
    EXPECT_FALSE(part(0, 0)->Showing());
    // The new group is in the index at once with a count of 0; the foreign 1.BMP is not taken for
    // a part.
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"4", "Eins", "3", "Zwei", "2", "Drei", "1", "Dioden", "0"}));
    // Its first part takes number 1; what stood there is kept aside.
    form->NeuesBauteil1Click();
    EXPECT_EQ(readFile(file(3, 1, "BMP") + ".ALT"), "alt");

    nameDialogAnswers("Nie", mrCancel);
    form->NeueGruppeClick();
    EXPECT_EQ(form->LibGroups.size(), 4);
}

TEST_F(Panel, DeletingTheSecondOfThreeGroupsRenumbersTheThird)
{
    startThree();
    choose(1);
    answers = {IDNO};
    form->DelGruppeClick();
    EXPECT_EQ(form->LibGroups.size(), 3);
    // The requests are not cleared between the two attempts, so the total of 2 at the end means
    // one question each and no error box.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString::fromUtf8("Möchten Sie die Bauteilgruppe \"Zwei\" wirklich löschen?"));
    EXPECT_EQ(boxes()[0].caption, QString::fromUtf8("Bauteilgruppe löschen"));
    EXPECT_EQ(boxes()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));

    answers = {IDYES};
    form->DelGruppeClick();
    ASSERT_EQ(form->LibGroups.size(), 2);
    EXPECT_EQ(form->CurGroup, 0);
    EXPECT_EQ(form->GruppenBox->currentIndex(), 0);
    EXPECT_EQ(form->GruppenBox->itemText(1), "Drei");
    EXPECT_TRUE(part(0, 0)->Showing());
    // LIB_2 now holds the single part of Drei, moved down from LIB_3, which must be gone. Folder
    // numbers follow the position in the index without gaps.
    EXPECT_EQ(filesIn(1), (QStringList{"1.BMP", "1.DAT"}));
    EXPECT_FALSE(QDir(groupDir(2)).exists());
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"2", "Eins", "3", "Drei", "1"}));
    EXPECT_EQ(boxes().size(), 2);
}

TEST_F(Panel, AGroupWhoseDirectoryHoldsForeignFilesStaysWhole)
{
    startThree();
    choose(1);
    writeFile(groupDir(1) + "/notiz.txt", "meins");
    // Yes answers the question; the list is then empty, so the error box that follows gets the
    // default answer OK.
    answers = {IDYES};
    form->DelGruppeClick();
    ASSERT_EQ(boxes().size(), 2);
    const ModalRequest error = boxes()[1];
    EXPECT_TRUE(error.text.startsWith(QString::fromUtf8("Verzeichnis LIB_2 enthält fremde Dateien.")))
        << error.text.toStdString();
    EXPECT_TRUE(error.text.contains(QString::fromUtf8("muß leer sein")));
    // The user learns which files are meant, hidden ones too.
    EXPECT_TRUE(error.text.contains("notiz.txt")) << error.text.toStdString();
    // The mask 0xF0 picks the icon bits out of the message box flags, so the buttons do not matter
    // here.
    EXPECT_EQ(error.flags & 0xF0, unsigned(MB_ICONERROR));
    // Found before anything went: the group keeps its parts and files.
    ASSERT_EQ(form->LibGroups.size(), 3);
    EXPECT_EQ(form->CurGroup, 1);
    EXPECT_EQ(group(1)->Parts.Count(), 2);
    EXPECT_EQ(filesIn(1), (QStringList{"1.BMP", "1.DAT", "2.BMP", "2.DAT", "notiz.txt"}));
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"3", "Eins", "3", "Zwei", "2", "Drei", "1"}));
    // LIB_3 must not have moved down to number 2, since the group before it stayed.
    EXPECT_TRUE(QDir(groupDir(2)).exists());
}

// The name in memory keeps the Ω while the file gets a question mark for it. In the expected bytes
// the literal is split after \xFC because the b that follows would otherwise be read as a further
// hex digit.
TEST_F(Panel, RenamingWritesTheNewNameAndKeepsTheDirectory)
{
    startThree();
    choose(1);
    part(1, 0)->SetMarked(true);
    nameDialogAnswers("Widerstände über 1 MΩ");
    form->RenGruppeClick();
    // The dialog opens with the current name, unlike the one for a new group, which starts empty.
    EXPECT_EQ(shownName, "Zwei");
    EXPECT_EQ(group(1)->Name, "Widerstände über 1 MΩ");
    EXPECT_EQ(form->GruppenBox->itemText(1), "Widerstände über 1 MΩ");
    EXPECT_EQ(form->CurGroup, 1);
    EXPECT_FALSE(part(1, 0)->GetMarked());
    // Ω is not in the files' code page.
    EXPECT_EQ(readFile(dir + "LIB.DAT"), QByteArray("3\r\nEins\r\n3\r\nWiderst\xE4nde \xFC"
                                                    "ber 1 M?\r\n2\r\nDrei\r\n1\r\n"));
    // Two parts with two files each remain in LIB_2: a folder is named by its number, so a new
    // group name touches the index alone.
    EXPECT_EQ(filesIn(1).size(), 4);
}

TEST_F(Panel, GroupNameDialogAsDesigned)
{
    // No library files are written here; the dialog comes into being together with the main
    // window's forms.
    start();
    TNeueGruppeDlg* d = NeueGruppeDlg;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Bauteilgruppe");
    EXPECT_EQ(d->size(), QSize(263, 73));
    // The geometry is relative to the parent widget, so the next check on Panel1 belongs to these
    // numbers.
    EXPECT_EQ(d->GruppenName->geometry(), QRect(7, 29, 130, 20));
    EXPECT_EQ(d->GruppenName->parentWidget(), d->Panel1);
    EXPECT_EQ(d->Label1->text(), "Name:");
    EXPECT_EQ(d->OKBtn->text(), "&OK");
    EXPECT_EQ(d->OKBtn->ModalResult, mrOk);
    EXPECT_EQ(d->CancelBtn->text(), "&Abbruch");
    EXPECT_EQ(d->CancelBtn->geometry(), QRect(169, 38, 80, 27));
}

TEST_F(Panel, GroupSelectorRowsAre13PixelsHigh)
{
    startThree();
    QStyleOptionViewItem option;
    // Takes over the box's font and style, on which a row's height can depend. The delegate is
    // asked directly, so the list need not be opened.
    option.initFrom(form->GruppenBox);
    const QModelIndex index = form->GruppenBox->model()->index(0, 0);
    EXPECT_EQ(form->GruppenBox->itemDelegate()->sizeHint(option, index).height(), 13);
}

} // namespace
