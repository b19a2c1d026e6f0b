/*
 * Numbers the parts' designators and handles the groups by which elements are marked together.
 * Numbering works on a list with one entry per part in the order of BauteilList, so results are
 * written back by index. Grouping works on the Group number that texts, parts, lines and dots all
 * carry, and ungrouping sets it to 0.
 */
#include "editor/Drumo.h"
#include "editor/Numbering.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Dialogs.h"

namespace {

// The schematic's elements in the order the group commands visit them:
// texts, parts, lines, dots.
QList<TElement*> groupOrder(const TForm1& f)
{
    QList<TElement*> all;
    for (int i = 0; i < f.TextList.Count(); ++i)
        all << f.TextList.Items(i);
    for (int i = 0; i < f.BauteilList.Count(); ++i)
        all << f.BauteilList.Items(i);
    for (int i = 0; i < f.LineList.Count(); ++i)
        all << f.LineList.Items(i);
    for (int i = 0; i < f.PunktList.Count(); ++i)
        all << f.PunktList.Items(i);
    // Lets the callers use every entry without a null test.
    all.removeAll(nullptr);
    return all;
}

} // namespace

QList<TDesignator> TForm1::PlanDesignators() const
{
    QList<TDesignator> list;
    list.reserve(BauteilList.Count());
    // A part without a label still gets an empty entry. Leaving it out would shift the later ones,
    // and SB_AutoNumClick would write numbers to the wrong parts.
    for (const TBauteil* b : BauteilList)
        if (b && b->DesignatorLabel)
            list << TDesignator{b->DesignatorLabel->Text, b->DesignatorLabel->ShownText};
        else
            list << TDesignator{};
    return list;
}

QString TForm1::NextDesignator(const QString& Template)
{
    return NextDesignatorOf(Template, PlanDesignators());
}

void TForm1::SB_AutoNumClick()
{
    if (MessageBox(this, "Sollen alle Bauteile neu durchnummeriert werden?", "Bauteile neu nummerieren",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // All texts are worked out from one snapshot before the first label changes.
    const QList<QString> shown = RenumberedShownTexts(PlanDesignators());
    for (int i = 0; i < BauteilList.Count(); ++i) {
        TBauteil* b = BauteilList.Items(i);
        if (b && b->DesignatorLabel && b->DesignatorLabel->IsAutoNumbered())
            b->DesignatorLabel->SetShownText(shown[i]);
    }
}

void TForm1::UMNumberPlaceholders(TMessage&)
{
    for (int i = 0; i < BauteilList.Count(); ++i) {
        TBauteil* b = BauteilList.Items(i);
        if (!b || !b->DesignatorLabel || b->DesignatorLabel->ShownText != QLatin1String("@###"))
            continue;
        // Its own placeholder must not count.
        b->DesignatorLabel->SetShownText(QString());
        // NextDesignator reads the parts again on each call, so numbers given earlier in this loop
        // are counted.
        b->DesignatorLabel->SetShownText(NextDesignator(b->DesignatorLabel->Text));
    }
}

void TForm1::GroupMarked()
{
    QList<int16_t> used;
    used.reserve(PlanElementCount());
    // Unmarked elements are included, so the new group cannot merge with an existing one. Marked
    // elements that already had a group leave it for the new one.
    ForEachPlanElement([&](const TElement* e) { used << e->Group; });
    const int16_t G = FreeGroupNumber(used);
    ForEachPlanElement([G](TElement* e) {
        if (e->GetMarked())
            e->Group = G;
    });
}

void TForm1::UngroupMarked()
{
    // Only marked members leave their group; unmarked ones keep the number.
    for (TElement* e : groupOrder(*this))
        if (e->GetMarked()) {
            e->Group = 0;
            e->SetMarked(false);
        }
}

void TForm1::SB_GruppierenClick()
{
    GroupMarked();
}

void TForm1::SB_GruppeAufloesenClick()
{
    UngroupMarked();
}

void TForm1::UMMarkGroup(TMessage& Msg)
{
    // The message carries the group number in WParam, narrowed to the type of Group so that the
    // comparison fits.
    const auto G = static_cast<int16_t>(Msg.WParam);
    for (TElement* e : groupOrder(*this))
        if (e->Group == G)
            e->SetMarked(true);
}

void TForm1::UMUnmarkGroup(TMessage& Msg)
{
    const auto G = static_cast<int16_t>(Msg.WParam);
    for (TElement* e : groupOrder(*this))
        if (e->Group == G)
            e->SetMarked(false);
}
