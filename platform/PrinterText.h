#pragma once

#include <QString>

class TPrinter;

// The class library's printer text device: written lines stand one below
// the other from the top of the page in the printer canvas's font; a line
// too long for the page width goes on in the next line, and a new page
// starts when the next line would not fit. Opening starts the print job,
// closing ends it; a device destroyed while open aborts the job. A TAB
// moves on to the next stop, every eight widths of the digit "0".
class TPrinterText {
public:
    explicit TPrinterText(TPrinter& printer) : m_printer(printer) {}
    ~TPrinterText();
    TPrinterText(const TPrinterText&) = delete;
    TPrinterText& operator=(const TPrinterText&) = delete;

    void Rewrite();
    void WriteLn(const QString& line = QString());
    void Close();

private:
    int lineHeight() const;
    void newLine();
    void makeRoom();

    TPrinter& m_printer;
    bool m_open = false;
    int m_y = 0;
};
