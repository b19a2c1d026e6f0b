#include "platform/PrintDialog.h"

#include <QPrintDialog>

#include "platform/Dialogs.h"
#include "platform/Printer.h"

bool TPrintDialog::Execute(QWidget* parent)
{
    if (HasModalAnswerer())
        return AskModalAnswerer({ModalRequest::Print, Printer().PrinterName(), QStringLiteral("Drucken"), 0, nullptr})
                   .result == IDOK;
    QPrinter* printer = Printer().QtPrinter();
    if (!printer)
        return true; // pages in memory: nothing to choose
    QPrintDialog dlg(printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dlg.exec() == QDialog::Accepted;
}
