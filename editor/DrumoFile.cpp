/*
 * Turns the element lists into a plan value for saving and a plan back into elements for loading,
 * and runs the file commands around that. A load reads and checks the whole file before DeleteAll
 * empties the lists, so a failed read leaves the open schematic untouched. The factories put a new
 * element on the drawing surface and fill it from its record, but adding it to a list is left to
 * the caller. Commands that replace the schematic first offer to save it, and opening or saving
 * sets PlanFileName only after success.
 */
#include <QFileInfo>
#include <QLabel>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "editor/SBEx.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"

// The file name as the status line and the caption show it: only A-Z lowered.
static QString lowerAscii(QString s)
{
    // Also used to compare history names: "PLAN_Ä" becomes "plan_Ä", so names that differ in the
    // case of an umlaut count as different.
    for (QChar& c : s)
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return s;
}

void TForm1::ShowStatus(const QString& text)
{
    Statusline->setText(text);
    // Draws at once. A normal update would wait for the event loop, which does not run while a
    // load or save is busy.
    Statusline->repaint();
}

// ---------------------------------------------------------------------------
// Factories

// A part's labels lie above it: their parent is given after the part's.
static TBauteil* newPart(TForm1* form)
{
    auto* b = new TBauteil(form);
    b->SetParent(form->ZeichenEbene);
    // The labels are controls of their own and do not take the flag from the part, so all three
    // are set.
    const bool hover = form->SensitiveMaus->isChecked();
    b->HoverEnabled = hover;
    b->DesignatorLabel->HoverEnabled = hover;
    b->ValueLabel->HoverEnabled = hover;
    b->DesignatorLabel->SetParent(form->ZeichenEbene);
    b->ValueLabel->SetParent(form->ZeichenEbene);
    return b;
}

static void givePopups(TForm1* form, TBauteil* b)
{
    b->PopupMenu = form->BauteilPopup;
    b->DesignatorLabel->PopupMenu = form->TextPopup;
    b->ValueLabel->PopupMenu = form->TextPopup;
}

// The part and its two labels are in no list on return. The caller adds the part to a part list
// and the labels to the matching text list, or they would be missed when that list is freed.
TBauteil* TForm1::CreateBauteilV3(const TBauteilRecordV3& R, const QByteArray& Bits)
{
    TBauteil* b = newPart(this);
    b->LoadFromRecordV3(R, Bits);
    givePopups(this, b);
    return b;
}

TBauteil* TForm1::CreateBauteilV2(const TBauteilRecordV2& R)
{
    TBauteil* b = newPart(this);
    b->LoadFromRecordV2(R);
    givePopups(this, b);
    return b;
}

// The steps every factory shares: owner, parent, hover flag, record, popup.
template <class T, class Load>
static T* createElement(TForm1* form, QMenu* popup, Load load)
{
    // The record version is the only thing that differs between the V2 and V3 factories, so it
    // comes in as a callable. It runs before this function returns, which keeps the record
    // captured by reference valid.
    auto* e = new T(form);
    e->SetParent(form->ZeichenEbene);
    e->HoverEnabled = form->SensitiveMaus->isChecked();
    load(e);
    e->PopupMenu = popup;
    return e;
}

TText* TForm1::CreateTextV2(const TTextRecordV2& R)
{
    return createElement<TText>(this, TextPopup, [&](TText* t) { t->LoadFromRecordV2(R); });
}

TText* TForm1::CreateTextV3(const TTextRecordV3& R)
{
    return createElement<TText>(this, TextPopup, [&](TText* t) { t->LoadFromRecordV3(R); });
}

TLine* TForm1::CreateLineV2(const TLineRecordV2& R)
{
    return createElement<TLine>(this, LinePopup, [&](TLine* l) { l->LoadFromRecordV2(R); });
}

TLine* TForm1::CreateLineV3(const TLineRecordV3& R)
{
    return createElement<TLine>(this, LinePopup, [&](TLine* l) { l->LoadFromRecordV3(R); });
}

TPunkt* TForm1::CreatePunktV2(const TPunktRecordV2& R)
{
    // Dots have no popup, hence the null menu.
    return createElement<TPunkt>(this, nullptr, [&](TPunkt* p) { p->LoadFromRecordV2(R); });
}

TPunkt* TForm1::CreatePunktV3(const TPunktRecordV3& R)
{
    return createElement<TPunkt>(this, nullptr, [&](TPunkt* p) { p->LoadFromRecordV3(R); });
}

// ---------------------------------------------------------------------------
// Writing and reading

PlanV3 TForm1::PlanFromLists() const
{
    PlanV3 plan;
    plan.UserInfo = UserInfo;
    for (int i = 0; i < BauteilList.Count(); ++i) {
        const TBauteil* b = BauteilList.Items(i);
        PlanPart part;
        b->SaveToRecordV3(part.Record);
        part.Bits = b->SymbolBits();
        plan.Parts.push_back(std::move(part));
    }
    for (int i = 0; i < TextList.Count(); ++i) {
        const TText* t = TextList.Items(i);
        // A part brings its labels along when it is rebuilt, so writing them as texts too would
        // double them on the next load.
        if (t->IsPartLabel)
            continue;
        TTextRecordV3 r;
        t->SaveToRecordV3(r);
        plan.Texts.push_back(r);
    }
    for (int i = 0; i < LineList.Count(); ++i) {
        TLineRecordV3 r;
        LineList.Items(i)->SaveToRecordV3(r);
        plan.Lines.push_back(r);
    }
    for (int i = 0; i < PunktList.Count(); ++i) {
        TPunktRecordV3 r;
        PunktList.Items(i)->SaveToRecordV3(r);
        plan.Punkte.push_back(r);
    }
    return plan;
}

bool TForm1::SavePlan(const QString& FileName)
{
    ShowStatus("Speichere Datei: " + lowerAscii(FileName) + "...");
    // The plan is first turned into bytes in memory. The target file is touched only if that
    // worked, and the error shown is that of the stage that failed.
    PlanWriteResult written = WritePlanFile(PlanFromLists(), FileName);
    QString error = written.Error;
    // Written whole beside the target and renamed over it, so a failed save
    // leaves the old file as it was.
    if (written.Ok() && WriteFileWhole(FileName, written.Bytes, &error)) {
        ShowStatus("Fertig.");
        return true;
    }
    ShowStatus(QString());
    // The message box waits for the user, so the hourglass set by the caller must not stay on.
    SetScreenCursor(crDefault);
    MessageBox(this, error, "Speichern", MB_OK | MB_ICONSTOP);
    return false;
}

void TForm1::BuildFromPlan(const PlanV3& plan)
{
    // The lists are only appended to here; LoadPlan empties them first.
    UserInfo = plan.UserInfo;
    for (const PlanPart& part : plan.Parts) {
        TBauteil* b = CreateBauteilV3(part.Record, part.Bits);
        // A loaded part keeps its saved number: the label gets its own shown text again through
        // the setter, not a new one from the counter.
        if (b->DesignatorLabel->IsAutoNumbered())
            b->DesignatorLabel->SetShownText(b->DesignatorLabel->ShownText);
        TextList.Add(b->DesignatorLabel);
        TextList.Add(b->ValueLabel);
        BauteilList.Add(b);
    }
    for (const auto& r : plan.Texts)
        TextList.Add(CreateTextV3(r));
    for (const auto& r : plan.Lines)
        LineList.Add(CreateLineV3(r));
    for (const auto& r : plan.Punkte)
        PunktList.Add(CreatePunktV3(r));
}

// Same steps for the older format. PlanFromLists produces only the V3 form, so a schematic loaded
// this way is converted by its next save.
void TForm1::BuildFromPlan(const PlanV2& plan)
{
    UserInfo = plan.UserInfo;
    for (const auto& r : plan.Parts) {
        TBauteil* b = CreateBauteilV2(r);
        if (b->DesignatorLabel->IsAutoNumbered())
            b->DesignatorLabel->SetShownText(b->DesignatorLabel->ShownText);
        BauteilList.Add(b);
        TextList.Add(b->DesignatorLabel);
        TextList.Add(b->ValueLabel);
    }
    for (const auto& r : plan.Texts)
        TextList.Add(CreateTextV2(r));
    for (const auto& r : plan.Lines)
        LineList.Add(CreateLineV2(r));
    for (const auto& r : plan.Punkte)
        PunktList.Add(CreatePunktV2(r));
}

bool TForm1::LoadPlan(const QString& FileName)
{
    ShowStatus("Lade Datei: " + lowerAscii(FileName) + "...");
    QByteArray bytes;
    QString error;
    PlanReadResult read;
    // One error string serves both stages: it comes from the file access, with its size limit, or
    // else from parsing the bytes.
    if (ReadFileWhole(FileName, MaxPlanFileSize, &bytes, &error)) {
        read = ReadPlanFile(bytes, FileName);
        error = read.Error;
    }
    if (!error.isEmpty()) {
        // Nothing was cleared: the schematic, its name and title block stay.
        ShowStatus(QString());
        SetScreenCursor(crDefault);
        MessageBox(this, error, "Öffnen", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (read.IsV2()) {
        SetScreenCursor(crDefault);
        const int answer = MessageBox(this,
                                      "Datei wurde mit Drumo 2.0 erstellt.\rSoll die Datei in das neue Format "
                                      "konvertiert werden ?",
                                      "Drumo 3.0", MB_OKCANCEL | MB_ICONQUESTION);
        // Still before DeleteAll, so declining the conversion keeps the open schematic. The caller
        // resets the cursor.
        if (answer != IDOK) {
            ShowStatus(QString());
            return false;
        }
        SetScreenCursor(crHourGlass);
        ShowStatus("Lade Datei: " + lowerAscii(FileName) + "...");
    }
    // From here on the old schematic is gone. DeleteAll leaves "Fertig." in the status line, so
    // the loading text has to be set again.
    DeleteAll();
    SetScreenCursor(crHourGlass);
    // Making the elements is the long step: the status line says so.
    ShowStatus("Lade Datei: " + lowerAscii(FileName) + "...");
    if (read.IsV2())
        BuildFromPlan(std::get<PlanV2>(read.Plan));
    else
        BuildFromPlan(std::get<PlanV3>(read.Plan));
    ShowStatus("Fertig.");
    // The view starts at the top left corner, wherever the previous schematic was scrolled to.
    DrumoBox->HorzScrollBar().SetPosition(0);
    DrumoBox->VertScrollBar().SetPosition(0);
    return true;
}

void TForm1::DeleteAll()
{
    ShowStatus("Lösche alle Objekte...");
    // Put back at the end because the callers differ: LoadPlan comes with an hourglass,
    // SB_NeuClick without one. The title block and file name are not reset here.
    const TCursor before = ScreenCursor();
    SetScreenCursor(crHourGlass);
    // Part labels are members of the text list and go before their parts.
    TextList.FreeAll();
    BauteilList.FreeAll();
    LineList.FreeAll();
    PunktList.FreeAll();
    SetScreenCursor(before);
    ShowStatus("Fertig.");
}

// ---------------------------------------------------------------------------
// Commands

bool TForm1::AskToSave(const QString& caption)
{
    // True means that the command may go on. An empty schematic has nothing to lose, so no
    // question is asked.
    if (PlanElementCount() <= 0)
        return true;
    const int answer =
        MessageBox(this, "Soll der aktuelle Schaltplan gespeichert werden?", caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO)
        return true;
    // Any answer other than yes or no counts as a cancel.
    if (answer != IDYES)
        return false;
    // A save that did not happen cancels the command, so nothing is lost.
    return SaveCurrent();
}

bool TForm1::OpenPlan(const QString& FileName)
{
    if (!AskToSave("Öffnen"))
        return false;
    if (!QFileInfo(FileName).isFile()) {
        MessageBox(this, "Datei nicht gefunden", "Öffnen", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetScreenCursor(crHourGlass);
    const bool ok = LoadPlan(FileName);
    // After a failed load the old name still belongs to the elements on the surface.
    if (ok) {
        PlanFileName = FileName;
        UpdateCaption();
    }
    SetScreenCursor(crDefault);
    return ok;
}

void TForm1::SB_NeuClick()
{
    if (!AskToSave("Neu"))
        return;
    DeleteAll();
    UserInfo = TSchriftfeld();
    // With no name the next save goes through SaveAs and asks for one.
    PlanFileName.clear();
    UpdateCaption();
}

void TForm1::SB_LoadClick()
{
    if (!OpenDialog1.Execute(this))
        return;
    if (!OpenPlan(OpenDialog1.FileName))
        return;
    // A file already in the history keeps its place; it is not moved to the front.
    for (int i = 1; i <= 4; ++i)
        if (lowerAscii(HistoryFiles[i]) == lowerAscii(PlanFileName))
            return;
    // Runs from the end so that each name is copied before it is overwritten: A, B, C, D and a new
    // E give E, A, B, C, and D drops out.
    for (int i = 4; i > 1; --i)
        HistoryFiles[i] = HistoryFiles[i - 1];
    HistoryFiles[1] = PlanFileName;
    UpdateHistoryMenu();
}

bool TForm1::SaveCurrent()
{
    SetScreenCursor(crHourGlass);
    // A cancelled file dialog comes back as false, which AskToSave passes on to stop its command.
    const bool ok = PlanFileName.isEmpty() ? SaveAs() : SavePlan(PlanFileName);
    SetScreenCursor(crDefault);
    return ok;
}

void TForm1::SB_SaveClick()
{
    SaveCurrent();
}

bool TForm1::SaveAs()
{
    SaveDialog1.FilterIndex = 1;
    SaveDialog1.FileName = PlanFileName;
    // SaveCurrent calls this under an hourglass, so the dialog gets the normal cursor and the
    // earlier one returns afterwards.
    const TCursor before = ScreenCursor();
    SetScreenCursor(crDefault);
    const bool chosen = SaveDialog1.Execute(this);
    SetScreenCursor(before);
    if (!chosen)
        return false;
    SetScreenCursor(crHourGlass);
    const bool ok = SavePlan(SaveDialog1.FileName);
    // A failed save keeps the old name, so the next save does not aim at the file that could not
    // be written.
    if (ok) {
        PlanFileName = SaveDialog1.FileName;
        UpdateCaption();
    }
    SetScreenCursor(crDefault);
    return ok;
}

void TForm1::SaveAsClick()
{
    SaveAs();
}
