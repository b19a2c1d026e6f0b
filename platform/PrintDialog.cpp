/*
 * Lets the user choose the device for the shared Printer() object, working directly on its
 * QPrinter, so the choice stays there for the next job. A warning may come first, then either a
 * modal answerer or Qt's dialog decides, and a printer with memory pages accepts without asking.
 */
#include "platform/PrintDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Printer.h"

bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool TPrintDialog::Execute(QWidget* parent)
{
    const QString caption = Title.isEmpty() ? QStringLiteral("Drucken") : Title;
    if (WarnNoPrinter && Printer().QtPrinter() && !PrinterInstalled())
        MessageBox(parent, QStringLiteral("Es ist kein Drucker installiert.\rGedruckt werden kann nur in eine PDF-Datei."),
                   caption, MB_OK | MB_ICONEXCLAMATION);
    if (HasModalAnswerer())
        return AskModalAnswerer({ModalRequest::Print, Printer().PrinterName(), caption, 0, nullptr}).result == IDOK;
    QPrinter* printer = Printer().QtPrinter();
    if (!printer)
        return true; // pages in memory: nothing to choose
    QPrintDialog dlg(printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (!Title.isEmpty())
        dlg.setWindowTitle(Title);
    if (!m_confirm.isEmpty())
        if (auto* box = dlg.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                ok->setText(m_confirm);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Qt's dialog asks before it accepts a file that is there already.
    const QString file = Printer().OutputFile();
    // OutputFile() is empty for a real printer, so only a PDF file that exists is passed on.
    // Without this BeginDoc would ask again; after a setup dialog it does ask.
    if (m_printsNow && !file.isEmpty() && QFileInfo::exists(file))
        Printer().ReplaceConfirmed(file);
    return true;
}
