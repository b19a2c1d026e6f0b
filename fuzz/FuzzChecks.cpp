/*
 * Feeds arbitrary bytes to the readers and tests what they accept by writing it and reading it
 * again. The checks mostly compare the writer's output with a second writing rather than with the
 * input, since the input may spell the same data differently. Most checks work on plain data;
 * CheckPlanElements builds real elements in one shared form, which it has to empty around each
 * build. FuzzTargets ties each check to its name and corpus for the callers.
 */
#include "fuzz/FuzzChecks.h"

#include <QApplication>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "editor/Program.h"
#include "library/LibraryFiles.h"
#include "output/SList.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Win1252.h"

bool CheckPlanFile(QByteArrayView bytes)
{
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("fuzz.dru"));
    // A refusal passes only if it comes with a message.
    if (!r.Ok())
        return !r.Error.isEmpty();
    // A plan of the older format counts as passed once read; only a PlanV3 goes through the
    // writer.
    const PlanV3* plan = std::get_if<PlanV3>(&r.Plan);
    if (!plan)
        return true;
    const PlanWriteResult w = WritePlanFile(*plan, QStringLiteral("fuzz.dru"));
    if (!w.Ok())
        return false;
    const PlanReadResult again = ReadPlanFile(w.Bytes, QStringLiteral("fuzz.dru"));
    // Compares bytes, so a field that changed on the way shows up as soon as the writer stores it.
    return again.Ok() && !again.IsV2() && WritePlanFile(std::get<PlanV3>(again.Plan), QString()).Bytes == w.Bytes;
}

bool CheckLibIndex(QByteArrayView bytes)
{
    const LibIndexRead r = DecodeLibIndex(bytes);
    // A faulty index is no failure in itself: the groups read before the fault still go through
    // the round trip below.
    if (!r.Ok() && r.Error.isEmpty())
        return false;
    const QByteArray written = EncodeLibIndex(r.Groups);
    const LibIndexRead back = DecodeLibIndex(written);
    if (!back.Ok() || back.Groups.size() != r.Groups.size() || EncodeLibIndex(back.Groups) != written)
        return false;
    // The writer turns line breaks within a name into blanks, so "A\rB" has to come back as "A B";
    // the expected name gets the same treatment.
    for (qsizetype i = 0; i < r.Groups.size(); ++i)
        if (back.Groups[i].Name != LibGroupName(r.Groups[i].Name) || back.Groups[i].Count != r.Groups[i].Count)
            return false;
    return true;
}

bool CheckLibPartData(QByteArrayView bytes)
{
    QString problem;
    const LibPartData d = DecodeLibPartData(bytes, &problem);
    if (d.Description.size() > 30)
        return false;
    const QByteArray written = EncodeLibPartData(d);
    QString again;
    const LibPartData back = DecodeLibPartData(written, &again);
    // The rewritten data must decode without any problem, although the input itself may have had
    // some.
    return again.isEmpty() && EncodeLibPartData(back) == written && back.DesignatorOffset == d.DesignatorOffset &&
           back.ValueOffset == d.ValueOffset && back.Designator == LibGroupName(d.Designator) &&
           back.Value == LibGroupName(d.Value) && back.Description == LibGroupName(d.Description);
}

bool CheckBmp(QByteArrayView bytes)
{
    const QByteArray data = bytes.toByteArray();
    // The odd size 2 x 3 serves as a marker: after a refused file the bitmap must still have it,
    // which shows that the decoder left the target's size alone.
    TBitmap b(2, 3, true);
    QString error;
    if (!DecodeBmp(data, QStringLiteral("Teil.BMP"), b, &error))
        return error.contains(QStringLiteral("Teil.BMP")) && b.Width() == 2 && b.Height() == 3;
    if (!b.Monochrome() || b.Width() < 1 || b.Height() < 1 || b.Width() > MaxBmpSide || b.Height() > MaxBmpSide)
        return false;
    TBitmap back;
    // The pixels are compared as well as the size, since a picture of the right size could still
    // come back shifted or inverted.
    return DecodeBmp(EncodeMonoBmp(b), QString(), back, &error) && back.Width() == b.Width() &&
           back.Height() == b.Height() && back.GetBitmapBits() == b.GetBitmapBits();
}

bool CheckPartsList(QByteArrayView bytes)
{
    const QStringList lines = DecodePartsListFile(bytes.toByteArray());
    for (const QString& l : lines)
        if (l.contains('\r') || l.contains('\n'))
            return false;
    return DecodePartsListFile(EncodePartsListFile(lines)) == lines;
}

bool CheckIni(QByteArrayView bytes)
{
    TIniText text = TIniText::Decode(bytes);
    if (!(TIniText::Decode(text.Encode()) == text))
        return false;
    // Every key's value before the write.
    struct Key {
        QString section, ident, value;
    };
    // Collected before the write, as the comparison at the end needs the old values. The default
    // "\x01" makes a key that is not found stand out from one with an empty value.
    QList<Key> keys;
    for (const QString& s : text.Sections())
        for (const QString& k : text.Keys(s))
            keys << Key{s, k, text.ReadString(s, k, QStringLiteral("\x01"))};
    // A value made of the input, as a user's file name might be.
    QString value = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 600))).remove('\r').remove('\n');
    // Cuts to 255 UTF-16 units, or to 254 where the 255th is the first half of a surrogate pair,
    // so that the cut splits no character.
    value = value.left(value.size() > 255 && value[254].isHighSurrogate() ? 254 : 255).trimmed();
    // A single quote character is both start and end, so it is cleared too.
    if (value.startsWith('"') && value.endsWith('"'))
        value.clear();
    // Half a surrogate pair is no character a name can hold.
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i].isSurrogate() && !(value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()))
            value[i] = QChar(0xFFFD);
        else if (value[i].isHighSurrogate())
            ++i;
    const QString section = QStringLiteral("Fuzz"), ident = QStringLiteral("Wert");
    text.WriteString(section, ident, value);
    if (text.ReadString(section, ident, QStringLiteral("\x01")) != value)
        return false;
    const TIniText back = TIniText::Decode(text.Encode());
    if (!(back == text) || back.ReadString(section, ident, QStringLiteral("\x01")) != value)
        return false;
    // The input may already hold this key in another letter case, such as "[fuzz]" with "wert";
    // that one was overwritten on purpose and is left out of the comparison.
    for (const Key& k : keys) {
        const bool same = k.section.compare(section, Qt::CaseInsensitive) == 0 &&
                          k.ident.compare(ident, Qt::CaseInsensitive) == 0;
        if (!same && back.ReadString(k.section, k.ident, QStringLiteral("\x01")) != k.value)
            return false;
    }
    return true;
}

namespace {

// One main window for every input, never shown; nothing asks a person.
TForm1* fuzzForm()
{
    // The static initializer runs once, at the first call. The answerer is installed before the
    // forms are created, so a dialog raised during creation gets its OK too.
    static TForm1* form = [] {
        SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDOK, {}}; });
        return CreateForms({});
    }();
    return form;
}

QByteArray rebuilt(TForm1* form)
{
    return WritePlanFile(form->PlanFromLists(), QString()).Bytes;
}

} // namespace

bool CheckPlanElements(QByteArrayView bytes)
{
    const PlanReadResult r = ReadPlanFile(bytes, QStringLiteral("fuzz.dru"));
    // Refused input is no failure here; CheckPlanFile tests the message.
    if (!r.Ok())
        return true;
    TForm1* form = fuzzForm();
    // The form is shared by all inputs, and an earlier one that failed may have left elements
    // behind.
    form->DeleteAll();
    size_t parts = 0, texts = 0, lines = 0, dots = 0;
    if (const PlanV3* v3 = std::get_if<PlanV3>(&r.Plan)) {
        form->BuildFromPlan(*v3);
        parts = v3->Parts.size(), texts = v3->Texts.size(), lines = v3->Lines.size(), dots = v3->Punkte.size();
    } else {
        const PlanV2& v2 = std::get<PlanV2>(r.Plan);
        form->BuildFromPlan(v2);
        parts = v2.Parts.size(), texts = v2.Texts.size(), lines = v2.Lines.size(), dots = v2.Punkte.size();
    }
    // Every part brings two labels into TextList: 3 parts and 4 free texts must give 10 entries.
    if (size_t(form->BauteilList.Count()) != parts || size_t(form->TextList.Count()) != 2 * parts + texts ||
        size_t(form->LineList.Count()) != lines || size_t(form->PunktList.Count()) != dots)
        return false;
    const PlanWriteResult written = WritePlanFile(form->PlanFromLists(), QString());
    if (!written.Ok()) {
        if (qEnvironmentVariableIsSet("DRUMO_FUZZ_EXPLAIN"))
            qWarning("the built elements do not write: %s", qPrintable(written.Error));
        return false;
    }
    // The reference is the first file the elements wrote, not the input, whose bytes may differ
    // from what the writer produces.
    const QByteArray first = written.Bytes;
    const PlanReadResult again = ReadPlanFile(first, QString());
    if (!again.Ok() || again.IsV2()) {
        if (qEnvironmentVariableIsSet("DRUMO_FUZZ_EXPLAIN"))
            qWarning("what the elements wrote does not read: %s", qPrintable(again.Error));
        return false;
    }
    // Without emptying the lists, the second build would add to the first and the file would hold
    // everything twice.
    form->DeleteAll();
    form->BuildFromPlan(std::get<PlanV3>(again.Plan));
    const QByteArray second = rebuilt(form);
    form->DeleteAll();
    // The variable only adds the explanation; the result is the same without it.
    if (second != first && qEnvironmentVariableIsSet("DRUMO_FUZZ_EXPLAIN")) {
        qsizetype at = 0;
        // Stops at the first differing byte, or at the end of the shorter file when one is the
        // beginning of the other.
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        qWarning("built twice, the files differ from byte %lld of %lld / %lld", qlonglong(at),
                 qlonglong(first.size()), qlonglong(second.size()));
    }
    return second == first;
}

const std::vector<FuzzTarget>& FuzzTargets()
{
    static const std::vector<FuzzTarget> targets = {
        {"PlanFile", "corpus", &CheckPlanFile, false},
        {"LibIndex", "corpus-libindex", &CheckLibIndex, false},
        {"LibPartData", "corpus-libpartdata", &CheckLibPartData, false},
        {"Bmp", "corpus-bmp", &CheckBmp, false},
        {"PartsList", "corpus-partslist", &CheckPartsList, false},
        {"Ini", "corpus-ini", &CheckIni, false},
        {"PlanElements", "corpus-elements", &CheckPlanElements, true},
    };
    return targets;
}
