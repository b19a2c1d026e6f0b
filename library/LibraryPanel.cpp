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
    if (TLibGroup* old = ShownGroup())
        for (TBauteil* P : old->Parts) {
            P->Hide();
            P->SetMarked(false);
        }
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
        StoreNewLibPart(P);
    } catch (...) {
        FreeControl(P);
        throw;
    }
    group->Parts.Add(P);
    ArrangeGroup(CurGroup);
    SaveLibIndex();
}

void TForm1::NeueGruppeClick()
{
    if (!NeueGruppeDlg)
        return;
    CheckLibIndexIntact();
    NeueGruppeDlg->GruppenName->setText(QString());
    if (ShowModal(NeueGruppeDlg) != mrOk)
        return;
    auto* group = new TLibGroup(this);
    LibGroups.append(group);
    const int n = static_cast<int>(LibGroups.size()) - 1;
    group->Name = LibGroupName(NeueGruppeDlg->GruppenName->text());
    GruppenBox->addItem(group->Name);
    // An existing directory of that number is used as it is.
    QDir().mkdir(LibGroupDir(ProgramDir, n));
    SaveLibIndex();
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
    for (TBauteil* P : group->Parts)
        P->SetMarked(true);
    DeleteMarkedLibParts();
    if (!RemoveLibGroupDir(ProgramDir, CurGroup, static_cast<int>(LibGroups.size()))) {
        MessageBox(this,
                   QStringLiteral("Verzeichnis LIB_%1 enthält fremde Dateien.\n"
                                  "Dieses Verzeichnis muß leer sein um den Vorgang abzuschließen.\n"
                                  "Entsprechende Dateien von Hand löschen und nochmal probieren.")
                       .arg(CurGroup + 1),
                   QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    LibGroups.remove(CurGroup);
    GruppenBox->removeItem(CurGroup);
    delete group;
    CurGroup = 0;
    SaveLibIndex();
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
    group->Name = LibGroupName(NeueGruppeDlg->GruppenName->text());
    GruppenBox->setItemText(CurGroup, group->Name);
    SaveLibIndex();
    GruppenBox->setCurrentIndex(CurGroup);
    GruppenBoxChange();
}

void TForm1::EditClick()
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    QPointer<TBauteil> P;
    for (TBauteil* part : group->Parts)
        if (part->GetMarked())
            P = part;
    if (!P)
        return;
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
    for (TBauteil* C : ClipBauteilList) {
        TBauteil* P = CloneBauteil(C);
        adoptLibraryPart(this, P);
        P->Show();
        P->SetMarked(true);
        try {
            StoreNewLibPart(P);
        } catch (...) {
            FreeControl(P);
            // The parts stored before this one stay, and the index counts them.
            ArrangeGroup(CurGroup);
            try {
                SaveLibIndex();
            } catch (const Exception&) {
                // The first failure is the one reported.
            }
            throw;
        }
        group->Parts.Add(P);
    }
    ArrangeGroup(CurGroup);
    SaveLibIndex();
}

void TForm1::InsertClick()
{
    InsertClipboardIntoLib();
}

void TForm1::CutClick()
{
    if (MarkedLibPartCount() > 0)
        CheckLibIndexIntact();
    ClearClipboard();
    CopyMarkedLibParts();
    DeleteMarkedLibParts();
    ArrangeGroup(CurGroup);
}

void TForm1::CopyClick()
{
    ClearClipboard();
    CopyMarkedLibParts();
}

void TForm1::DeleteClick()
{
    DeleteMarkedLibParts();
    ArrangeGroup(CurGroup);
}
