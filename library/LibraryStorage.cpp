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

// The part's files as StoreNewLibPart writes them; the data file's failure
// is raised only when checkData is set.
void writePartFiles(TBauteil* P, const QString& symbolFile, const QString& dataFile, bool checkData)
{
    struct ClearWorkBitmap {
        TBauteil* p;
        ~ClearWorkBitmap() { p->WorkBitmapValid = false; }
    } clear{P};
    {
        std::unique_ptr<TBitmap> bmp = P->SymbolToBitmap(P->Symbol);
        bmp->SetMonochrome(true);
        bmp->SaveToFile(symbolFile);
    }
    LibPartData d;
    auto offset = [P](const TText* label, TSmallPoint fallback) {
        return label ? TSmallPoint{ToInt16(label->Left() - P->Left()), ToInt16(label->Top() - P->Top())} : fallback;
    };
    d.DesignatorOffset = offset(P->DesignatorLabel, P->DesignatorOffset);
    d.ValueOffset = offset(P->ValueLabel, P->ValueOffset);
    d.Designator = P->DesignatorLabel ? P->DesignatorLabel->Text : QString();
    d.Value = P->ValueLabel ? P->ValueLabel->Text : QString();
    d.Description = P->Description;
    QString error;
    if (!WriteFileWhole(dataFile, EncodeLibPartData(d), &error) && checkData)
        throw EInOutError(error);
}

} // namespace

static void giveStandInSymbol(TBauteil* P)
{
    P->Symbol = P->MakeSymbolHandle(NewLibPartSymbol());
    P->WorkBitmapValid = false;
    P->SetBounds(10, 10, P->SymbolWidth, P->SymbolHeight);
}

void TForm1::LoadPartLibrary()
{
    SetUpLibraryPane();
    // The pane takes its start-up width before the groups flow into it.
    ArrangeWindow();

    QStringList problems;
    LibIndexRead index;
    const QString indexFile = LibIndexFile(ProgramDir);
    // Without an index the library is empty; the first new group writes one.
    if (QFile::exists(indexFile)) {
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
        for (int k = 0; k < index.Groups[g].Count; ++k) {
            TBauteil* P = NewLibraryPart();
            const QString symbolFile = PartSymbolFile(ProgramDir, g, k);
            try {
                P->LoadSymbolFile(symbolFile);
                if (SymbolBitsSize(P->SymbolWidth, P->SymbolHeight) > BitsBufferSize) {
                    problems << QStringLiteral("Das Symbol in %1 ist größer als 10.000 Byte.").arg(symbolFile);
                    giveStandInSymbol(P);
                }
            } catch (const Exception& e) {
                // The part keeps its place, so the later parts keep their numbers.
                problems << e.Message();
                giveStandInSymbol(P);
            }
            const QString dataFile = PartDataFile(ProgramDir, g, k);
            LibPartData data;
            if (QFile::exists(dataFile)) {
                QByteArray bytes;
                QString error;
                if (!ReadFileWhole(dataFile, MaxLibDataFileSize, &bytes, &error)) {
                    problems << error;
                } else {
                    data = DecodeLibPartData(bytes, &error);
                    if (!error.isEmpty())
                        problems << QStringLiteral("Die Datei %1 ist unvollständig (%2).").arg(dataFile, error);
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
    if (!problems.isEmpty())
        MessageBox(this, problemReport(problems, LibIndexIntact), QStringLiteral("Bauteilbibliothek"),
                   MB_OK | MB_ICONWARNING);
}

void TForm1::CheckLibIndexIntact() const
{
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

void TForm1::SaveLibIndex()
{
    CheckLibIndexIntact();
    QList<LibIndexEntry> entries;
    for (const TLibGroup* g : LibGroups)
        entries << LibIndexEntry{g->Name, g->Parts.Count()};
    QString error;
    if (!WriteFileWhole(LibIndexFile(ProgramDir), EncodeLibIndex(entries), &error))
        throw EInOutError(error);
}

void TForm1::StoreNewLibPart(TBauteil* P)
{
    CheckLibIndexIntact();
    TLibGroup* group = ShownGroup();
    if (!group)
        throw EInOutError(QStringLiteral("Es gibt keine Bauteilgruppe, die das Bauteil aufnehmen kann."));
    // The number the part gets when the caller appends it, so that part k
    // is always read from and written to the files numbered k; files
    // already there belong to no part and are moved aside, not overwritten.
    const int k = group->Parts.Count();
    SetAsidePartFiles(LibGroupDir(ProgramDir, CurGroup), k + 1);
    writePartFiles(P, PartSymbolFile(ProgramDir, CurGroup, k), PartDataFile(ProgramDir, CurGroup, k), true);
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
    for (TBauteil* P : parts) {
        const int i = group->Parts.IndexOf(P);
        writePartFiles(P, PartSymbolFile(ProgramDir, CurGroup, i), PartDataFile(ProgramDir, CurGroup, i), false);
    }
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
    int i = 0;
    while (i < group->Parts.Count()) {
        TBauteil* P = group->Parts.Items(i);
        if (!P->GetMarked()) {
            ++i;
            continue;
        }
        DeletePartFiles(dir, i + 1, group->Parts.Count());
        group->Parts.Delete(i);
        FreeControl(P);
    }
    SaveLibIndex();
}
