#include <QDir>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "elements/Bauteil.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "support/TestEnv.h"
#include "support/XServer.h"
#include "tests/editor/PlanFixtures.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The QFile destructor flushes and closes, so the bytes are complete in the file when this returns
// and OpenPlan can read them at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A main window with scripted answers: message boxes by their text, file
// dialogs by the name queued for them.
class PlanCommands : public ::testing::Test {
protected:
    // The answerer is in place before the form is built, so a dialog asked for during construction
    // would be answered too.
    void SetUp() override
    {
        dir = testenv::freshDir("plan");
        SetModalAnswerer([this](const ModalRequest& r) {
            // Logged before an answer is picked, so asked.last() is the latest question whatever
            // the reply was.
            asked << r.text;
            if (r.kind == ModalRequest::OpenFile || r.kind == ModalRequest::SaveFile) {
                // With no name queued a file dialog counts as cancelled; tests use this to break
                // off a save.
                if (fileAnswers.isEmpty())
                    return ModalAnswer{IDCANCEL, {}};
                return ModalAnswer{IDOK, fileAnswers.takeFirst()};
            }
            // Whatever is not a file dialog draws from this queue. Once it is empty the reply is
            // OK, which is why tests don't queue an answer for a final error message.
            if (!boxAnswers.isEmpty())
                return ModalAnswer{boxAnswers.takeFirst(), {}};
            return ModalAnswer{IDOK, {}};
        });
        form = std::make_unique<TForm1>();
    }
    // The form goes first, while the answerer still exists. The answerer is then removed because
    // it captures this fixture, which is about to be destroyed.
    void TearDown() override
    {
        form.reset();
        SetModalAnswerer(nullptr);
    }

    QString path(const QString& name) const { return dir + "/" + name; }

    // Writes the fixture schematic without using the form, so opening can be tested apart from
    // saving.
    QString sampleFile(const QString& name = "PLAN.DRU")
    {
        QString p = path(name);
        writeFile(p, WritePlanFile(planfix::sample(), p).Bytes);
        return p;
    }

    // One free text is enough to make the schematic count as not empty, and so to bring up the
    // question about saving before New or Open.
    void addFreeText(const QString& s)
    {
        TText* t = form->NewText(s, nullptr, 40, 40);
        form->TextList.Add(t);
    }

    QString dir;
    QStringList asked;
    QList<int> boxAnswers;
    QStringList fileAnswers;
    std::unique_ptr<TForm1> form;
};

TEST_F(PlanCommands, EmptySchematicIs335Bytes)
{
    // The name is given without an extension; the save has to append .DRU itself, while the window
    // title shows the whole path in lower case.
    fileAnswers << path("leer");
    form->SB_SaveClick();
    EXPECT_EQ(form->PlanFileName, path("leer.DRU"));
    EXPECT_EQ(readFile(path("leer.DRU")).size(), 335);
    EXPECT_EQ(form->windowTitle(), "Drumo - [" + path("leer.dru").toLower() + "]");
    EXPECT_EQ(form->Statusline->text(), "Fertig.");
}

TEST_F(PlanCommands, SaveAndOpenKeepOrderGroupsStylesAndFonts)
{
    const QString src = sampleFile();
    ASSERT_TRUE(form->OpenPlan(src));
    const PlanV3 expected = planfix::sample();
    ASSERT_EQ(form->BauteilList.Count(), int(expected.Parts.size()));
    ASSERT_EQ(form->LineList.Count(), int(expected.Lines.size()));
    ASSERT_EQ(form->PunktList.Count(), int(expected.Punkte.size()));
    // Labels first, in part order, then the free texts.
    ASSERT_EQ(form->TextList.Count(), int(2 * expected.Parts.size() + expected.Texts.size()));
    EXPECT_EQ(form->TextList.Items(0), form->BauteilList.Items(0)->DesignatorLabel);
    EXPECT_EQ(form->TextList.Items(1), form->BauteilList.Items(0)->ValueLabel);
    // The texts in their stored fonts, the labels too.
    for (size_t i = 0; i < expected.Texts.size(); ++i) {
        // Two labels per part come before the free texts. With two parts, for example, free text 0
        // would be at index 4.
        const TText* t = form->TextList.Items(int(2 * expected.Parts.size() + i));
        EXPECT_EQ(t->Text, expected.Texts[i].Text);
        EXPECT_EQ(t->Font.Name, "Times New Roman");
        EXPECT_EQ(t->Font.Size(), 12);
        EXPECT_EQ(t->Font.Style, expected.Texts[i].FontStyle);
    }
    EXPECT_EQ(form->BauteilList.Items(0)->DesignatorLabel->Font.Name, "ARIAL");
    EXPECT_EQ(form->BauteilList.Items(0)->DesignatorLabel->Font.Size(), 8);
    for (size_t i = 0; i < expected.Punkte.size(); ++i) {
        const TPunkt* d = form->PunktList.Items(int(i));
        // The stored x and y are the top left corner of a dot's 9 by 9 box, not its centre.
        EXPECT_EQ(d->BoundsRect(), QRect(expected.Punkte[i].x, expected.Punkte[i].y, 9, 9));
        EXPECT_EQ(d->Group, expected.Punkte[i].Group);
    }
    for (int i = 0; i < form->LineList.Count(); ++i) {
        EXPECT_EQ(form->LineList.Items(i)->LineStyle, expected.Lines[i].LineStyle);
        EXPECT_EQ(form->LineList.Items(i)->LineWidth, expected.Lines[i].LineWidth);
        EXPECT_EQ(form->LineList.Items(i)->Group, expected.Lines[i].Group);
    }
    // Written back, the file is the same but for what the records leave open.
    const QString copy = path("KOPIE.DRU");
    ASSERT_TRUE(form->SavePlan(copy));
    // Read by the file reader instead of the form, so that an error made alike in opening and
    // saving cannot cancel itself out.
    PlanReadResult again = ReadPlanFile(readFile(copy), copy);
    ASSERT_TRUE(again.Ok()) << again.Error.toStdString();
    const PlanV3& p = std::get<PlanV3>(again.Plan);
    ASSERT_EQ(p.Parts.size(), expected.Parts.size());
    for (size_t i = 0; i < p.Parts.size(); ++i) {
        // The same pixels; the padding bits past the width are written as 0.
        const int w = expected.Parts[i].Record.SymbolWidth, h = expected.Parts[i].Record.SymbolHeight;
        // Passing the expected bits through a bitmap of the same size clears the padding in them
        // as well. A row 20 pixels wide takes 4 bytes, so 12 of its 32 bits are padding and would
        // otherwise differ.
        TBitmap pixels(w, h, true);
        pixels.SetBitmapBits(w, h, expected.Parts[i].Bits);
        EXPECT_EQ(p.Parts[i].Bits, pixels.GetBitmapBits());
        EXPECT_EQ(p.Parts[i].Record.Group, expected.Parts[i].Record.Group);
        EXPECT_EQ(p.Parts[i].Record.DesignatorLabel.ShownText, expected.Parts[i].Record.DesignatorLabel.ShownText);
    }
    ASSERT_EQ(p.Texts.size(), expected.Texts.size());
    for (size_t i = 0; i < p.Texts.size(); ++i) {
        EXPECT_EQ(p.Texts[i].Text, expected.Texts[i].Text);
        EXPECT_EQ(p.Texts[i].FontName, expected.Texts[i].FontName);
        EXPECT_EQ(p.Texts[i].FontSize, expected.Texts[i].FontSize);
        EXPECT_EQ(p.Texts[i].FontStyle, expected.Texts[i].FontStyle);
        EXPECT_EQ(p.Texts[i].Group, expected.Texts[i].Group);
    }
    EXPECT_EQ(p.Parts[0].Record.DesignatorLabel.FontName, "ARIAL");
    EXPECT_EQ(p.Parts[0].Record.ValueLabel.FontSize, 8);
    EXPECT_EQ(p.Lines, expected.Lines);
    EXPECT_EQ(p.Punkte, expected.Punkte);
}

// A damaged flag must not turn a free text into a label (which no save
// writes) or a placeholder (which no press marks): the free-text list holds
// free texts.
TEST_F(PlanCommands, RecordsOfTheFreeTextListAreFreeTexts)
{
    PlanV3 plan = planfix::sample();
    // The flags are set in the plan before writing, so the file itself is well formed and only the
    // meaning of these two records is off.
    plan.Texts[0].IsPartLabel = true;
    plan.Texts[1].EditorMode = true;
    const QString src = path("FLAGS.DRU");
    writeFile(src, WritePlanFile(plan, src).Bytes);
    ASSERT_TRUE(form->OpenPlan(src));
    for (int i = 2 * int(plan.Parts.size()); i < form->TextList.Count(); ++i) {
        EXPECT_FALSE(form->TextList.Items(i)->IsPartLabel) << i;
        EXPECT_FALSE(form->TextList.Items(i)->EditorMode) << i;
    }
    const QString copy = path("KOPIE.DRU");
    ASSERT_TRUE(form->SavePlan(copy));
    PlanReadResult again = ReadPlanFile(readFile(copy), copy);
    ASSERT_TRUE(again.Ok());
    const PlanV3& p = std::get<PlanV3>(again.Plan);
    ASSERT_EQ(p.Texts.size(), plan.Texts.size());
    EXPECT_EQ(p.Texts[0].Text, "Eingang");
    EXPECT_FALSE(p.Texts[0].IsPartLabel);
    EXPECT_FALSE(p.Texts[1].EditorMode);

    // The same in a version 2.0 file.
    PlanV2 v2 = planfix::sampleV2();
    v2.Texts[0].IsPartLabel = true;
    const QString old = path("ALT.DRU");
    writeFile(old, planfix::encodeV2(v2));
    // The order matters: the schematic opened above is still loaded, so the question about saving
    // it comes before the one about converting.
    boxAnswers << IDNO << IDOK; // don't save; convert
    ASSERT_TRUE(form->OpenPlan(old));
    ASSERT_EQ(form->TextList.Count(), 2 * int(v2.Parts.size()) + 1);
    EXPECT_FALSE(form->TextList.Items(form->TextList.Count() - 1)->IsPartLabel);
}

TEST_F(PlanCommands, TheStatusLineNamesTheFileWhileItsElementsAreMade)
{
    addFreeText("alt");
    const QString src = sampleFile("GROSS.DRU");
    int before = ControlCount(form->ZeichenEbene);
    QStringList whileMade;
    // The hook runs when controls go as well as when they come. Only a rise in the count means an
    // element was made, so the removal of the old text updates the count but records nothing.
    SetOnControlsChanged(form->ZeichenEbene, [&] {
        const int now = ControlCount(form->ZeichenEbene);
        if (now > before)
            whileMade << form->Statusline->text();
        before = now;
    });
    boxAnswers << IDNO; // the old text is not kept
    ASSERT_TRUE(form->OpenPlan(src));
    // The hook refers to local variables of this test, but the form lives until TearDown. Left in
    // place, it would run on dead variables when the form removes its controls.
    SetOnControlsChanged(form->ZeichenEbene, nullptr);
    ASSERT_FALSE(whileMade.isEmpty());
    // One entry was recorded per element made. Reduced to distinct texts, a single one must
    // remain, so the status line did not change in between.
    whileMade.removeDuplicates();
    EXPECT_EQ(whileMade, QStringList{"Lade Datei: " + src.toLower() + "..."});
    EXPECT_EQ(form->Statusline->text(), "Fertig.");
}

TEST_F(PlanCommands, DamagedFileIsRefusedAndNothingChanges)
{
    const QString good = sampleFile();
    ASSERT_TRUE(form->OpenPlan(good));
    const int parts = form->BauteilList.Count();
    // A copy taken before the failed open, to compare with the form's title block afterwards.
    const TSchriftfeld info = form->UserInfo;
    QByteArray bytes = readFile(good);
    const QString bad = path("KAPUTT.DRU");
    // Three bytes short, so the fault shows only at the very end of the file, after nearly all of
    // it has been read. The form must not have taken over anything by then.
    writeFile(bad, bytes.left(bytes.size() - 3));
    boxAnswers << IDNO; // do not save the current schematic
    EXPECT_FALSE(form->OpenPlan(bad));
    EXPECT_TRUE(asked.last().contains("beschädigt")) << asked.last().toStdString();
    EXPECT_EQ(form->BauteilList.Count(), parts);
    EXPECT_EQ(form->PlanFileName, good);
    EXPECT_EQ(form->UserInfo, info);
}

TEST_F(PlanCommands, MissingFileIsReportedAndNothingChanges)
{
    addFreeText("bleibt");
    // Answers the question about saving the text; the message about the file that follows gets the
    // default OK.
    boxAnswers << IDNO;
    EXPECT_FALSE(form->OpenPlan(path("FEHLT.DRU")));
    EXPECT_EQ(asked.last(), "Datei nicht gefunden");
    EXPECT_EQ(form->TextList.Count(), 1);
}

TEST_F(PlanCommands, Version2AsksBeforeAnythingIsCleared)
{
    const QString v2 = path("ALT.DRU");
    writeFile(v2, planfix::encodeV2(planfix::sampleV2()));
    addFreeText("bleibt");
    boxAnswers << IDNO << IDCANCEL; // don't save; don't convert
    EXPECT_FALSE(form->OpenPlan(v2));
    EXPECT_EQ(asked.last(), "Datei wurde mit Drumo 2.0 erstellt.\rSoll die Datei in das neue Format konvertiert werden ?");
    // The text is still there after Cancel, so clearing must wait for the answer about the
    // conversion.
    EXPECT_EQ(form->TextList.Count(), 1);
    EXPECT_TRUE(form->PlanFileName.isEmpty());

    boxAnswers << IDNO << IDOK;
    ASSERT_TRUE(form->OpenPlan(v2));
    EXPECT_EQ(form->PlanFileName, v2);
    EXPECT_EQ(form->BauteilList.Count(), int(planfix::sampleV2().Parts.size()));
}

TEST_F(PlanCommands, SaveQuestionOfNewAndOpen)
{
    // Nothing on the schematic: nothing is asked, even with a title block.
    form->UserInfo.Author = "Jemand";
    // The title block alone does not count as content, but New still empties it.
    form->SB_NeuClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(form->UserInfo.Author.isEmpty());

    addFreeText("x");
    boxAnswers << IDCANCEL;
    form->SB_NeuClick();
    EXPECT_EQ(asked.last(), "Soll der aktuelle Schaltplan gespeichert werden?");
    EXPECT_EQ(ModalLog().last().caption, "Neu");
    EXPECT_EQ(form->TextList.Count(), 1);

    // Yes, then Cancel in the save dialog: New does not go on.
    boxAnswers << IDYES;
    // No file name is queued, so the save dialog that follows Yes is cancelled, and the text must
    // survive.
    form->SB_NeuClick();
    EXPECT_EQ(form->TextList.Count(), 1);

    boxAnswers << IDNO;
    form->SB_NeuClick();
    EXPECT_EQ(form->TextList.Count(), 0);
}

TEST_F(PlanCommands, RecentListTakesOnlySuccessfulOpens)
{
    const QString a = sampleFile("A.DRU");
    const QString b = sampleFile("B.DRU");
    fileAnswers << a;
    form->SB_LoadClick();
    // The newest entry is at index 1; a further open moves it on to index 2.
    EXPECT_EQ(form->HistoryFiles[1], a);
    // The first open met an empty window and asked nothing. Now A is loaded, so the question about
    // saving needs its own answer.
    boxAnswers << IDNO;
    fileAnswers << b;
    form->SB_LoadClick();
    EXPECT_EQ(form->HistoryFiles[1], b);
    EXPECT_EQ(form->HistoryFiles[2], a);
    // The same file in other letter case leaves the list alone.
    QString upper = a;
    // Only the file name changes case, not the folder. The copy below needs a file system that
    // tells the two names apart, since QFile::copy does not overwrite an existing file.
    upper.replace("A.DRU", "a.dru");
    ASSERT_TRUE(QFile::copy(a, upper));
    boxAnswers << IDNO;
    fileAnswers << upper;
    form->SB_LoadClick();
    EXPECT_EQ(form->PlanFileName, upper);
    EXPECT_EQ(form->HistoryFiles[1], b);
    EXPECT_EQ(form->HistoryFiles[2], a);
    EXPECT_TRUE(form->HistoryFiles[3].isEmpty());
    // A cancelled open adds nothing.
    boxAnswers << IDCANCEL;
    // Cancel is for the question about saving the loaded schematic. Had the open counted, A would
    // have moved up to index 1.
    fileAnswers << a;
    form->SB_LoadClick();
    EXPECT_EQ(form->HistoryFiles[1], b);
    EXPECT_TRUE(form->HistoryFiles[3].isEmpty());
}

TEST_F(PlanCommands, FailedSaveIsReportedNotShownAsDone)
{
    // A folder in the target's place cannot be replaced by the file.
    const QString target = path("ORDNER.DRU");
    QDir(dir).mkdir("ORDNER.DRU");
    addFreeText("x");
    EXPECT_FALSE(form->SavePlan(target));
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_NE(form->Statusline->text(), "Fertig.");
    EXPECT_TRUE(asked.last().contains("ORDNER.DRU")) << asked.last().toStdString();
    // Save as with that name keeps the schematic untitled.
    fileAnswers << target;
    // The name may be taken over only after a successful write; otherwise a later save would aim
    // at a file that was never written.
    form->SaveAsClick();
    EXPECT_TRUE(form->PlanFileName.isEmpty());
}

// Started with two names, the program opens the first when its window first
// becomes active, and nothing when it becomes active again.
TEST_F(PlanCommands, CommandLineFileOpensOnFirstActivationOnly)
{
    const QString a = sampleFile("ERST.DRU");
    const QString b = sampleFile("ZWEIT.DRU");
    form->CommandLine = QStringList{a, b};
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->PlanFileName.isEmpty(); })) << "no file opened";
    EXPECT_EQ(form->PlanFileName, a);
    EXPECT_EQ(form->LineList.Count(), 2); // the sample's lines, once
    form->PlanFileName.clear();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The activation is handled as it comes; what it may have posted, now.
    QApplication::processEvents();
    EXPECT_TRUE(form->PlanFileName.isEmpty());
}

// Where nothing activates the window (no window manager, or one that leaves
// the focus where it is), the file still opens once the window is on screen.
TEST_F(PlanCommands, CommandLineFileOpensWhenNothingActivatesTheWindow)
{
    const QString a = sampleFile("ERST.DRU");
    form->CommandLine = QStringList{a};
    form->setAttribute(Qt::WA_ShowWithoutActivating);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->PlanFileName.isEmpty(); })) << "no file opened";
    if (testenv::onRealX()) {
        EXPECT_FALSE(form->isActiveWindow()); // the case this test is about
    }
    EXPECT_EQ(form->PlanFileName, a);
    EXPECT_EQ(form->LineList.Count(), 2);
}

} // namespace
