#include <QComboBox>
#include <QFile>
#include <QLabel>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "editor/SBEx.h"
#include "editor/UTitel.h"
#include "elements/Bauteil.h"
#include "library/LibGroup.h"
#include "library/LibraryFiles.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

namespace {

// The problems of one start-up, shown together once the library is read.
constexpr int kShownProblems = 8;

QString problemReport(const QStringList& problems, bool indexIntact)
{
    QString text = QStringLiteral("Die Bauteilbibliothek ist nicht in Ordnung:\n");
    for (int i = 0; i < problems.size() && i < kShownProblems; ++i)
        text += QStringLiteral("\n• ") + problems[i];
    if (problems.size() > kShownProblems)
        text += QStringLiteral("\n• ... und %1 weitere").arg(problems.size() - kShownProblems);
    text += indexIntact ? QStringLiteral("\n\nEin Bauteil ohne lesbares Symbol wird als leeres Quadrat gezeigt.")
                        : QStringLiteral("\n\nGeladen ist, was sich lesen ließ. Damit nichts verloren geht, "
                                         "lässt sich die Bibliothek in dieser Sitzung nicht verändern.");
    return text;
}

// The data file's lines from the part's current labels and description.
QByteArray partDataBytes(const TBauteil* P)
{
    LibPartData d;
    auto offset = [P](const TText* label, TSmallPoint fallback) {
        return label ? TSmallPoint{ToInt16(label->Left() - P->Left()), ToInt16(label->Top() - P->Top())} : fallback;
    };
    d.DesignatorOffset = offset(P->DesignatorLabel, P->DesignatorOffset);
    d.ValueOffset = offset(P->ValueLabel, P->ValueOffset);
    d.Designator = P->DesignatorLabel ? P->DesignatorLabel->Text : QString();
    d.Value = P->ValueLabel ? P->ValueLabel->Text : QString();
    d.Description = P->Description;
    return EncodeLibPartData(d);
}

// The symbol file's bytes, as the bitmap object saves a monochrome bitmap.
QByteArray partSymbolBytes(TBauteil* P)
{
    struct ClearWorkBitmap {
        TBauteil* p;
        ~ClearWorkBitmap() { p->WorkBitmapValid = false; }
    } clear{P};
    std::unique_ptr<TBitmap> bmp = P->SymbolToBitmap(P->Symbol);
    bmp->SetMonochrome(true);
    return EncodeMonoBmp(*bmp);
}

} // namespace

// The stand-in for a symbol file that cannot be shown; the file's bytes stay
// with the part, so every command writes them back as they were.
static void giveStandInSymbol(TBauteil* P, const QString& SymbolFile)
{
    P->Symbol = P->MakeSymbolHandle(NewLibPartSymbol());
    P->WorkBitmapValid = false;
    P->SetBounds(10, 10, P->SymbolWidth, P->SymbolHeight);
    P->StandIn = true;
    QByteArray bytes;
    P->StandInFile.reset();
    if (FileExists(SymbolFile) && ReadFileWhole(SymbolFile, MaxStandInFileSize, &bytes))
        P->StandInFile = bytes;
}

// The symbol is still the stand-in, cropped or not: nothing was drawn.
static bool showsStandIn(TBauteil* P)
{
    TBitmap standIn = NewLibPartSymbol();
    auto same = [P](const TBitmap& b) {
        return P->SymbolWidth == b.Width() && P->SymbolHeight == b.Height() && P->SymbolBits() == b.GetBitmapBits();
    };
    if (same(standIn))
        return true;
    P->TrimSymbol(standIn);
    return same(standIn);
}

void TForm1::LoadPartLibrary()
{
    SetUpLibraryPane();
    // The pane takes its start-up width before the groups flow into it.
    ArrangeWindow();

    QStringList problems;
    // An interrupted change is undone before anything is read.
    const QString pending = RecoverLibrary(ProgramDir);
    if (!pending.isEmpty()) {
        problems << QStringLiteral("Eine unterbrochene Änderung der Bauteilbibliothek ließ sich nicht rückgängig "
                                   "machen:\n%1\nSie wird beim nächsten Programmstart wiederholt; bis dahin lässt "
                                   "sich die Bibliothek nicht verändern.")
                        .arg(pending);
        LibRepairPending = true;
    }
    LibIndexRead index;
    const QString indexFile = LibIndexFile(ProgramDir);
    // Without an index the library is empty; the first new group writes one.
    if (!FileExists(indexFile)) {
        const QStringList dirs = LibGroupDirsIn(ProgramDir);
        if (!dirs.isEmpty())
            problems << QStringLiteral("Die Datei LIB.DAT fehlt in %1, die Gruppenverzeichnisse %2 sind aber da. "
                                       "Die Bibliothek ist deshalb leer; eine neue Gruppe übernimmt ein Verzeichnis, "
                                       "in dem Dateien liegen, nur nach Rückfrage.")
                            .arg(ProgramDir, dirs.join(QStringLiteral(", ")));
    } else {
        QByteArray bytes;
        QString error;
        if (!ReadFileWhole(indexFile, MaxLibIndexFileSize, &bytes, &error)) {
            problems << error;
            LibIndexIntact = false;
        } else {
            index = DecodeLibIndex(bytes);
            if (!index.Ok()) {
                problems << index.Error;
                LibIndexIntact = false;
            }
        }
    }

    LibGroups.clear();
    for (int g = 0; g < index.Groups.size(); ++g) {
        auto* group = new TLibGroup(this);
        LibGroups.append(group);
        group->Name = index.Groups[g].Name;
        GruppenBox->addItem(group->Name);
        if (Titel && Titel->L_Gruppe) {
            Titel->L_Gruppe->setText(group->Name);
            Titel->L_Gruppe->repaint();
        }
        // Parts above the last file of the group are not there at all: a
        // damaged count costs nothing, and the index then says what exists.
        const int counted = index.Groups[g].Count;
        const int present = LastPartFileNumber(LibGroupDir(ProgramDir, g), counted);
        if (present < counted)
            problems << QStringLiteral("LIB.DAT zählt in der Gruppe „%1“ %2 Bauteile, Dateien gibt es nur bis zur "
                                       "Nummer %3.")
                            .arg(group->Name)
                            .arg(counted)
                            .arg(present);
        for (int k = 0; k < present; ++k) {
            TBauteil* P = NewLibraryPart();
            const QString symbolFile = PartSymbolFile(ProgramDir, g, k);
            try {
                P->LoadSymbolFile(symbolFile);
                if (SymbolBitsSize(P->SymbolWidth, P->SymbolHeight) > BitsBufferSize) {
                    problems << QStringLiteral("Das Symbol in %1 ist größer als 10.000 Byte.").arg(symbolFile);
                    giveStandInSymbol(P, symbolFile);
                }
            } catch (const Exception& e) {
                // The part keeps its place, so the later parts keep their numbers.
                problems << e.Message();
                giveStandInSymbol(P, symbolFile);
            }
            const QString dataFile = PartDataFile(ProgramDir, g, k);
            LibPartData data;
            if (FileExists(dataFile)) {
                QByteArray bytes;
                QString error;
                if (!ReadFileWhole(dataFile, MaxLibDataFileSize, &bytes, &error)) {
                    problems << error;
                } else {
                    data = DecodeLibPartData(bytes, &error);
                    if (!error.isEmpty())
                        problems << QStringLiteral("Die Datei %1 %2.").arg(dataFile, error);
                }
            }
            P->DesignatorOffset = data.DesignatorOffset;
            P->ValueOffset = data.ValueOffset;
            P->DesignatorLabel->SetText(data.Designator);
            P->ValueLabel->SetText(data.Value);
            P->Description = data.Description;
            P->SetVisible(g == 0);
            group->Parts.Add(P);
        }
        ArrangeGroup(g);
    }
    GruppenBox->setCurrentIndex(LibGroups.isEmpty() ? -1 : 0);
    CurGroup = 0;
    // Centred on the screen: the main window is not placed yet.
    if (!problems.isEmpty())
        MessageBox(nullptr, problemReport(problems, LibIndexIntact), QStringLiteral("Bauteilbibliothek"),
                   MB_OK | MB_ICONWARNING);
}

void TForm1::CheckLibIndexIntact() const
{
    if (LibRepairPending)
        throw EInOutError(QStringLiteral(
            "Eine unterbrochene Änderung der Bauteilbibliothek ließ sich beim Programmstart nicht rückgängig "
            "machen. Damit nichts verloren geht, wird die Bibliothek in dieser Sitzung nicht verändert; beim "
            "nächsten Programmstart wird sie repariert."));
    if (!LibIndexIntact)
        throw EInOutError(QStringLiteral(
            "Die Datei LIB.DAT war beim Programmstart beschädigt und wurde nur zum Teil gelesen. "
            "Damit keine Bauteilgruppe verloren geht, wird die Bibliothek nicht verändert.\n"
            "Bitte LIB.DAT prüfen und das Programm neu starten."));
}

TLibGroup* TForm1::ShownGroup() const
{
    return CurGroup >= 0 && CurGroup < LibGroups.size() ? LibGroups[CurGroup] : nullptr;
}

QList<LibIndexEntry> TForm1::LibIndexEntries() const
{
    QList<LibIndexEntry> entries;
    for (const TLibGroup* g : LibGroups)
        entries << LibIndexEntry{g->Name, g->Parts.Count()};
    return entries;
}

void TForm1::WriteLibIndex(TLibChange& Change, const QList<LibIndexEntry>& Entries) const
{
    CheckLibIndexIntact();
    // An index the next start would refuse as damaged is never written; the
    // change's earlier steps are undone with it.
    const QString unchanged = QStringLiteral("\n\nDie Bauteilbibliothek wurde nicht verändert.");
    if (Entries.size() > MaxLibGroups)
        throw EInOutError(QStringLiteral("Die Bibliothek kann höchstens %1 Bauteilgruppen aufnehmen.").arg(MaxLibGroups) +
                          unchanged);
    for (const LibIndexEntry& e : Entries)
        if (e.Count > MaxLibGroupParts)
            throw EInOutError(QStringLiteral("Die Bauteilgruppe „%1“ kann höchstens %2 Bauteile aufnehmen.")
                                  .arg(e.Name, QString::number(MaxLibGroupParts)) +
                              unchanged);
    Change.Write(LibIndexFile(ProgramDir), EncodeLibIndex(Entries));
}

void TForm1::SaveLibIndex()
{
    TLibChange change(ProgramDir);
    WriteLibIndex(change, LibIndexEntries());
    change.Commit();
}

void TForm1::PrepareLibChange(TLibChange& Change) const
{
    // A group whose directory went missing gets it back.
    Change.MakeDir(LibGroupDir(ProgramDir, CurGroup));
}

void TForm1::StoreNewLibPart(TLibChange& Change, TBauteil* P, int Number)
{
    // Files already there belong to no part and are kept aside, not overwritten.
    const QString symbolFile = PartSymbolFile(ProgramDir, CurGroup, Number);
    const QString dataFile = PartDataFile(ProgramDir, CurGroup, Number);
    Change.SetAside(symbolFile);
    Change.SetAside(dataFile);
    // A stand-in's file travels as it was, a missing one stays missing.
    if (!P->StandIn)
        Change.Write(symbolFile, partSymbolBytes(P));
    else if (P->StandInFile)
        Change.Write(symbolFile, *P->StandInFile);
    Change.Write(dataFile, partDataBytes(P));
}

void TForm1::StoreNewLibPart(TBauteil* P)
{
    TLibGroup* group = ShownGroup();
    if (!group)
        throw EInOutError(QStringLiteral("Es gibt keine Bauteilgruppe, die das Bauteil aufnehmen kann."));
    // The number the part gets when the caller appends it, so that part k
    // is always read from and written to the files numbered k.
    TLibChange change(ProgramDir);
    PrepareLibChange(change);
    StoreNewLibPart(change, P, group->Parts.Count());
    change.Commit();
}

void TForm1::UMSaveLibPart(TMessage&)
{
    TLibGroup* group = ShownGroup();
    if (!group)
        return;
    // The part that sent the message: the one the edit command opened, or the
    // one whose double-click is running; failing both, every marked part.
    QList<TBauteil*> parts;
    if (LibPartInEdit && group->Parts.IndexOf(LibPartInEdit) >= 0)
        parts << LibPartInEdit.data();
    for (int i = 0; parts.isEmpty() && i < group->Parts.Count(); ++i)
        if (group->Parts.Items(i)->InHandler())
            parts << group->Parts.Items(i);
    for (int i = 0; parts.isEmpty() && i < group->Parts.Count(); ++i)
        if (group->Parts.Items(i)->GetMarked())
            parts << group->Parts.Items(i);
    if (parts.isEmpty())
        return;
    // The message comes from inside the part's own dialog: what fails is
    // said here, and the part keeps what the user gave it for this session.
    RunGuarded([&] {
        TLibChange change(ProgramDir);
        PrepareLibChange(change);
        QList<TBauteil*> drawn;
        for (TBauteil* P : parts) {
            const int i = group->Parts.IndexOf(P);
            const QString symbolFile = PartSymbolFile(ProgramDir, CurGroup, i);
            // A stand-in never goes over the file it stands in for; a symbol
            // drawn in its place keeps that file aside.
            if (!P->StandIn) {
                change.Write(symbolFile, partSymbolBytes(P));
            } else if (!showsStandIn(P)) {
                change.SetAside(symbolFile);
                change.Write(symbolFile, partSymbolBytes(P));
                drawn << P;
            }
            change.Write(PartDataFile(ProgramDir, CurGroup, i), partDataBytes(P));
        }
        change.Commit();
        for (TBauteil* P : drawn) {
            P->StandIn = false;
            P->StandInFile.reset();
        }
    });
    // The symbol's size may have changed, as after the popup's edit.
    ArrangeGroup(CurGroup);
}

int TForm1::MarkedLibPartCount() const
{
    int m = 0;
    if (const TLibGroup* group = ShownGroup())
        for (TBauteil* P : group->Parts)
            m += P->GetMarked() ? 1 : 0;
    return m;
}

void TForm1::DeleteMarkedLibParts()
{
    TLibGroup* group = ShownGroup();
    // Nothing marked changes nothing (the schematic's Cut and Delete come
    // here every time).
    if (!group || MarkedLibPartCount() == 0)
        return;
    CheckLibIndexIntact();
    const QString dir = LibGroupDir(ProgramDir, CurGroup);
    TLibChange change(ProgramDir);
    // The files go and move as the parts will; the parts only once the
    // disk holds the new state.
    QList<TBauteil*> kept;
    for (TBauteil* P : group->Parts)
        kept << P;
    int i = 0;
    while (i < kept.size()) {
        if (kept[i]->GetMarked()) {
            DeletePartFiles(change, dir, i + 1, int(kept.size()));
            kept.removeAt(i);
        } else {
            ++i;
        }
    }
    QList<LibIndexEntry> entries = LibIndexEntries();
    entries[CurGroup].Count = int(kept.size());
    WriteLibIndex(change, entries);
    change.Commit();
    i = 0;
    while (i < group->Parts.Count()) {
        TBauteil* P = group->Parts.Items(i);
        if (!P->GetMarked()) {
            ++i;
            continue;
        }
        group->Parts.Delete(i);
        FreeControl(P);
    }
}
