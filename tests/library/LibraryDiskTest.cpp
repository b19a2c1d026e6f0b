#include <QLineEdit>
#include <QComboBox>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/Bt_dlg.h"
#include "editor/SBEx.h"
#include "library/Grp_Dlg.h"
#include "library/LibraryFiles.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"
#include "symboleditor/B_edit.h"
#include "support/Mouse.h"
#include "tests/library/LibraryFixture.h"

namespace {

using libtest::Library;
using libtest::lines;
using libtest::readFile;
using libtest::snapshot;
using libtest::writeFile;

// The library on a disk that fails where the test says, through the file
// layer every library command goes through.
class Disk : public Library {
protected:
    void TearDown() override
    {
        SetFileFaultHook(nullptr);
        Library::TearDown();
    }
    // Every step on a path below `under` (a folder or a file) fails.
    void failBelow(const QString& under, int error)
    {
        SetFileFaultHook([under, error](const FileStep& s) {
            const bool hit = s.path == under || s.path.startsWith(under + "/") || s.target.startsWith(under + "/");
            return hit ? error : 0;
        });
    }
    // Only writing this one file fails.
    void failWriting(const QString& file, int error)
    {
        SetFileFaultHook([file, error](const FileStep& s) { return s.op == FileStep::Write && s.path == file ? error : 0; });
    }
    // Three groups: "Eins" with five parts, "Zwei" with two, "Drei" with one.
    void startLibrary()
    {
        writeIndex({"3", "Eins", "5", "Zwei", "2", "Drei", "1"});
        writeGroup(0, {12, 16, 20, 24, 28});
        writeGroup(1, {12, 16});
        writeGroup(2, {12});
        start();
    }
    QList<int> counts() const
    {
        QList<int> c;
        for (TLibGroup* g : form->LibGroups)
            c << g->Parts.Count();
        return c;
    }
    QStringList designators(int g) const
    {
        QStringList d;
        for (int k = 0; k < group(g)->Parts.Count(); ++k)
            d << designator(g, k);
        return d;
    }
};

TEST_F(Disk, DeletingInAFolderThatCannotBeWrittenChangesNothingAndSaysSo)
{
    startLibrary();
    const auto before = snapshot(dir);
    failBelow(groupDir(0), EACCES);
    part(0, 1)->SetMarked(true);
    try {
        form->DeleteClick();
        ADD_FAILURE() << "the failure was not reported";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("verweigert")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("nicht verändert")) << e.Message().toStdString();
    }
    EXPECT_EQ(designators(0), (QStringList{"P0.0", "P0.1", "P0.2", "P0.3", "P0.4"}));
    EXPECT_EQ(snapshot(dir), before);

    // The last part is still written to its own files, and a restart brings
    // back what was shown.
    SetFileFaultHook(nullptr);
    TMessage m;
    form->UMDeselectLib(m);
    part(0, 4)->SetMarked(true);
    part(0, 4)->DesignatorLabel->SetText("neu");
    form->UMSaveLibPart(m);
    EXPECT_TRUE(readFile(file(0, 5, "DAT")).contains("neu"));
    EXPECT_TRUE(readFile(file(0, 4, "DAT")).contains("P0.3"));
    restart();
    EXPECT_EQ(designators(0), (QStringList{"P0.0", "P0.1", "P0.2", "P0.3", "neu"}));
}

// Every library command, with LIB.DAT failing as its last step: the steps
// before it are undone, so the folder holds every byte it held, memory
// shows what the disk holds, and the next start agrees.
TEST_F(Disk, WhenTheIndexCannotBeWrittenEveryCommandUndoesItsSteps)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"delete a part", [this] { part(0, 1)->SetMarked(true), form->DeleteClick(); }},
        {"cut a part", [this] { part(0, 4)->SetMarked(true), form->CutClick(); }},
        {"new part", [this] { form->NeuesBauteil1Click(); }},
        {"insert two parts",
         [this] {
             choose(1);
             part(1, 0)->SetMarked(true);
             part(1, 1)->SetMarked(true);
             form->CopyMarkedLibParts();
             choose(2);
             form->InsertClick();
         }},
        {"new group",
         [this] {
             nameDialogGives("Neu");
             form->NeueGruppeClick();
         }},
        {"rename group",
         [this] {
             nameDialogGives("Anders");
             form->RenGruppeClick();
         }},
        {"delete group",
         [this] {
             choose(1);
             answers = {IDYES};
             form->DelGruppeClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        startLibrary();
        const auto before = snapshot(dir);
        const QList<int> shown = counts();
        failWriting(dir + "LIB.DAT", ENOSPC);
        try {
            c.run();
            ADD_FAILURE() << "the failure was not reported";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains("nicht genug Platz")) << e.Message().toStdString();
        }
        SetFileFaultHook(nullptr);
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_EQ(counts(), shown);
        EXPECT_EQ(form->GruppenBox->count(), 3);
        EXPECT_EQ(group(1)->Name, "Zwei");
        EXPECT_EQ(partsOnPanel(), 8);
        restart();
        EXPECT_EQ(counts(), shown);
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(Disk, AMissingIndexBesideGroupFoldersIsToldAndTheirFilesAreKept)
{
    writeGroup(0, {12, 16});
    const QByteArray first = readFile(file(0, 1, "BMP"));
    start();
    EXPECT_TRUE(form->LibGroups.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("LIB.DAT")) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains("LIB_1")) << boxes()[0].text.toStdString();
    // The next new group does not take over LIB_1 without a word.
    nameDialogGives("Neu");
    answers = {IDNO};
    form->NeueGruppeClick();
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(form->LibGroups.isEmpty());
    EXPECT_FALSE(QFile::exists(dir + "LIB.DAT"));
    answers = {IDYES};
    form->NeueGruppeClick();
    ASSERT_EQ(form->LibGroups.size(), 1);
    form->NeuesBauteil1Click();
    EXPECT_EQ(readFile(file(0, 1, "BMP") + ".ALT"), first);
    EXPECT_TRUE(QFile::exists(file(0, 2, "DAT")));
}

TEST_F(Disk, ADamagedCountCostsOnlyThePartsThatExist)
{
    writeIndex({"2", "G", "9999", "H", "1"});
    writeGroup(0, {12, 16});
    writeGroup(1, {20});
    start();
    ASSERT_EQ(counts(), (QList<int>{2, 1}));
    EXPECT_EQ(partsOnPanel(), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("9999")) << boxes()[0].text.toStdString();
    // Not placed over the main window, which has no place yet: centred on
    // the screen.
    EXPECT_EQ(boxes()[0].owner, nullptr);
    // The index then says what there is.
    form->NeuesBauteil1Click();
    EXPECT_EQ(readFile(dir + "LIB.DAT"), lines({"2", "G", "3", "H", "1"}));
}

TEST_F(Disk, AStandInIsNeverWrittenOverTheFileItStandsFor)
{
    writeIndex({"1", "G", "2"});
    writeGroup(0, {12, 16});
    // A bitmap of a kind the program does not read (JPEG inside).
    QByteArray foreign = readFile(file(0, 1, "BMP"));
    foreign[30] = 4;
    writeFile(file(0, 1, "BMP"), foreign);
    start();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("1.BMP")) << boxes()[0].text.toStdString();
    TBauteil* P = part(0, 0);
    EXPECT_EQ(P->SymbolWidth, 41);
    // Its dialog confirmed: the data file follows, the symbol file stays.
    P->SetMarked(true);
    P->DesignatorLabel->SetText("T#");
    TMessage m;
    form->UMSaveLibPart(m);
    EXPECT_EQ(readFile(file(0, 1, "BMP")), foreign);
    EXPECT_TRUE(readFile(file(0, 1, "DAT")).contains("T#"));
    // A symbol drawn in its place is written, and the old file is kept.
    P->Symbol = P->MakeSymbolHandle(libtest::block(8, 8));
    form->UMSaveLibPart(m);
    EXPECT_EQ(readFile(file(0, 1, "BMP") + ".ALT"), foreign);
    TBitmap stored;
    ASSERT_TRUE(ReadBmpFile(file(0, 1, "BMP"), stored, nullptr));
    EXPECT_EQ(stored.Width(), 8);
}

TEST_F(Disk, AFailedRewriteOfAnEditedPartKeepsBothItsFilesAndSaysSo)
{
    writeIndex({"1", "G", "2"});
    writeGroup(0, {12, 16});
    start();
    const auto before = snapshot(dir);
    failWriting(file(0, 2, "DAT"), EFBIG);
    part(0, 1)->SetMarked(true);
    part(0, 1)->Symbol = part(0, 1)->MakeSymbolHandle(libtest::block(30, 8));
    TMessage m;
    form->UMSaveLibPart(m);
    EXPECT_EQ(snapshot(dir), before);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains("nicht genug Platz")) << boxes()[0].text.toStdString();
}

// The double-click's symbol editor makes the part wider: the group flows
// again, as after the popup's edit, so no part lies over another.
TEST_F(Disk, ADoubleClickEditThatResizesASymbolLaysTheGroupOut)
{
    writeIndex({"1", "G", "3"});
    writeGroup(0, {12, 16, 20});
    start();
    TBauteil* P = part(0, 0);
    onForm = [P](const ModalRequest& r) {
        if (r.dialog == BauteilDlg)
            return ModalAnswer{mrEditor, {}};
        // The user draws a wide bar where the symbol stood in the editor.
        TBitmap& b = *BEdit->Bitmap;
        b = TBitmap(b.Width(), b.Height(), true);
        const int x0 = P->EditorOrigin.X - 4, y0 = P->EditorOrigin.Y - 4;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 60; ++x)
                b.SetPixel(x, y, clBlack);
        return ModalAnswer{mrOk, {}};
    };
    const int left = P->Left();
    // The window's own layout is done before the edit.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    mouse::doubleClick(P, {2, 2});
    ASSERT_EQ(P->Width(), 60);
    EXPECT_EQ(P->Left(), left);
    auto place = [this](int k) { return QRect(part(0, k)->Left(), part(0, k)->Top(), part(0, k)->Width(), part(0, k)->Height()); };
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_FALSE(place(a).intersects(place(b))) << a << " over " << b;
    TBitmap stored;
    ASSERT_TRUE(ReadBmpFile(file(0, 1, "BMP"), stored, nullptr));
    EXPECT_EQ(stored.Width(), 60);
}

// The symbol files the program cannot show: the part shows the stand-in,
// and its own bytes go wherever the part goes until a symbol is drawn.
class StandIn : public Disk {
protected:
    struct Kind {
        const char* name;
        std::function<QByteArray(const QByteArray& bmp)> spoil;
    };
    static std::vector<Kind> kinds()
    {
        return {{"text", [](const QByteArray&) { return QByteArray("kein Bild\r\n"); }},
                {"truncated to 100 bytes", [](const QByteArray& bmp) { return bmp.left(100); }}};
    }
    // "G" with three parts, the second shown with the stand-in; "H" with one.
    QByteArray startWithStandIn(const Kind& kind)
    {
        freshFolder();
        writeIndex({"2", "G", "3", "H", "1"});
        writeGroup(0, {12, 16, 20});
        writeGroup(1, {24});
        const QByteArray own = kind.spoil(readFile(file(0, 2, "BMP")));
        writeFile(file(0, 2, "BMP"), own);
        start();
        EXPECT_EQ(boxes().size(), 1);
        EXPECT_EQ(part(0, 1)->SymbolWidth, 41);
        asked.clear();
        return own;
    }
    // The part dialog, then the symbol editor, each confirmed; the editor
    // runs the drawing given.
    void editWith(std::function<void(TBitmap&)> draw)
    {
        onForm = [draw](const ModalRequest& r) {
            if (r.dialog == BauteilDlg)
                return ModalAnswer{draw ? int(mrEditor) : int(mrOk), {}};
            draw(*BEdit->Bitmap);
            return ModalAnswer{mrOk, {}};
        };
    }
};

TEST_F(StandIn, APartShownWithTheStandInKeepsItsFileThroughEveryCommand)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        int group, number; // where the part's symbol file is afterwards
    };
    const Case cases[] = {
        {"its dialog confirmed",
         [this] {
             editWith(nullptr);
             part(0, 1)->SetMarked(true);
             form->EditClick();
         },
         0, 2},
        {"its symbol editor confirmed without a stroke",
         [this] {
             editWith([](TBitmap&) {});
             part(0, 1)->SetMarked(true);
             form->EditClick();
         },
         0, 2},
        {"the part before it deleted",
         [this] {
             part(0, 0)->SetMarked(true);
             form->DeleteClick();
         },
         0, 1},
        {"cut and inserted into the other group",
         [this] {
             part(0, 1)->SetMarked(true);
             form->CutClick();
             choose(1);
             form->InsertClick();
         },
         1, 2},
        {"copied into the other group",
         [this] {
             part(0, 1)->SetMarked(true);
             form->CopyClick();
             choose(1);
             form->InsertClick();
         },
         1, 2},
    };
    for (const Kind& kind : kinds())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            const QByteArray own = startWithStandIn(kind);
            c.run();
            EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
            EXPECT_EQ(readFile(file(c.group, c.number, "BMP")), own);
            EXPECT_FALSE(QFile::exists(file(c.group, c.number, "BMP") + ".ALT"));
            // And the next start shows the stand-in there again.
            restart();
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes()[0].text.contains(file(c.group, c.number, "BMP"))) << boxes()[0].text.toStdString();
        }
}

TEST_F(StandIn, ASymbolReallyDrawnReplacesTheStandInAndKeepsTheFileAside)
{
    const QByteArray own = startWithStandIn(kinds()[0]);
    editWith([](TBitmap& b) {
        for (int x = 100; x < 140; ++x)
            b.SetPixel(x, 120, clBlack);
    });
    part(0, 1)->SetMarked(true);
    form->EditClick();
    EXPECT_EQ(readFile(file(0, 2, "BMP") + ".ALT"), own);
    TBitmap drawn;
    ASSERT_TRUE(ReadBmpFile(file(0, 2, "BMP"), drawn, nullptr));
    // The square with the line reaching out of it on the left.
    EXPECT_GT(drawn.Width(), 32);
    // From now on the part travels with its drawing.
    form->CopyClick();
    choose(1);
    form->InsertClick();
    EXPECT_EQ(readFile(file(1, 2, "BMP")), readFile(file(0, 2, "BMP")));
}

// chattr +i on a file of the group: every rename and removal of it fails
// with EPERM. The command stops before anything is gone and says which file.
TEST_F(Disk, AGroupOneOfWhoseFilesCannotBeRemovedStaysWholeAndSaysWhich)
{
    startLibrary();
    const auto before = snapshot(dir);
    const QString stuck = file(1, 2, "BMP");
    SetFileFaultHook([stuck](const FileStep& s) { return s.op != FileStep::Read && s.path == stuck ? EPERM : 0; });
    choose(1);
    answers = {IDYES};
    try {
        form->DelGruppeClick();
        ADD_FAILURE() << "the failure was not reported";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QString::fromUtf8("Die Datei %1 konnte nicht gelöscht werden.\nDer Zugriff wurde verweigert.").arg(stuck)))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("nicht verändert"))) << e.Message().toStdString();
    }
    SetFileFaultHook(nullptr);
    EXPECT_EQ(snapshot(dir), before);
    EXPECT_EQ(counts(), (QList<int>{5, 2, 1}));
    EXPECT_EQ(form->GruppenBox->count(), 3);
}

// The disk turns read-only after the first part file of a renumbering has
// moved, and stays so.
class ReadOnlyHalfWay : public Disk {
protected:
    void SetUp() override
    {
        Disk::SetUp();
        startLibrary();
        before = snapshot(dir);
        SetFileFaultHook([this](const FileStep& s) {
            if (s.op == FileStep::Read || !s.path.startsWith(dir))
                return 0;
            if (readOnly)
                return EROFS;
            readOnly = s.op == FileStep::Rename && s.target.startsWith(groupDir(0)) && !IsOwnTempName(s.target);
            return 0;
        });
        part(0, 1)->SetMarked(true);
        try {
            form->DeleteClick();
        } catch (const EInOutError& e) {
            error = e.Message();
        }
        ASSERT_TRUE(readOnly);
    }
    QMap<QString, QByteArray> before;
    bool readOnly = false;
    QString error;
};

TEST_F(ReadOnlyHalfWay, TheBoxSaysTheLibraryCouldNotBePutBackAndTheSessionGoesOnWithTheOldOne)
{
    EXPECT_TRUE(error.contains(QString::fromUtf8("ließ sich nicht in ihren vorigen Stand zurückversetzen")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("beim nächsten Programmstart repariert"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QString::fromUtf8("nicht verändert"))) << error.toStdString();
    EXPECT_EQ(designators(0), (QStringList{"P0.0", "P0.1", "P0.2", "P0.3", "P0.4"}));
    EXPECT_NE(snapshot(dir), before);
    // While the disk stays read-only, nothing more is written over it.
    nameDialogGives("Anders");
    EXPECT_THROW(form->RenGruppeClick(), EInOutError);
    EXPECT_EQ(group(0)->Name, "Eins");
    // Once it is writable again, the next command puts the library back first.
    SetFileFaultHook(nullptr);
    form->RenGruppeClick();
    auto expected = before;
    expected["LIB.DAT"] = lines({"3", "Anders", "5", "Zwei", "2", "Drei", "1"});
    EXPECT_EQ(snapshot(dir), expected);
    restart();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(designators(0), (QStringList{"P0.0", "P0.1", "P0.2", "P0.3", "P0.4"}));
}

TEST_F(ReadOnlyHalfWay, AStartOnTheReadOnlyDiskChangesNothingAndAStartOnAWritableOneRepairs)
{
    restart();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8("ließ sich nicht rückgängig machen")))
        << boxes()[0].text.toStdString();
    const auto halfWay = snapshot(dir);
    // What was read is half-changed: no command writes it, not even once the
    // disk can be written again.
    SetFileFaultHook(nullptr);
    EXPECT_THROW(form->NeuesBauteil1Click(), EInOutError);
    asked.clear();
    part(0, 0)->SetMarked(true);
    part(0, 0)->DesignatorLabel->SetText("neu");
    TMessage m;
    form->UMSaveLibPart(m);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8("nicht rückgängig gemacht"))) << boxes()[0].text.toStdString();
    EXPECT_EQ(snapshot(dir), halfWay);
    restart();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(snapshot(dir), before);
}

// Kills left the program's own temporary files beside the library's:
// successors, second names, folders never put in place, folders moved aside.
TEST_F(Disk, WhatACrashLeftOfTheProgramsOwnGoesAtTheNextStart)
{
    writeIndex({"3", "Eins", "5", "Zwei", "2", "Drei", "1"});
    writeGroup(0, {12, 16, 20, 24, 28});
    writeGroup(1, {12, 16});
    writeGroup(2, {12});
    const auto clean = snapshot(dir);
    writeFile(dir + ".drumo~LIB.DAT~Ab12Cd", "3\r\n");
    writeFile(groupDir(1) + "/.drumo~2.BMP~xY3zZ9", "halb");
    QDir().mkpath(dir + ".drumo~LIB_4~Qw7Er8");
    writeFile(dir + ".drumo~LIB_4~Qw7Er8/1.BMP", "neu");
    QDir().mkpath(dir + ".drumo~LIB_2~Zz1Zz1");
    writeFile(dir + ".drumo~LIB_2~Zz1Zz1/.drumo~1.BMP~Yy2Yy2", "weg");
    start();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(snapshot(dir), clean);
}


mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The library's files are replaced as the file system says: a link is
// written through and stays, the mode stays.
TEST_F(Disk, TheLibrarysFilesKeepTheirModeAndLinks)
{
    startLibrary();
    const QString elsewhere = testenv::freshDir("elsewhere") + "/LIB.DAT";
    ASSERT_TRUE(QFile::rename(dir + "LIB.DAT", elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, dir + "LIB.DAT"));
    for (const QString& f : {elsewhere, file(0, 3, "BMP"), file(0, 3, "DAT")})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0600), 0);
    nameDialogGives("Anders");
    form->RenGruppeClick();
    part(0, 2)->SetMarked(true);
    part(0, 2)->Symbol = part(0, 2)->MakeSymbolHandle(libtest::block(30, 8));
    TMessage m;
    form->UMSaveLibPart(m);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_TRUE(QFileInfo(dir + "LIB.DAT").isSymLink());
    EXPECT_EQ(readFile(elsewhere), lines({"3", "Anders", "5", "Zwei", "2", "Drei", "1"}));
    for (const QString& f : {elsewhere, file(0, 3, "BMP"), file(0, 3, "DAT")})
        EXPECT_EQ(modeOf(f), 0600u) << f.toStdString();
    EXPECT_EQ(QDir(QFileInfo(elsewhere).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"LIB.DAT"});
}

// An index the user may not write is not replaced by a rename (the tests run
// as root: the command runs as "nobody", in a child that checks and ends).
class DiskDeathTest : public Disk {
protected:
    [[noreturn]] void renameGroupAsUser()
    {
        QByteArray templ = "/tmp/drumo-lib-XXXXXX";
        if (!::mkdtemp(templ.data()))
            std::_Exit(2);
        dir = QString::fromLocal8Bit(templ) + "/";
        setenv("DRUMO_PROGRAMDIR", templ.constData(), 1);
        startLibrary();
        const auto before = snapshot(dir);
        ::chmod(QFile::encodeName(dir + "LIB.DAT").constData(), 0444);
        if (::geteuid() == 0) {
            for (const QString& path : QStringList{dir} + before.keys())
                if (::lchown(QFile::encodeName(path.startsWith('/') ? path : dir + path).constData(), 65534, 65534) != 0)
                    std::_Exit(2);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(2);
        }
        nameDialogGives("Anders");
        QString error;
        try {
            form->RenGruppeClick();
        } catch (const EInOutError& e) {
            error = e.Message();
        }
        const bool right = error.startsWith(QString::fromUtf8("Die Datei %1LIB.DAT konnte nicht geschrieben werden.\n"
                                                              "Der Zugriff wurde verweigert.")
                                                .arg(dir)) &&
                           error.contains(QString::fromUtf8("nicht verändert")) && snapshot(dir) == before &&
                           group(0)->Name == "Eins";
        fprintf(stderr, "%s\n", qPrintable(error));
        QDir(dir).removeRecursively();
        std::_Exit(right ? 0 : 3);
    }
};

TEST_F(DiskDeathTest, AnIndexTheUserMayNotWriteIsNotReplaced)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(renameGroupAsUser(), testing::ExitedWithCode(0), "");
}


// A journal the program cannot trust is never acted on: nothing is renamed
// or removed by it, the user hears of it, and the library stays unchanged.
TEST_F(Disk, AJournalThatCannotBeTrustedChangesNothing)
{
    const QList<QByteArray> journals{
        "Unsinn\n",
        "DRUMO30 Bibliotheksjournal 1\nF LIB_1%2F1.BMP LIB_1%2F2.BMP\n", // cut short
        "DRUMO30 Bibliotheksjournal 1\nF ..%2F..%2Fetc LIB_1%2F2.BMP\nEND\n",
        "DRUMO30 Bibliotheksjournal 1\nC LIB.DAT\nEND\n",
    };
    for (const QByteArray& journal : journals) {
        SCOPED_TRACE(journal.toStdString());
        freshFolder();
        writeIndex({"1", "Eins", "2"});
        writeGroup(0, {12, 16});
        writeFile(dir + ".drumo-journal", journal);
        const auto before = snapshot(dir);
        start();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8("beschädigt"))) << boxes()[0].text.toStdString();
        EXPECT_EQ(snapshot(dir), before);
        EXPECT_THROW(form->NeuesBauteil1Click(), EInOutError);
        EXPECT_EQ(snapshot(dir), before);
    }
}

} // namespace
