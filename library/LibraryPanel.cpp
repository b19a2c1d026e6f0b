/*
 * Lays out and edits the parts library beside the schematic: it flows the shown group's parts into
 * rows, switches groups and carries out the menu commands on parts and groups. CurGroup is the
 * shared index into LibGroups, the entries of GruppenBox and the numbered directories, so the
 * three must stay in the same order. Commands that change the library first call
 * CheckLibIndexIntact, then collect their file steps and the new index in one TLibChange, and
 * touch the lists in memory only after Commit. An exception on the way therefore leaves the groups
 * as they were. Cut and Delete leave that work to DeleteMarkedLibParts, and Edit leaves the saving
 * to the message handler UMSaveLibPart.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include "editor/Drumo.h"
#include "editor/SBEx.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "library/Grp_Dlg.h"
#include "library/LibGroup.h"
#include "library/LibraryFiles.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

namespace {

// The selector's own item drawing: fixed 13-pixel rows, the name 2 pixels
// from the left edge.
class GroupItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
    // Background and text are both drawn here without the base class, so the selected state has to
    // be turned into colours by hand.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
        p->setPen(selected ? option.palette.highlightedText().color() : QColor(Qt::black));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
    }
};

// Looks the action up by its object name. A missing menu or an unknown name gives null, which
// enable() skips, so a renamed action simply stops being updated.
QAction* item(QMenu* menu, const char* name)
{
    return menu ? menu->findChild<QAction*>(name) : nullptr;
}

void enable(QAction* a, bool on)
{
    if (a)
        a->setEnabled(on);
}

} // namespace

// May be called repeatedly: the type check keeps a second call from creating another delegate. The
// combo box is passed as parent because setItemDelegate does not take ownership.
void TForm1::SetUpLibraryPane()
{
    if (!dynamic_cast<GroupItemDelegate*>(GruppenBox->itemDelegate()))
        GruppenBox->setItemDelegate(new GroupItemDelegate(GruppenBox));
}

// On the panel with hidden labels, flagged. Its own popup never pops up by
// itself, so a right press on it opens the panel's popup.
static void adoptLibraryPart(TForm1* form, TBauteil* P)
{
    P->SetParent(form->BTScrollBox);
    for (TText* label : {P->DesignatorLabel.data(), P->ValueLabel.data()}) {
        if (!label)
            continue;
        label->SetParent(form->BTScrollBox);
        label->Hide();
    }
    P->IsLibraryItem = true;
}

// The part returned belongs to no group yet. The caller adds it to a group's Parts or, on failure,
// frees it with FreeControl.
TBauteil* TForm1::NewLibraryPart()
{
    SetUpLibraryPane();
    auto* P = new TBauteil(this);
    const bool hover = SensitiveMaus->isChecked();
    P->HoverEnabled = hover;
    P->DesignatorLabel->HoverEnabled = hover;
    P->ValueLabel->HoverEnabled = hover;
    P->PopupMenu = BauteilPopup;
    P->DesignatorLabel->PopupMenu = TextPopup;
    P->ValueLabel->PopupMenu = TextPopup;
    adoptLibraryPart(this, P);
    return P;
}

// Places the parts left to right with gaps of 10 and wraps at the pane's width. With W = 200 and
// three parts 60 wide and 30, 50 and 40 high, the first two stand at x = 10 and 80; the third
// would end at 150 + 60 = 210, so it goes to x = 10, y = 10 + 50 + 10 = 70. An index out of range
// does nothing, so callers need not check for an empty library.
void TForm1::ArrangeGroup(int Index)
{
    if (Index < 0 || Index >= LibGroups.size())
        return;
    BTScrollBox->VertScrollBar().SetPosition(0);
    const int W = BTScrollBox->width();
    int x = 10, y = 10, R = 0;
    bool first = true;
    // The running x and y stay unsnapped; MoveTo snaps each place.
    for (TBauteil* P : LibGroups[Index]->Parts) {
        const int w = P->Width(), h = P->Height();
        // The first part is placed whatever its width; otherwise one wider than the pane would
        // leave an empty row above it.
        if (first) {
            P->MoveTo({x, y});
            x += w + 10;
            R = h;
            first = false;
        } else if (x + w < W) {
            P->MoveTo({x, y});
            x += w + 10;
            R = std::max(R, h);
        } else {
            // R is the height of the tallest part in the row just finished, so no part of the new
            // row overlaps it.
            x = 10;
            y += R + 10;
            P->MoveTo({10, y});
            x = 10 + w + 10;
            R = h;
        }
    }
}

void TForm1::GruppenBoxChange()
{
    // CurGroup still names the group shown before, so this must run ahead of the assignment below.
    // The marks go too, as the commands act on the marked parts of the shown group only.
    if (TLibGroup* old = ShownGroup())
        for (TBauteil* P : old->Parts) {
            P->Hide();
            P->SetMarked(false);
        }
    // An empty selector reports -1, which becomes 0; ShownGroup then still returns null because
    // LibGroups is empty.
    CurGroup = ToInt16(std::max(0, GruppenBox->currentIndex()));
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    for (TBauteil* P : group->Parts)
        P->Show();
    if (group->Parts.Count() > 0)
        ArrangeGroup(CurGroup);
}

void TForm1::UMDeselectLib(TMessage&)
{
    if (TLibGroup* group = ShownGroup())
        for (TBauteil* P : group->Parts)
            P->SetMarked(false);
}

void TForm1::LibrararyPlanPopupPopup()
{
    const int m = MarkedLibPartCount();
    // Without a group only a new group can be made.
    const bool hasGroup = ShownGroup() != nullptr;
    // EditClick opens a single part, so exactly one must be marked; the other part commands take
    // any number from one up.
    enable(item(LibraryPopup, "Edit"), m == 1);
    enable(item(LibraryPopup, "Cut"), m >= 1);
    enable(item(LibraryPopup, "Copy"), m >= 1);
    enable(item(LibraryPopup, "Delete"), m >= 1);
    enable(item(LibraryPopup, "Insert"), hasGroup && ClipBauteilList.Count() > 0);
    enable(item(LibraryPopup, "NeuesBauteil1"), hasGroup);
    enable(item(LibraryPopup, "NeueGruppe"), true);
    enable(item(LibraryPopup, "DelGruppe"), hasGroup);
    enable(item(LibraryPopup, "RenGruppe"), hasGroup);
}

void TForm1::Bibliothek1Click()
{
    const bool hasGroup = ShownGroup() != nullptr;
    enable(AusZwischenablageeinfgen1, hasGroup && ClipBauteilList.Count() > 0);
    enable(Bauteilhinzufgen1, hasGroup);
    enable(Gruppeeinrichten1, true);
    enable(Gruppelschen1, hasGroup);
    enable(Gruppeumbenennen1, hasGroup);
}

void TForm1::NeuesBauteil1Click()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    CheckLibIndexIntact();
    TBauteil* P = NewLibraryPart();
    P->Symbol = P->MakeSymbolHandle(NewLibPartSymbol());
    P->WorkBitmapValid = false;
    P->SetBounds(P->Left(), P->Top(), P->SymbolWidth, P->SymbolHeight);
    P->DesignatorLabel->SetText(QString());
    P->ValueLabel->SetText(QString());
    P->Show();
    // The labels stand at the default offsets when the data file is written.
    P->MoveTo({10, 10});
    try {
        TLibChange change(ProgramDir);
        PrepareLibChange(change);
        // The count before adding is the new part's 0-based index: with three parts in the group
        // it is 3, and the files are 4.BMP and 4.DAT.
        StoreNewLibPart(change, P, group->Parts.Count());
        QList<LibIndexEntry> entries = LibIndexEntries();
        // LibIndexEntries counts the parts in memory, where the new one is not listed yet.
        entries[CurGroup].Count += 1;
        WriteLibIndex(change, entries);
        change.Commit();
    } catch (...) {
        FreeControl(P);
        throw;
    }
    group->Parts.Add(P);
    ArrangeGroup(CurGroup);
}

void TForm1::NeueGruppeClick()
{
    if (!NeueGruppeDlg)
        return;
    CheckLibIndexIntact();
    NeueGruppeDlg->GruppenName->setText(QString());
    if (ShowModal(NeueGruppeDlg) != mrOk)
        return;
    const int n = static_cast<int>(LibGroups.size());
    const QString name = LibGroupName(NeueGruppeDlg->GruppenName->text());
    const QString dir = LibGroupDir(ProgramDir, n);
    // A directory of that number is used as it is, but one that holds files
    // (a group whose index went missing) only when the user says so.
    const QStringList there = ForeignGroupFiles(dir, 0);
    // With a count of 0 no part number is valid, so even 1.BMP is reported here; only the
    // program's own temporary files are left out.
    if (!there.isEmpty()) {
        const QString question =
            QStringLiteral("Das Verzeichnis LIB_%1 enthält schon %2 Dateien (%3), die zu keiner Gruppe gehören.\r"
                           "Soll die neue Gruppe dieses Verzeichnis trotzdem verwenden? Die Dateien bleiben erhalten.")
                .arg(n + 1)
                .arg(there.size())
                .arg(there.mid(0, 3).join(QStringLiteral(", ")) + (there.size() > 3 ? QStringLiteral(", ...") : ""));
        if (MessageBox(this, question, QStringLiteral("Neue Bauteilgruppe"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    TLibChange change(ProgramDir);
    change.MakeDir(dir);
    QList<LibIndexEntry> entries = LibIndexEntries();
    entries << LibIndexEntry{name, 0};
    WriteLibIndex(change, entries);
    change.Commit();
    // The group is created only now, so a failed write, or an index over the limit of groups,
    // leaves neither a record nor a selector entry behind.
    auto* group = new TLibGroup(this);
    group->Name = name;
    LibGroups.append(group);
    GruppenBox->addItem(group->Name);
    GruppenBox->setCurrentIndex(n);
    GruppenBoxChange();
}

void TForm1::DelGruppeClick()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    CheckLibIndexIntact();
    const QString question =
        QStringLiteral("Möchten Sie die Bauteilgruppe \"") + group->Name + QStringLiteral("\" wirklich löschen?");
    if (MessageBox(this, question, QStringLiteral("Bauteilgruppe löschen"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QString dir = LibGroupDir(ProgramDir, CurGroup);
    // Foreign files would stop the removal half-way: they are found first,
    // and the group stays whole.
    const QStringList foreign = ForeignGroupFiles(dir, group->Parts.Count());
    if (!foreign.isEmpty()) {
        const QString named = foreign.mid(0, 5).join(QStringLiteral(", ")) + (foreign.size() > 5 ? ", ..." : "");
        MessageBox(this,
                   QStringLiteral("Verzeichnis LIB_%1 enthält fremde Dateien.\n"
                                  "Fremd sind: %2\n"
                                  "Dieses Verzeichnis muß leer sein um den Vorgang abzuschließen.\n"
                                  "Entsprechende Dateien von Hand löschen und nochmal probieren.")
                       .arg(CurGroup + 1)
                       .arg(named),
                   QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    const int count = static_cast<int>(LibGroups.size());
    TLibChange change(ProgramDir);
    // A missing directory is already gone; the later ones move down as well.
    change.RemoveTree(dir);
    // Ascending order matters: each directory moves into the number freed just before. Deleting
    // the second of four groups removes LIB_2, then renames LIB_3 to LIB_2 and LIB_4 to LIB_3.
    for (int d = CurGroup + 1; d < count; ++d)
        change.Rename(LibGroupDir(ProgramDir, d), LibGroupDir(ProgramDir, d - 1));
    QList<LibIndexEntry> entries = LibIndexEntries();
    entries.removeAt(CurGroup);
    WriteLibIndex(change, entries);
    change.Commit();
    for (TBauteil* P : group->Parts)
        FreeControl(P);
    group->Parts.Clear();
    LibGroups.remove(CurGroup);
    GruppenBox->removeItem(CurGroup);
    delete group;
    // Set before GruppenBoxChange, which first hides the parts of the group CurGroup names; the
    // old index may now lie past the end or name the group that moved up.
    CurGroup = 0;
    GruppenBox->setCurrentIndex(LibGroups.isEmpty() ? -1 : 0);
    GruppenBoxChange();
}

void TForm1::RenGruppeClick()
{
    TLibGroup* group = ShownGroup();
    if (!group || !NeueGruppeDlg)
        return;
    CheckLibIndexIntact();
    NeueGruppeDlg->GruppenName->setText(group->Name);
    if (ShowModal(NeueGruppeDlg) != mrOk)
        return;
    // Directories are named by number, so a new name changes nothing on disk but the index.
    const QString name = LibGroupName(NeueGruppeDlg->GruppenName->text());
    TLibChange change(ProgramDir);
    QList<LibIndexEntry> entries = LibIndexEntries();
    entries[CurGroup].Name = name;
    WriteLibIndex(change, entries);
    change.Commit();
    group->Name = name;
    GruppenBox->setItemText(CurGroup, group->Name);
    GruppenBox->setCurrentIndex(CurGroup);
    GruppenBoxChange();
}

void TForm1::EditClick()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    // If several parts are marked, the last one wins. The pointer is guarded because the part may
    // be destroyed while its dialog runs; it is tested again after DblClick.
    QPointer<TBauteil> P;
    for (TBauteil* part : group->Parts)
        if (part->GetMarked())
            P = part;
    if (!P)
        return;
    // Tells UMSaveLibPart which part to save while the double-click handler runs. The guard object
    // resets it even when an exception leaves this method.
    LibPartInEdit = P;
    struct Done {
        TForm1* f;
        ~Done() { f->LibPartInEdit = nullptr; }
    } done{this};
    P->DblClick();
    if (P)
        P->SuppressNextDrag = false;
    ArrangeGroup(CurGroup);
}

// Appends hidden clones to the clipboard without emptying it first; CutClick and CopyClick call
// ClearClipboard beforehand.
void TForm1::CopyMarkedLibParts()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    THourGlass busy;
    for (TBauteil* P : group->Parts) {
        if (!P->GetMarked())
            continue;
        TBauteil* C = CloneBauteil(P);
        C->Hide();
        C->DesignatorLabel->Hide();
        C->ValueLabel->Hide();
        ClipBauteilList.Add(C);
    }
}

void TForm1::InsertClipboardIntoLib()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    CheckLibIndexIntact();
    THourGlass busy;
    // All of the clipboard's parts or none.
    QList<TBauteil*> added;
    try {
        TLibChange change(ProgramDir);
        PrepareLibChange(change);
        for (TBauteil* C : ClipBauteilList) {
            TBauteil* P = CloneBauteil(C);
            // Listed at once, so the handler below frees this clone too if a later step throws.
            added << P;
            adoptLibraryPart(this, P);
            P->Show();
            P->SetMarked(true);
            // The part is already in added, hence the minus one: with three parts in the group,
            // the second one inserted gets 3 + 2 - 1 = 4, that is 5.BMP and 5.DAT.
            StoreNewLibPart(change, P, group->Parts.Count() + int(added.size()) - 1);
        }
        QList<LibIndexEntry> entries = LibIndexEntries();
        entries[CurGroup].Count += int(added.size());
        WriteLibIndex(change, entries);
        change.Commit();
    } catch (...) {
        for (TBauteil* P : added)
            FreeControl(P);
        throw;
    }
    for (TBauteil* P : added)
        group->Parts.Add(P);
    ArrangeGroup(CurGroup);
}

void TForm1::InsertClick()
{
    InsertClipboardIntoLib();
}

void TForm1::CutClick()
{
    // Checked before the clipboard is emptied, so a refused cut does not cost the user its
    // contents.
    if (MarkedLibPartCount() > 0)
        CheckLibIndexIntact();
    ClearClipboard();
    // Must come before the deletion, which frees the marked parts the clones are made from.
    CopyMarkedLibParts();
    DeleteMarkedLibParts();
    ArrangeGroup(CurGroup);
}

void TForm1::CopyClick()
{
    // No index check is needed, since copying leaves the library on disk alone.
    ClearClipboard();
    CopyMarkedLibParts();
}

void TForm1::DeleteClick()
{
    DeleteMarkedLibParts();
    // Closes the gaps the deleted parts left in the rows.
    ArrangeGroup(CurGroup);
}
