/*
 * Copies, cuts, pastes and deletes the marked elements of the schematic, which are held in four
 * lists for parts, texts, lines and dots. Four clipboard lists mirror them and hold hidden copies
 * that are elements in their own right. Pasting makes fresh copies of these, so the same content
 * can be pasted again and again. The button handlers only chain the steps, and their order
 * matters: the clipboard is emptied before copying, and copying comes before deleting, since both
 * go by the same marks.
 */
#include <QAction>
#include <QMenu>

#include "editor/Drumo.h"
#include "editor/Numbering.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Application.h"

namespace {

// Every change of the schematic's or the clipboard's lists, whatever key,
// menu, button or popup asked for it: a move under way ends first, as if
// never begun, for its image and its press belong to the lists as they
// were. Then the status text, the hourglass while the work runs, "Fertig.".
class ListWork {
public:
    ListWork(TForm1* form, const QString& text) : m_form(form)
    {
        m_form->CancelMove();
        m_form->ShowStatus(text);
        SetScreenCursor(crHourGlass);
    }
    // Runs also when an exception leaves the work, as it can in PasteClipboard, so the hourglass
    // does not stay behind.
    ~ListWork()
    {
        SetScreenCursor(crDefault);
        m_form->ShowStatus(QStringLiteral("Fertig."));
    }

private:
    TForm1* m_form;
};

// Labels are shown and hidden separately from their part, and a part may lack either one, hence
// the checks.
void hideWithLabels(TBauteil* b)
{
    b->Hide();
    if (b->DesignatorLabel)
        b->DesignatorLabel->Hide();
    if (b->ValueLabel)
        b->ValueLabel->Hide();
}

void showWithLabels(TBauteil* b)
{
    b->Show();
    if (b->DesignatorLabel)
        b->DesignatorLabel->Show();
    if (b->ValueLabel)
        b->ValueLabel->Show();
}

} // namespace

void TForm1::DeleteMarked()
{
    ListWork work(this, QStringLiteral("Lösche alle markierten Objekte..."));
    // A label goes with its part and never alone.
    for (int i = 0; i < BauteilList.Count(); ++i) {
        // The part's mark overrules the label's in both directions. A label marked alone under an
        // unmarked part loses its mark and survives; an unmarked label of a marked part is marked
        // and goes.
        TBauteil* b = BauteilList.Items(i);
        for (TText* label : {b->DesignatorLabel.data(), b->ValueLabel.data()})
            if (label && label->GetMarked() != b->GetMarked())
                label->SetMarked(b->GetMarked());
    }
    // Labels are freed with the texts, before the parts that own them.
    TextList.FreeMarked();
    BauteilList.FreeMarked();
    LineList.FreeMarked();
    PunktList.FreeMarked();
}

void TForm1::ClearClipboard()
{
    ListWork work(this, QStringLiteral("Lösche die Zwischenablage..."));
    // The labels of the clipboard's parts are in this list too, so texts go before parts here as
    // well, as in DeleteMarked.
    ClipTextList.FreeAll();
    ClipBauteilList.FreeAll();
    ClipLineList.FreeAll();
    ClipPunktList.FreeAll();
}

void TForm1::CopyMarked()
{
    // Appends to the clipboard lists without emptying them; callers run ClearClipboard first.
    ListWork work(this, QStringLiteral("Kopiere markierte Objekte in die Zwischenablage..."));
    for (int i = 0; i < BauteilList.Count(); ++i) {
        TBauteil* b = BauteilList.Items(i);
        if (!b->GetMarked())
            continue;
        // The clone brings its own labels. They are entered in ClipTextList beside the free texts,
        // and IsPartLabel tells the two kinds apart later.
        TBauteil* copy = CloneBauteil(b);
        hideWithLabels(copy);
        ClipBauteilList.Add(copy);
        ClipTextList.Add(copy->DesignatorLabel);
        ClipTextList.Add(copy->ValueLabel);
    }
    for (int i = 0; i < TextList.Count(); ++i) {
        TText* t = TextList.Items(i);
        // Labels were copied with their parts above and would otherwise be in the clipboard twice.
        // A marked label of an unmarked part is not copied at all.
        if (!t->GetMarked() || t->IsPartLabel)
            continue;
        TTextRecordV2 r;
        // Texts, lines and dots are copied by saving them to a record and building a new element
        // from it.
        t->SaveToRecordV2(r);
        TText* copy = CreateTextV2(r);
        copy->Hide();
        ClipTextList.Add(copy);
    }
    for (int i = 0; i < LineList.Count(); ++i) {
        TLine* l = LineList.Items(i);
        if (!l->GetMarked())
            continue;
        TLineRecordV3 r;
        l->SaveToRecordV3(r);
        TLine* copy = CreateLineV3(r);
        copy->Hide();
        ClipLineList.Add(copy);
    }
    for (int i = 0; i < PunktList.Count(); ++i) {
        TPunkt* p = PunktList.Items(i);
        if (!p->GetMarked())
            continue;
        TPunktRecordV2 r;
        p->SaveToRecordV2(r);
        TPunkt* copy = CreatePunktV2(r);
        copy->Hide();
        ClipPunktList.Add(copy);
    }
}

// True when exactly one part is marked and no free text, line or dot with it. Marked labels do not
// count, so a part marked together with its two labels still passes.
bool TForm1::IsSinglePartMarked() const
{
    int parts = 0;
    for (int i = 0; i < BauteilList.Count(); ++i)
        parts += BauteilList.Items(i)->GetMarked() ? 1 : 0;
    if (parts != 1)
        return false;
    for (int i = 0; i < TextList.Count(); ++i)
        if (TextList.Items(i)->GetMarked() && !TextList.Items(i)->IsPartLabel)
            return false;
    for (int i = 0; i < LineList.Count(); ++i)
        if (LineList.Items(i)->GetMarked())
            return false;
    for (int i = 0; i < PunktList.Count(); ++i)
        if (PunktList.Items(i)->GetMarked())
            return false;
    return true;
}

void TForm1::PasteClipboard()
{
    ListWork work(this, QStringLiteral("Füge Objekte aus der Zwischenablage ein..."));
    // Each pasted part is numbered with the ones pasted before it counted.
    TDesignatorCounter numbers(PlanDesignators());
    for (int i = 0; i < ClipBauteilList.Count(); ++i) {
        TBauteil* clip = ClipBauteilList.Items(i);
        // The clipboard's own part is shifted, not just the pasted one, so repeated pastes form a
        // staircase: a part copied at left 100 lands at 111, then at 122. The other kinds do the
        // same in steps of 8.
        clip->MoveTo(QPoint(clip->Left() + 11, clip->Top() + 11));
        TBauteil* b = CloneBauteil(clip);
        if (b->DesignatorLabel->IsAutoNumbered()) {
            try {
                b->DesignatorLabel->SetShownText(numbers.Next(b->DesignatorLabel->Text));
            } catch (...) {
                // A part that cannot be numbered stays off the surface;
                // its labels go with it.
                FreeControl(b);
                // Ends the whole paste. Parts pasted before this one stay in the lists, while the
                // remaining parts and all texts, lines and dots are not pasted.
                throw;
            }
            // Without this, two pasted parts of the same kind could get the same number, for the
            // counter was filled before the loop.
            numbers.Add({b->DesignatorLabel->Text, b->DesignatorLabel->ShownText});
        }
        showWithLabels(b);
        b->IsLibraryItem = false;
        b->SetMarked(true);
        BauteilList.Add(b);
        TextList.Add(b->DesignatorLabel);
        TextList.Add(b->ValueLabel);
    }
    for (int i = 0; i < ClipTextList.Count(); ++i) {
        TText* clip = ClipTextList.Items(i);
        // Labels came in with their parts in the loop above.
        if (clip->IsPartLabel)
            continue;
        clip->SetBounds(clip->Left() + 8, clip->Top() + 8, clip->Width(), clip->Height());
        TTextRecordV2 r;
        clip->SaveToRecordV2(r);
        TText* t = CreateTextV2(r);
        t->Show();
        t->SetMarked(true);
        TextList.Add(t);
    }
    for (int i = 0; i < ClipLineList.Count(); ++i) {
        TLine* clip = ClipLineList.Items(i);
        // A line is placed by its two end points, not by a rectangle as texts and dots are.
        clip->SetPoints(QPoint(clip->StartPoint.X + 8, clip->StartPoint.Y + 8),
                        QPoint(clip->EndPoint.X + 8, clip->EndPoint.Y + 8));
        TLineRecordV3 r;
        clip->SaveToRecordV3(r);
        TLine* l = CreateLineV3(r);
        l->Show();
        l->SetMarked(true);
        LineList.Add(l);
    }
    for (int i = 0; i < ClipPunktList.Count(); ++i) {
        TPunkt* clip = ClipPunktList.Items(i);
        clip->SetBounds(clip->Left() + 8, clip->Top() + 8, clip->Width(), clip->Height());
        TPunktRecordV2 r;
        clip->SaveToRecordV2(r);
        TPunkt* p = CreatePunktV2(r);
        p->Show();
        p->SetMarked(true);
        PunktList.Add(p);
    }
    // The pasted elements are the marked ones now, so they become one group. A single part needs
    // none, as its labels belong to it anyway.
    if (!IsSinglePartMarked())
        GroupMarked();
}

void TForm1::SB_CopyClick()
{
    ClearClipboard();
    CopyMarked();
    CopyMarkedLibParts();
}

void TForm1::SB_CutClick()
{
    ClearClipboard();
    CopyMarked();
    // Deleting frees the marked originals, so the copies must exist by now. The library parts
    // follow the same order below.
    DeleteMarked();
    CopyMarkedLibParts();
    DeleteMarkedLibParts();
    ArrangeGroup(CurGroup);
}

void TForm1::SB_InsertClick()
{
    // Old marks must go first, or PasteClipboard would group formerly marked elements with the
    // pasted ones.
    TMessage m;
    UMDeselectAll(m);
    PasteClipboard();
}

void TForm1::SB_DelClick()
{
    DeleteMarked();
    DeleteMarkedLibParts();
    ArrangeGroup(CurGroup);
}

// The entry with the object name "Einfuegen" depends on the clipboard's content, every other entry
// on at least one marked element. Renaming that action would make it follow the marks instead.
void TForm1::PlanPopupPopup()
{
    int marked = 0;
    for (TElement* e : PlanElements())
        marked += e->GetMarked() ? 1 : 0;
    const bool hasClip =
        ClipBauteilList.Count() + ClipTextList.Count() + ClipLineList.Count() + ClipPunktList.Count() > 0;
    for (QAction* a : PlanPopup->actions()) {
        if (a->objectName() == QLatin1String("Einfuegen"))
            a->setEnabled(hasClip);
        else
            a->setEnabled(marked > 0);
    }
}
