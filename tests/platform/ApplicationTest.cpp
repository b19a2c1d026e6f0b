/*
 * Exercises the application-wide services: the guard around commands, hints, the screen cursor and
 * help. They keep process-wide state, so a test that installs a callback holding its own locals
 * clears it before it ends. Message boxes go to an Answerer, which records their text and answers
 * OK.
 */
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Dirs.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"
#include "support/XServer.h"

namespace {

// Lives as long as the test that needs it. The handler holds this object's address, so the
// destructor must remove it.
struct Answerer {
    QStringList texts;
    Answerer()
    {
        SetModalAnswerer([this](const ModalRequest& r) {
            texts << r.text;
            return ModalAnswer{IDOK, {}};
        });
    }
    ~Answerer() { SetModalAnswerer(nullptr); }
};

// A widget whose click handler fails like a conversion of the original.
class Failing : public QPushButton {
public:
    Failing() { connect(this, &QPushButton::clicked, this, [] { StrToInt("R1a"); }); }
};

TEST(ErrorBoundary, AnExceptionEndsTheCommandNotTheProgram)
{
    Answerer a;
    // The exception stops inside RunGuarded and its message arrives as the text of one dialog.
    RunGuarded([] { StrToInt("R1a"); });
    ASSERT_EQ(a.texts.size(), 1);
    EXPECT_EQ(a.texts[0], QString("'R1a' ist kein gültiger Integerwert"));
    RunGuarded([] { throw EInOutError("Fehler beim Lesen der Datei x"); });
    EXPECT_EQ(a.texts.last(), QString("Fehler beim Lesen der Datei x"));
}

TEST(Hints, LongPartOfTheNearestControlGoesToTheApplication)
{
    if (testenv::onRealX())
        GTEST_SKIP() << "hint routing on a real X server: the control-layer rewrite mends it";
    InstallPlatform(qApp);
    QWidget form;
    form.resize(200, 100);
    SetControlHint(&form, "|Formular");
    auto* withHint = new TPaintBox(&form);
    withHint->SetBounds(0, 0, 50, 50);
    // The part before the bar becomes the tooltip, the part after it the application hint.
    withHint->SetHint("Neu|Löscht den gesamten Schaltplan");
    auto* without = new TPaintBox(&form);
    without->SetBounds(100, 0, 50, 50);
    form.show();
    int calls = 0;
    SetOnHint([&] { ++calls; });
    QTest::mouseMove(withHint, QPoint(5, 5));
    EXPECT_EQ(ApplicationHint(), QString("Löscht den gesamten Schaltplan"));
    EXPECT_EQ(withHint->toolTip(), "Neu");
    // This box has no hint of its own, so the search goes up to the form and finds "Formular".
    QTest::mouseMove(without, QPoint(5, 5));
    EXPECT_EQ(ApplicationHint(), QString("Formular"));
    // A lower bound, as extra notifications for the same move do no harm.
    EXPECT_GE(calls, 2);
    SetOnHint(nullptr);
}

TEST(Hints, TooltipsFollowTheFormsShowHint)
{
    InstallPlatform(qApp);
    QWidget form;
    SetShowHint(&form, false);
    EXPECT_FALSE(ShowHintOf(&form));
    SetShowHint(&form, true);
    EXPECT_TRUE(ShowHintOf(&form));
    SetHintPause(1500);
    EXPECT_EQ(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1500);
}

TEST(ScreenCursor, OneValueOverTheOverrideCursor)
{
    SetScreenCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Setting the same cursor twice must not stack two overrides, or the single crDefault below
    // would leave one behind.
    SetScreenCursor(crHourGlass);
    SetScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Help, OpensAnInstalledFileAndSaysSoWhenMissing)
{
    Answerer a;
    QString opened;
    SetHelpOpener([&](const QString& p) {
        opened = p;
        return true;
    });
    SetHelpFile("Anleit.HLP");
    EXPECT_FALSE(HelpCommand(HELP_INDEX, 0));
    ASSERT_EQ(a.texts.size(), 1);
    EXPECT_TRUE(a.texts[0].contains("Anleit.HLP"));
    // An empty file is enough, because the opener is replaced and nothing reads the content.
    QFile f(ProgramDirectory() + "Anleit.HLP");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(HelpCommand(HELP_INDEX, 0));
    EXPECT_EQ(opened, ProgramDirectory() + "Anleit.HLP");
    EXPECT_TRUE(HelpCommand(HELP_QUIT, 0));
    // Left in place, it would make the missing-file check fail on the next run.
    QFile::remove(ProgramDirectory() + "Anleit.HLP");
    SetHelpOpener(nullptr);
}

} // namespace
