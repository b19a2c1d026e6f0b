#pragma once

#include <QString>

class QWidget;

// The common print dialog: the choice of printer (or fax driver) for the
// program's printer object. Execute is false when the user cancels. Qt's
// dialog is shown in German; a test's answerer sees ModalRequest::Print
// (text: the printer's name, caption: the title) and answers IDOK or IDCANCEL.
class TPrintDialog {
public:
    // The window title; empty gives "Drucken" (a setup dialog names itself).
    QString Title;
    // Says so before the dialog opens when no printer is installed; the
    // dialog still offers the PDF file.
    bool WarnNoPrinter = false;
    bool Execute(QWidget* parent);

protected:
    // The confirming button's text; empty leaves Qt's "Drucken".
    QString m_confirm;
    // A job follows at once: the dialog's own question before replacing the
    // chosen file counts for it.
    bool m_printsNow = true;
};

// The printer setup dialog: the same choice of printer, but it only
// chooses, so its confirming button reads "OK".
class TPrinterSetupDialog : public TPrintDialog {
public:
    TPrinterSetupDialog()
    {
        m_confirm = QStringLiteral("OK");
        m_printsNow = false;
    }
};

// Whether the print service offers any printer.
bool PrinterInstalled();
