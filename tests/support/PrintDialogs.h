#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTimer;

namespace testenv {
// What a print dialog answered by answerPrintDialog showed.
struct PrintDialogSeen {
    bool shown = false;
    QString title;
    QStringList printers; // the entries of its choice of printer, the PDF file among them
};

// Answers the next print (or printer setup) dialog as a user would: picks
// the printer `printer`, or with an empty name the PDF file `file`, and
// confirms with the dialog's button; with `cancel` it closes the dialog
// instead. Returns at once; the answer comes once the dialog is up (Qt's
// own dialog, no scripted answerer installed). What the dialog showed is
// filled in then.
std::shared_ptr<PrintDialogSeen> answerPrintDialog(const QString& printer, const QString& file = QString(),
                                                   bool cancel = false);

// While it lives, answers every real message box that opens (Qt's own in
// its dialogs too) as a user would: with the button of the role given,
// else the box's default button; notes each box.
class MessageBoxes {
public:
    struct Box {
        QString title, text, defaultButton;
    };
    // role: a QMessageBox::ButtonRole (YesRole, NoRole, AcceptRole, ...); -1 for Enter (the default button).
    explicit MessageBoxes(int role = -1);
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    const QList<Box>& Seen() const { return m_seen; }

private:
    int m_role;
    QList<Box> m_seen;
    QTimer* m_poll;
};
}
