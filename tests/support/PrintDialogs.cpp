/*
 * Answers modal dialogs from timers, which keep firing in the dialog's own event loop while the
 * code that opened it is blocked. Each tick looks at the active modal widget, waits until it has
 * settled, records what it shows and then answers with simulated input.
 */
#include "support/PrintDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/XServer.h"
#include "support/Mouse.h"

namespace testenv {

std::shared_ptr<PrintDialogSeen> answerPrintDialog(const QString& printer, const QString& file, bool cancel)
{
    // Shared with the timer's lambda, so the record stays valid even if the caller drops its
    // pointer.
    auto seen = std::make_shared<PrintDialogSeen>();
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        // A user clicks into a dialog once it stands where the screen shows
        // it; the wait runs the event loop, in which this must not run again.
        poll->stop();
        // The dialog can be destroyed while settled() runs events; the guarded pointer then turns
        // null and polling resumes for another.
        const QPointer<QPrintDialog> alive(dlg);
        if (!testenv::settled(dlg) || !alive) {
            poll->start();
            return;
        }
        // One call answers one dialog. Deletion is deferred because this runs inside the timer's
        // own slot, whose captures are still needed below.
        poll->deleteLater();
        seen->shown = true;
        seen->title = dlg->windowTitle();
        auto* printers = dlg->findChild<QComboBox*>("printers");
        if (printers)
            for (int i = 0; i < printers->count(); ++i)
                if (!printers->itemText(i).isEmpty())
                    seen->printers << printers->itemText(i);
        if (cancel || !printers) {
            dlg->reject();
            return;
        }
        // The file target is the last entry, after a separator.
        printers->setCurrentIndex(printer.isEmpty() ? printers->count() - 1 : printers->findText(printer));
        if (printer.isEmpty())
            if (auto* name = dlg->findChild<QLineEdit*>("filename"))
                name->setText(file);
        auto* box = dlg->findChild<QDialogButtonBox*>();
        QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
        if (ok)
            mouse::click(ok, ok->rect().center());
        else
            dlg->reject();
    });
    poll->start(10);
    return seen;
}

MessageBoxes::MessageBoxes(int role) : m_role(role), m_poll(new QTimer)
{
    QObject::connect(m_poll, &QTimer::timeout, m_poll, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("drumoAnswered").toBool())
            return;
        // This timer keeps running during the wait, so the mark must come first or a nested tick
        // would answer the same box again.
        box->setProperty("drumoAnswered", true);
        const QPointer<QMessageBox> alive(box);
        if (!testenv::settled(box) || !alive) {
            // Clearing the mark lets a later tick retry a box that did not settle.
            if (alive)
                box->setProperty("drumoAnswered", false);
            return;
        }
        QPushButton* def = box->defaultButton();
        // Noted before the answer, which may close the box.
        m_seen.append({box->windowTitle(), box->text(), def ? def->text() : QString()});
        QAbstractButton* choice = nullptr;
        // With several buttons of the role the last one wins; with none, or with role -1, Enter is
        // pressed instead.
        for (QAbstractButton* b : box->buttons())
            if (m_role >= 0 && box->buttonRole(b) == QMessageBox::ButtonRole(m_role))
                choice = b;
        if (choice)
            mouse::click(choice, choice->rect().center());
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    m_poll->start(10);
}

MessageBoxes::~MessageBoxes()
{
    // Ends the polling, whose lambda uses this object.
    delete m_poll;
}

}
