/*
 * Carries out the commands of the element popups, the symbol buttons and the property dialogs. An
 * element that opened a popup or dialog is recognised by its EditTarget flag, which is cleared
 * once it has been used so that it cannot steer a later command. The marked elements are the
 * second, wider target. The line and text handlers change the flagged element first and then ask
 * whether the other marked ones should follow, while the part handler does only that wider step.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "editor/Bt_dlg.h"
#include "editor/Drumo.h"
#include "editor/LineDlg.h"
#include "editor/Text_Dlg.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Text.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"

// The element that popped its menu or opened its dialog: the last flagged
// one of the list; every flag of the list is cleared.
template <class T>
static T* takeEditTarget(const TElementList<T>& list)
{
    // Stays null when no element is flagged, so callers test the result before using it.
    T* target = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        T* e = list.Items(i);
        // The loop does not stop at the first hit, because a flag left standing further on would
        // misdirect the next command.
        if (e->EditTarget) {
            e->EditTarget = false;
            target = e;
        }
    }
    return target;
}

template <class T>
static int markedCount(const TElementList<T>& list)
{
    int n = 0;
    for (int i = 0; i < list.Count(); ++i)
        n += list.Items(i)->GetMarked() ? 1 : 0;
    return n;
}

void TForm1::BauteilPopupClick(int Tag)
{
    // Taken before the switch so that the flag is cleared for every tag, also for those that do
    // not use the target. Tags 1 to 4 act on this one part, 5 to 7 on whatever is marked.
    TBauteil* target = takeEditTarget(BauteilList);
    switch (Tag) {
    case 1:
        if (target)
            target->DblClick();
        break;
    case 2:
        if (target)
            target->RotateSymbol();
        break;
    case 3:
        if (target)
            target->MirrorLeftRight();
        break;
    case 4:
        if (target)
            target->MirrorTopBottom();
        break;
    case 5:
        SB_CopyClick();
        break;
    case 6:
        SB_CutClick();
        break;
    case 7:
        SB_DelClick();
        break;
    default:
        break;
    }
}

// The line and text popups share their items: properties, copy, cut, delete.
template <class T>
static void elementPopup(TForm1* form, T* target, int Tag)
{
    // The numbers differ from those of the part popup: copy is 2 here and 5 there, since lines and
    // texts have no rotate or mirror items.
    switch (Tag) {
    case 1:
        if (target)
            target->DblClick();
        break;
    case 2:
        form->SB_CopyClick();
        break;
    case 3:
        form->SB_CutClick();
        break;
    case 4:
        form->SB_DelClick();
        break;
    default:
        break;
    }
}

void TForm1::LinePopupClick(int Tag)
{
    elementPopup(this, takeEditTarget(LineList), Tag);
}

void TForm1::TextPopupClick(int Tag)
{
    elementPopup(this, takeEditTarget(TextList), Tag);
}

// The toolbar's symbol commands act on exactly one marked part.
static TBauteil* onlyMarkedPart(const TBList& list)
{
    TBauteil* found = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.Items(i)->GetMarked())
            continue;
        // A second marked part makes the choice ambiguous and gives null, the same result as no
        // marked part. Marked lines, texts and dots do not matter here, unlike in
        // IsSinglePartMarked.
        if (found)
            return nullptr;
        found = list.Items(i);
    }
    return found;
}

void TForm1::RotierenClick()
{
    if (TBauteil* b = onlyMarkedPart(BauteilList))
        b->RotateSymbol();
}

void TForm1::SB_HSpiegelnClick()
{
    if (TBauteil* b = onlyMarkedPart(BauteilList))
        b->MirrorLeftRight();
}

void TForm1::SB_VSpiegelnClick()
{
    if (TBauteil* b = onlyMarkedPart(BauteilList))
        b->MirrorTopBottom();
}

// Changes the form's default style and width only; lines already drawn keep theirs. Cancelling the
// dialog leaves the defaults as they were.
void TForm1::SB_LineDblClick()
{
    if (!Line_Dlg)
        return;
    Line_Dlg->SetLineStyle(DefLineStyle);
    Line_Dlg->SetLineWidth(DefLineWidth);
    if (ShowModal(Line_Dlg) != mrOk)
        return;
    DefLineStyle = uint8_t(Line_Dlg->LineStyle());
    DefLineWidth = uint8_t(Line_Dlg->LineWidth());
}

void TForm1::UMShowMarkedCount(TMessage&)
{
    // With 12 parts, 3 of them marked, the hint reads "|12 Bauteile / 3 markiert".
    SetControlHint(this, QString("|%1 Bauteile / %2 markiert").arg(BauteilList.Count()).arg(markedCount(BauteilList)));
}

void TForm1::UMApplyPartData(TMessage&)
{
    // With one marked part or none there is no other part to pass the data on to, so no question
    // is asked.
    if (markedCount(BauteilList) <= 1 || !BauteilDlg)
        return;
    if (MessageBox(this, "Sollen alle markierten Bauteile die Daten übernehmen?", "Bauteildaten",
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    for (int i = 0; i < BauteilList.Count(); ++i) {
        TBauteil* b = BauteilList.Items(i);
        if (!b->GetMarked())
            continue;
        // Set again for each part, so ApplyPartDlg finds it true whatever the previous call left
        // in it.
        BauteilDlg->BezeichnungChanged = true;
        b->ApplyPartDlg();
    }
}

// Style and width go through the line's record, which sets its points
// again and so gives it the bounds of the new width.
static void applyLineStyle(TLine* l, uint8_t style, uint8_t width)
{
    TLineRecordV3 r;
    // Filled before the change, so the load below puts back the line's present points together
    // with the new style and width.
    l->SaveToRecordV3(r);
    l->LineStyle = style;
    l->LineWidth = width;
    r.LineStyle = style;
    r.LineWidth = width;
    l->LoadFromRecordV3(r);
    l->Repaint();
}

void TForm1::UMApplyLineStyle(TMessage&)
{
    if (!Line_Dlg)
        return;
    // Read once, so the flagged line and the marked ones get the same values even though a message
    // box comes between them.
    const uint8_t style = uint8_t(Line_Dlg->LineStyle());
    const uint8_t width = uint8_t(Line_Dlg->LineWidth());
    const int marked = markedCount(LineList);
    for (int i = 0; i < LineList.Count(); ++i) {
        TLine* l = LineList.Items(i);
        if (!l->EditTarget)
            continue;
        applyLineStyle(l, style, width);
        l->EditTarget = false;
    }
    if (marked <= 1)
        return;
    if (MessageBox(this, "Sollen alle markierten Linien den Stil übernehmen?", "Linieneigenschaften",
                   MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // An edited line that is also marked is simply given the same values again.
    for (int i = 0; i < LineList.Count(); ++i)
        if (LineList.Items(i)->GetMarked())
            applyLineStyle(LineList.Items(i), style, width);
}

void TForm1::UMEditTextStyle(TMessage&)
{
    if (!TextDlg)
        return;
    // Counted before the dialog opens; the question after it relies on this number.
    const int marked = markedCount(TextList);
    // With several texts marked only the font can be changed.
    if (marked > 1)
        TextDlg->E_Text->setEnabled(false);
    const int result = ShowModal(TextDlg);
    if (result == mrOk) {
        // The dialog's Label1 carries the chosen font, which is read back from there.
        const TFont font = FontFromQFont(TextDlg->Label1->font());
        for (int i = 0; i < TextList.Count(); ++i) {
            TText* t = TextList.Items(i);
            if (!t->EditTarget)
                continue;
            t->Text = TextDlg->E_Text->text().left(TText::MaxLength);
            t->AssignFont(&font);
            t->Repaint();
            t->EditTarget = false;
            // Emptied, a free text has no extent left to hit, mark or
            // delete: it goes. A part's label stays with its part.
            if (t->Text.isEmpty() && !t->IsPartLabel) {
                // Stepping back keeps the next text from being skipped: with index 2 removed, its
                // successor moves to 2, i becomes 1 and the loop goes on at 2. The entry leaves
                // the list before the text is freed, so the list never holds a dead pointer.
                TextList.Delete(i--);
                FreeControl(t);
            }
        }
        if (marked > 1 && MessageBox(this, "Sollen alle markierten Texte den Stil übernehmen?", "Texteigenschaften",
                                     MB_ICONQUESTION | MB_YESNO) == IDYES) {
            // Walks the list afresh, so a text removed above is not touched.
            for (int i = 0; i < TextList.Count(); ++i) {
                TText* t = TextList.Items(i);
                if (!t->GetMarked())
                    continue;
                t->AssignFont(&font);
                t->Repaint();
            }
        }
    } else {
        // After a cancel the flags still have to go, or the next edit would also change these
        // texts.
        for (int i = 0; i < TextList.Count(); ++i)
            TextList.Items(i)->EditTarget = false;
    }
    TextDlg->E_Text->setEnabled(true);
}
