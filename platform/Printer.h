#pragma once

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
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
//
// Whatever the print dialogs did to the QPrinter, the printer object keeps
// it to the device's own terms: the resolution its driver states (the PDF
// resolution for a file) and the page less the device's minimum margins.
class TPrinter {
public:
    static std::unique_ptr<TPrinter> CreateSystem();
    static std::unique_ptr<TPrinter> CreatePdf(const QString& fileName, int dpi = PdfResolution);
    // White pages of w x h device pixels at dpiX x dpiY, kept in Pages().
    static std::unique_ptr<TPrinter> CreateMemory(int w, int h, int dpiX, int dpiY);
    ~TPrinter();

    // Asks before a job replaces an existing file (EAbort when the user says
    // no); a job that cannot start leaves the printer as it was.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return m_printing; }
    int PageNumber() const { return m_pageNumber; }

    TCanvas* Canvas();
    int PageWidth() const;  // printable area, device pixels
    int PageHeight() const;
    int LogPixelsX() const; // GetDeviceCaps LOGPIXELSX / LOGPIXELSY
    int LogPixelsY() const;

    // Printers[PrinterIndex]: the name of the device in use.
    QString PrinterName() const;
    // The file a job writes (the PDF target), else empty.
    QString OutputFile() const;
    // The user has just agreed to replace `file` (the print dialog asked):
    // the next job does not ask again.
    void ReplaceConfirmed(const QString& file) { m_replaceConfirmed = file; }
    // The QPrinter for the print and setup dialogs; nullptr for memory pages.
    // Valid until the next job starts.
    QPrinter* QtPrinter() const { return m_qprinter.get(); }
    const std::vector<QImage>& Pages() const { return m_pages; }

private:
    TPrinter();
    void startPage();
    // The resolution and printable area of the device now chosen.
    void fitDevice() const;
    int driverResolution(const QString& printer) const;
    void confirmReplace();
    // A fresh QPrinter with the settings of one that Qt left unusable.
    void renew();
    bool startPdfJob();
    void unmap();

    std::unique_ptr<QPrinter> m_qprinter;
    std::unique_ptr<QPainter> m_painter;
    // A job for the PDF file target, made in memory until it ends.
    struct PdfJob {
        QString file;
        QBuffer bytes;
        QPdfWriter writer{&bytes};
    };
    std::unique_ptr<PdfJob> m_pdf;
    TCanvas m_canvas;
    std::vector<QImage> m_pages;
    int m_pdfDpi = PdfResolution;
    bool m_memory = false;
    int m_memW = 0, m_memH = 0, m_memDpiX = 0, m_memDpiY = 0;
    bool m_printing = false;
    int m_pageNumber = 0;
    QString m_replaceConfirmed;
    // The driver's resolution of the printer last asked about.
    mutable QString m_driverOf;
    mutable int m_driverDpi = 0;
};

// The program's printer object (the system printer unless replaced).
TPrinter& Printer();
// Tests put a PDF or memory printer in its place; nullptr restores the system one.
void SetPrinter(std::unique_ptr<TPrinter> printer);
