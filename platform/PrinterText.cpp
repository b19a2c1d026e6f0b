#include "platform/PrinterText.h"

#include <algorithm>

#include "platform/Printer.h"

TPrinterText::~TPrinterText()
{
    if (m_open && m_printer.Printing())
        m_printer.Abort();
}

void TPrinterText::Rewrite()
{
    m_printer.BeginDoc();
    m_open = true;
    m_y = 0;
}

int TPrinterText::lineHeight() const
{
    return std::max(1, m_printer.Canvas()->TextHeight(QStringLiteral("Wg")));
}

void TPrinterText::newLine()
{
    m_y += lineHeight();
}

// A page is started only for a line that is written on it, so the job ends
// without an empty page after its last line.
void TPrinterText::makeRoom()
{
    if (m_y > 0 && m_y + lineHeight() > m_printer.PageHeight()) {
        m_printer.NewPage();
        m_y = 0;
    }
}

void TPrinterText::WriteLn(const QString& line)
{
    TCanvas* c = m_printer.Canvas();
    const int pageWidth = m_printer.PageWidth();
    const int tabStop = std::max(1, 8 * c->TextWidth(QStringLiteral("0")));
    int x = 0;
    int i = 0;
    makeRoom();
    while (i < line.size()) {
        if (line[i] == '\t') {
            x = (x / tabStop + 1) * tabStop;
            ++i;
            continue;
        }
        // The longest run up to the next TAB that fits; at least one character.
        int end = i;
        while (end < line.size() && line[end] != '\t')
            ++end;
        int n = end - i;
        while (n > 1 && x + c->TextWidth(line.mid(i, n)) > pageWidth)
            --n;
        if (x > 0 && x + c->TextWidth(line.mid(i, 1)) > pageWidth) {
            newLine();
            makeRoom();
            x = 0;
            continue;
        }
        const QString run = line.mid(i, n);
        c->TextOut(x, m_y, run);
        x += c->TextWidth(run);
        i += n;
        if (i < end) {
            newLine();
            makeRoom();
            x = 0;
        }
    }
    newLine();
}

void TPrinterText::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_printer.EndDoc();
}
