#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/Canvas.h"

class QPainter;
class QPrinter;

// The resolution of the PDF target: that of the printers the program was
// made for, so that its zoom steps mean on paper what they meant there
// (at 100 % one plan pixel is one dot of a 300-dpi printer).
constexpr int PdfResolution = 300;

// The original's printer object: a job of pages with one canvas, its
// printable page in device pixels and its resolution. Three targets: the
// system printer (QPrinter), a PDF file, and in-memory pages of a fixed
// size and resolution for tests. The canvas exists outside a job too, so
// its font can be set before BeginDoc; pen, font and mapping carry over pages.
class TPrinter {
public:
    static std::unique_ptr<TPrinter> CreateSystem();
    static std::unique_ptr<TPrinter> CreatePdf(const QString& fileName, int dpi = PdfResolution);
    // White pages of w x h device pixels at dpiX x dpiY, kept in Pages().
    static std::unique_ptr<TPrinter> CreateMemory(int w, int h, int dpiX, int dpiY);
    ~TPrinter();

    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return m_printing; }
    int PageNumber() const { return m_pageNumber; }

    TCanvas* Canvas() { return &m_canvas; }
    int PageWidth() const;  // printable area, device pixels
    int PageHeight() const;
    int LogPixelsX() const; // GetDeviceCaps LOGPIXELSX / LOGPIXELSY
    int LogPixelsY() const;

    // Printers[PrinterIndex]: the name of the device in use.
    QString PrinterName() const;
    // The QPrinter for the print and setup dialogs; nullptr for memory pages.
    QPrinter* QtPrinter() const { return m_qprinter.get(); }
    const std::vector<QImage>& Pages() const { return m_pages; }

private:
    TPrinter();
    void startPage();
    // Qt gives its PDF output its highest resolution whenever the target
    // becomes a file (in the print dialog too); it gets the PDF resolution.
    void fitPdfResolution() const;

    std::unique_ptr<QPrinter> m_qprinter;
    std::unique_ptr<QPainter> m_painter;
    TCanvas m_canvas;
    std::vector<QImage> m_pages;
    int m_pdfDpi = PdfResolution;
    bool m_memory = false;
    int m_memW = 0, m_memH = 0, m_memDpiX = 0, m_memDpiY = 0;
    bool m_printing = false;
    int m_pageNumber = 0;
};

// The program's printer object (the system printer unless replaced).
TPrinter& Printer();
// Tests put a PDF or memory printer in its place; nullptr restores the system one.
void SetPrinter(std::unique_ptr<TPrinter> printer);
