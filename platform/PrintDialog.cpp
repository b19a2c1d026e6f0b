/*
 * Lets the user choose and confirm a printer for the shared printer object, or puts the question
 * to a modal answerer if there is one, in which case no window opens.
 */
#include "platform/PrintDialog.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Printer.h"

bool TPrintDialog::Execute(QWidget* parent)
{
    const QString caption = Title.isEmpty() ? QStringLiteral("Drucken") : Title;
    if (HasModalAnswerer())
        return AskModalAnswerer({ModalRequest::Print, Printer().PrinterName(), caption, 0, nullptr}).result == IDOK;
    QPrinter* printer = Printer().QtPrinter();
    if (!printer)
        return true; // pages in memory: nothing to choose
    QPrintDialog dlg(printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The fallback caption goes to the answerer alone; with an empty Title the dialog keeps Qt's
    // own.
    if (!Title.isEmpty())
        dlg.setWindowTitle(Title);
    if (!m_confirm.isEmpty())
        if (auto* box = dlg.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                ok->setText(m_confirm);
    return dlg.exec() == QDialog::Accepted;
}
