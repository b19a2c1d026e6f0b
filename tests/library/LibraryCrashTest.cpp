#include <QGuiApplication>
#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "library/LibraryFiles.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"
#include "tests/library/LibraryFixture.h"

namespace {

using libtest::snapshot;
using Tree = QMap<QString, QByteArray>;

// Every library command, interrupted after each of its file steps in turn:
// by the end of the process, or by a disk that fails from that step on.
class Interrupted : public libtest::Library, public ::testing::WithParamInterface<int> {
public:
    struct Command {
        const char* name;
        std::function<void(Interrupted&)> run;
    };
    static const std::vector<Command>& commands();

protected:
    // Four groups: "Eins" of five parts, beside them a file kept aside for
    // the third and a stray 6.BMP in the way of a new part; "Zwei" of two,
    // "Drei" of one, "Leer" of none, without a folder.
    void writeLibrary()
    {
        writeIndex({"4", "Eins", "5", "Zwei", "2", "Drei", "1", "Leer", "0"});
        writeGroup(0, {12, 16, 20, 24, 28});
        writeGroup(1, {12, 16});
        writeGroup(2, {12});
        libtest::writeFile(file(0, 3, "BMP") + ".ALT", "alt");
        libtest::writeFile(file(0, 6, "BMP"), "fremd");
    }
    // The library anew in a folder of its own, the program started on it.
    void freshStart()
    {
        freshFolder();
        writeLibrary();
        start();
    }
    void TearDown() override
    {
        SetFileFaultHook(nullptr);
        Library::TearDown();
    }
    // What the window shows: every group with its parts' designators.
    QStringList shown() const
    {
        QStringList s;
        for (int g = 0; g < form->LibGroups.size(); ++g) {
            QStringList d;
            for (int k = 0; k < group(g)->Parts.Count(); ++k)
                d << designator(g, k);
            s << group(g)->Name + ": " + d.join(' ');
        }
        return s;
    }
    // The user's files: without the program's own temporary ones and the journal.
    static Tree usersFiles(const Tree& all)
    {
        Tree t;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (!it.key().contains(".drumo"))
                t.insert(it.key(), it.value());
        return t;
    }
    static std::string differences(const Tree& now, const Tree& old, const Tree& changed)
    {
        QStringList d;
        for (const Tree* t : {&old, &changed}) {
            QStringList names;
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (t->value(it.key(), "<none>") != it.value())
                    names << it.key();
            for (auto it = t->cbegin(); it != t->cend(); ++it)
                if (!now.contains(it.key()))
                    names << it.key() + " (missing)";
            d << (t == &old ? "old: " : "new: ") + names.join(", ");
        }
        return ("differs from the " + d.join("; from the ")).toStdString();
    }
    // The boxes that tell of a fault; questions are part of the commands.
    QStringList errors() const
    {
        QStringList e;
        for (const ModalRequest& r : boxes())
            if ((r.flags & 0xF0) != MB_ICONQUESTION)
                e << r.text;
        return e;
    }
    QString lastError() const { return errors().isEmpty() ? QString() : errors().back(); }

    const Command& command() const { return commands()[size_t(GetParam())]; }
    // The library before the command and after it, run without a fault.
    void learnBothEnds()
    {
        freshStart();
        before = snapshot(dir);
        shownBefore = shown();
        command().run(*this);
        ASSERT_TRUE(errors().isEmpty()) << lastError().toStdString();
        after = snapshot(dir);
        shownAfter = shown();
        ASSERT_FALSE(after == before);
    }

    Tree before, after;
    QStringList shownBefore, shownAfter;
};

const std::vector<Interrupted::Command>& Interrupted::commands()
{
    auto mark = [](Interrupted& t, int g, std::initializer_list<int> parts) {
        for (int k : parts)
            t.part(g, k)->SetMarked(true);
    };
    static const std::vector<Command> all{
        {"NewGroup",
         [](Interrupted& t) {
             t.nameDialogGives("Neu");
             t.form->NeueGruppeClick();
         }},
        {"RenameGroup",
         [](Interrupted& t) {
             t.nameDialogGives("Anders");
             t.form->RenGruppeClick();
         }},
        // The later folders move down; the one of "Leer" is missing.
        {"DeleteGroup",
         [](Interrupted& t) {
             t.choose(1);
             t.answers = {IDYES};
             t.form->DelGruppeClick();
         }},
        // The stray 6.BMP is kept aside.
        {"NewPart", [](Interrupted& t) { t.form->NeuesBauteil1Click(); }},
        {"NewPartOfAGroupWithoutFolder",
         [](Interrupted& t) {
             t.choose(3);
             t.form->NeuesBauteil1Click();
         }},
        {"DeleteLastPart",
         [mark](Interrupted& t) {
             mark(t, 0, {4});
             t.form->DeleteClick();
         }},
        // What was kept aside for the third part follows it.
        {"DeleteAndRenumber",
         [mark](Interrupted& t) {
             mark(t, 0, {1, 3});
             t.form->DeleteClick();
         }},
        {"Cut",
         [mark](Interrupted& t) {
             mark(t, 0, {0});
             t.form->CutClick();
         }},
        {"Insert",
         [mark](Interrupted& t) {
             t.choose(1);
             mark(t, 1, {0, 1});
             t.form->CopyClick();
             t.choose(2);
             t.form->InsertClick();
         }},
        // A new symbol: both files are written again.
        {"RewritePart",
         [mark](Interrupted& t) {
             mark(t, 0, {2});
             TBauteil* P = t.part(0, 2);
             P->Symbol = P->MakeSymbolHandle(libtest::block(30, 8));
             TMessage m;
             t.form->UMSaveLibPart(m);
         }},
    };
    return all;
}

constexpr int kKilled = 77;
constexpr int kCompleted = 78;
constexpr int kThrew = 79;

// A kill after any file step: the next start finds the library as it was or
// as the command made it, byte for byte, says nothing, leaves no debris.
TEST_P(Interrupted, AKillAfterAnyFileStepLeavesTheOldLibraryOrTheNewOne)
{
    // The child shares the parent's X connection; the file steps are the
    // same on every platform, so the headless run tries them.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "forked children only where no window system is shared";
    learnBothEnds();
    int killedAfterTheChangeStood = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "killed before file step " << n);
        ASSERT_LT(n, 1000) << "the command never ends";
        freshStart();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            SetFileFaultHook([&steps, n](const FileStep& s) {
                if (s.op != FileStep::Read && ++steps == n)
                    _exit(kKilled);
                return 0;
            });
            try {
                command().run(*this);
            } catch (...) {
                _exit(kThrew);
            }
            _exit(errors().isEmpty() ? kCompleted : kThrew);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == kKilled || code == kCompleted) << "exit code " << code;
        restart();
        EXPECT_TRUE(errors().isEmpty()) << lastError().toStdString();
        const Tree now = snapshot(dir);
        EXPECT_TRUE(now == before || now == after) << differences(now, before, after);
        EXPECT_EQ(shown(), now == after ? shownAfter : shownBefore);
        if (now != before && now != after)
            break;
        if (code == kCompleted) {
            EXPECT_TRUE(now == after) << differences(now, before, after);
            break;
        }
        killedAfterTheChangeStood += now == before ? 0 : 1;
    }
    // The enumeration reached the steps after the change took effect.
    EXPECT_GT(killedAfterTheChangeStood, 0);
}

// A disk that fails from any step on (turned read-only, say): the box says
// what is true, memory keeps what the disk will hold, and a start on a
// sound disk finds the old library or the new one.
TEST_P(Interrupted, ADiskFailingFromAnyStepOnIsToldTruthfullyAndRepairedAtTheNextStart)
{
    learnBothEnds();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "the disk fails from file step " << n);
        ASSERT_LT(n, 1000) << "the command never ends";
        freshStart();
        int steps = 0;
        SetFileFaultHook(
            [&steps, n](const FileStep& s) { return s.op != FileStep::Read && ++steps >= n ? EROFS : 0; });
        QString error;
        try {
            command().run(*this);
        } catch (const EInOutError& e) {
            error = e.Message();
        }
        if (error.isEmpty())
            error = lastError();
        SetFileFaultHook(nullptr);
        const Tree left = usersFiles(snapshot(dir));
        if (!error.isEmpty()) {
            EXPECT_TRUE(error.contains(QString::fromUtf8("Der Datenträger ist schreibgeschützt."))) << error.toStdString();
            // Only the user's files are named.
            EXPECT_FALSE(error.contains(".drumo")) << error.toStdString();
            if (left == before) {
                EXPECT_TRUE(error.contains(QString::fromUtf8("wurde nicht verändert"))) << error.toStdString();
            } else {
                EXPECT_FALSE(error.contains(QString::fromUtf8("nicht verändert"))) << error.toStdString();
                EXPECT_TRUE(error.contains(QString::fromUtf8("beim nächsten Programmstart repariert")))
                    << error.toStdString();
            }
            EXPECT_EQ(shown(), shownBefore);
        } else {
            EXPECT_EQ(shown(), shownAfter);
        }
        restart();
        EXPECT_TRUE(errors().isEmpty()) << lastError().toStdString();
        const Tree now = snapshot(dir);
        EXPECT_TRUE(now == (error.isEmpty() ? after : before)) << differences(now, before, after) << "\n"
                                                               << error.toStdString();
        if (error.isEmpty() && steps < n)
            break;
    }
}

// A second program started while the first one's change is under way takes
// it for no crash: it waits until the change stands, then finds it whole.
TEST_P(Interrupted, AStartBesideAChangeUnderWayWaitsForIt)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "forked children only where no window system is shared";
    learnBothEnds();
    freshStart();
    int go[2], waiting[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(waiting), 0);
    // The second program, started only once the change is half made.
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        close(go[1]);
        close(waiting[0]);
        char c;
        if (read(go[0], &c, 1) != 1)
            _exit(4);
        SetFileFaultHook([&](const FileStep& s) {
            if (s.op == FileStep::Lock && write(waiting[1], "w", 1) != 1)
                _exit(5);
            return 0;
        });
        const QString error = RecoverLibrary(dir);
        _exit(error.isEmpty() && snapshot(dir) == after ? 0 : 3);
    }
    close(go[0]);
    close(waiting[1]);
    bool waited = false, started = false;
    SetFileFaultHook([&](const FileStep& s) {
        if (s.op != FileStep::Rename || started)
            return 0;
        started = true;
        EXPECT_EQ(write(go[1], "g", 1), 1);
        // Until it waits for this change, or ends without.
        char c;
        waited = read(waiting[0], &c, 1) == 1;
        return 0;
    });
    command().run(*this);
    SetFileFaultHook(nullptr);
    close(go[1]);
    close(waiting[0]);
    EXPECT_TRUE(errors().isEmpty()) << lastError().toStdString();
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(started);
    EXPECT_TRUE(waited) << "the second start went on at once";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start did not find the new library";
    EXPECT_TRUE(snapshot(dir) == after) << differences(snapshot(dir), before, after);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, Interrupted, ::testing::Range(0, int(Interrupted::commands().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(Interrupted::commands()[size_t(info.param)].name);
                         });

} // namespace
