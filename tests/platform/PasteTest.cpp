#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/MaskEdit.h"
#include "platform/Memo.h"

namespace {

// What an edit shows and has selected, as the user sees it.
struct Seen {
    QString text;
    QString selected;
    bool operator==(const Seen&) const = default;
};

// One edit of each kind on a shown window, each holding a text with a
// part of it selected.
class Paste : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPlatform(qApp);
        auto* layout = new QVBoxLayout(&window);
        memo = new TMemo(&window);
        limited = new TMemo(&window);
        limited->SetMaxLength(40);
        line = new QLineEdit(&window);
        date = new TMaskEdit(&window);
        date->SetEditMask("!90/90/00;1;_");
        for (QWidget* w : edits())
            layout->addWidget(w);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    QList<QWidget*> edits() const { return {memo, limited, line, date}; }

    // The edit with the focus, its text and the middle part of it selected
    // (an edit losing the focus loses its selection).
    void focusAndFill(QWidget* w)
    {
        w->setFocus();
        if (auto* m = qobject_cast<TMemo*>(w)) {
            m->setPlainText("Erste Zeile\nZweite Zeile");
            QTextCursor c = m->textCursor();
            c.setPosition(6);
            c.setPosition(11, QTextCursor::KeepAnchor);
            m->setTextCursor(c);
        } else if (w == date) {
            date->SetText("24.12.99");
            date->setSelection(3, 2);
        } else {
            line->setText("R12 10k");
            line->setSelection(4, 3);
        }
    }
    static Seen seen(QWidget* w)
    {
        if (auto* m = qobject_cast<TMemo*>(w))
            return {m->toPlainText(), m->textCursor().selectedText()};
        auto* e = qobject_cast<QLineEdit*>(w);
        return {e->displayText(), e->selectedText()};
    }

    QWidget window;
    TMemo* memo = nullptr;
    TMemo* limited = nullptr;
    QLineEdit* line = nullptr;
    TMaskEdit* date = nullptr;
};

// Nothing on the clipboard (on a real X server: no owner, whose data has no
// format at all) or nothing textual: Ctrl+V and Shift+Ins leave every edit
// as it was, its selection too.
TEST_F(Paste, WithNothingTextualOnTheClipboardNothingChanges)
{
    struct Case {
        const char* name;
        std::function<void()> clipboard;
    } cases[] = {
        {"empty", [] { QApplication::clipboard()->clear(); }},
        {"an image", [] {
             QImage img(8, 8, QImage::Format_RGB32);
             img.fill(Qt::black);
             QApplication::clipboard()->setImage(img);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.clipboard();
        for (QWidget* w : edits()) {
            SCOPED_TRACE(w->metaObject()->className());
            focusAndFill(w);
            const Seen before = seen(w);
            ASSERT_FALSE(before.selected.isEmpty());
            QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(seen(w), before);
            QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
            EXPECT_EQ(seen(w), before);
        }
    }
}

// With text on the clipboard the same keys paste it in place of the selection.
TEST_F(Paste, TextOnTheClipboardTakesThePlaceOfTheSelection)
{
    QApplication::clipboard()->setText("07");
    const QString expected[] = {"Erste 07\nZweite Zeile", "Erste 07\nZweite Zeile", "R12 07", "24.07.99"};
    const QString keys[] = {"Strg+V", "Umsch+Einfg"};
    for (const QString& k : keys) {
        SCOPED_TRACE(k.toStdString());
        int i = 0;
        for (QWidget* w : edits()) {
            SCOPED_TRACE(w->metaObject()->className());
            focusAndFill(w);
            if (k == "Strg+V")
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
            EXPECT_EQ(seen(w).text, expected[i++]);
        }
    }
}

} // namespace
