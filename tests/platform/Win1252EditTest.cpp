/*
 * Checks that edit fields take only text that Windows-1252 can hold. Text arrives by three routes,
 * as single keys, from the clipboard and from an input method, and the filter has to cover each of
 * them.
 */
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Memo.h"
#include "platform/Win1252.h"
#include "platform/Win1252Edit.h"

namespace {

TEST(Win1252, TextThatTheCodePageHolds)
{
    EXPECT_TRUE(IsWin1252Text(u"10k Ä € ‚ ™ ? ß\r\n\t"));
    EXPECT_TRUE(IsWin1252Text(u""));
    EXPECT_FALSE(IsWin1252Text(u"10kΩ"));
    EXPECT_FALSE(IsWin1252Text(u"µ≤"));     // µ is in the code page, ≤ not
    EXPECT_FALSE(IsWin1252Text(u"R\U0001F600")); // a surrogate pair
}

// Typed, pasted or composed: a character the files cannot hold never gets in.
void typeInto(QWidget* w, const QString& s)
{
    // One event per character, so a refused one does not take its neighbours with it.
    for (const QChar c : s)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
}

void paste(QWidget* w, const QString& s)
{
    QApplication::clipboard()->setText(s);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// A commit string arrives without key events, so filtering keys alone would miss it.
void compose(QWidget* w, const QString& s)
{
    QInputMethodEvent e;
    e.setCommitString(s);
    QApplication::sendEvent(w, &e);
}

TEST(Win1252Edit, LineEditRefusesWhatTheFilesCannotHold)
{
    QLineEdit e;
    AcceptOnlyWin1252(&e);
    e.show();
    QSignalSpy refused(&e, &QLineEdit::inputRejected);
    typeInto(&e, "10kΩ€");
    EXPECT_EQ(e.text(), "10k€");
    EXPECT_EQ(refused.count(), 1);
    // A paste is refused as a whole: the 5 would fit but is dropped together with the sign before
    // it.
    paste(&e, "≈5");
    EXPECT_EQ(e.text(), "10k€");
    paste(&e, "ü");
    EXPECT_EQ(e.text(), "10k€ü");
    compose(&e, "Ω");
    EXPECT_EQ(e.text(), "10k€ü");
    // What got in survives the way to bytes and back.
    EXPECT_EQ(FromWin1252(ToWin1252(e.text())), e.text());
}

TEST(Win1252Edit, MemoRefusesWhatTheFilesCannotHold)
{
    TMemo m;
    AcceptOnlyWin1252(&m);
    m.show();
    typeInto(&m, "Netz Ω 5 V");
    QTest::keyClick(&m, Qt::Key_Return);
    // Only the Ω is missing, which leaves the blanks on both sides of it.
    EXPECT_EQ(m.toPlainText(), "Netz  5 V\n");
    paste(&m, "Überlast ≥ 2 A");
    EXPECT_EQ(m.toPlainText(), "Netz  5 V\n");
    paste(&m, "Überlast");
    compose(&m, "→");
    compose(&m, "!");
    EXPECT_EQ(m.toPlainText(), "Netz  5 V\nÜberlast!");
}

} // namespace
