/*
 * Runs a print job as a series of pages drawn through one canvas. BeginDoc binds the canvas to the
 * target and opens the first page, NewPage moves on, and EndDoc or Abort unbinds it. On a QPrinter
 * one painter spans the whole job, while in memory each page is an image of its own and the canvas
 * is attached again. One shared slot holds the program's printer.
 */
#include "platform/Printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "platform/Exceptions.h"

TPrinter::TPrinter()
{
    m_canvas.SetPaper(true);
}

TPrinter::~TPrinter()
{
    // An open job is dropped, not finished, while the painter and the pages still exist.
    if (m_printing)
        Abort();
}

std::unique_ptr<TPrinter> TPrinter::CreateSystem()
{
    std::unique_ptr<TPrinter> p(new TPrinter);
    p->m_qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->m_canvas.Font.PixelsPerInch = p->LogPixelsY();
    return p;
}

std::unique_ptr<TPrinter> TPrinter::CreatePdf(const QString& fileName, int dpi)
{
    std::unique_ptr<TPrinter> p(new TPrinter);
    p->m_qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->m_qprinter->setOutputFormat(QPrinter::PdfFormat);
    p->m_qprinter->setOutputFileName(fileName);
    p->m_pdfDpi = dpi;
    // m_pdfDpi must be set before this, since LogPixelsY applies it to the QPrinter.
    p->m_canvas.Font.PixelsPerInch = p->LogPixelsY();
    return p;
}

std::unique_ptr<TPrinter> TPrinter::CreateMemory(int w, int h, int dpiX, int dpiY)
{
    std::unique_ptr<TPrinter> p(new TPrinter);
    p->m_memory = true;
    p->m_memW = w;
    p->m_memH = h;
    p->m_memDpiX = dpiX;
    p->m_memDpiY = dpiY;
    p->m_canvas.Font.PixelsPerInch = dpiY;
    return p;
}

void TPrinter::fitPdfResolution() const
{
    // Left alone during a job, as a QPrinter takes no new resolution while it is active. The
    // resolution getters and BeginDoc call this, so a switch to PDF made in a dialog is caught
    // before sizes are worked out.
    if (m_qprinter && !m_printing && m_qprinter->outputFormat() == QPrinter::PdfFormat &&
        m_qprinter->resolution() != m_pdfDpi)
        m_qprinter->setResolution(m_pdfDpi);
}

int TPrinter::LogPixelsX() const
{
    if (m_memory)
        return m_memDpiX;
    fitPdfResolution();
    return m_qprinter->resolution();
}

int TPrinter::LogPixelsY() const
{
    if (m_memory)
        return m_memDpiY;
    fitPdfResolution();
    return m_qprinter->resolution();
}

int TPrinter::PageWidth() const
{
    if (m_memory)
        return m_memW;
    // The size follows the resolution: 8 printable inches at 300 dpi are 2400 pixels.
    return m_qprinter->pageLayout().paintRectPixels(LogPixelsX()).width();
}

int TPrinter::PageHeight() const
{
    if (m_memory)
        return m_memH;
    return m_qprinter->pageLayout().paintRectPixels(LogPixelsY()).height();
}

QString TPrinter::PrinterName() const
{
    if (m_memory)
        return QStringLiteral("Speicher");
    if (m_qprinter->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF: %1").arg(m_qprinter->outputFileName());
    return m_qprinter->printerName();
}

void TPrinter::startPage()
{
    if (m_memory) {
        m_pages.emplace_back(m_memW, m_memH, QImage::Format_RGB32);
        // A new QImage has undefined pixels.
        m_pages.back().fill(0xFFFFFFFFu);
        m_canvas.AttachImage(&m_pages.back(), m_memDpiX, m_memDpiY);
    }
    ++m_pageNumber;
}

void TPrinter::BeginDoc()
{
    if (m_printing)
        throw Exception(QStringLiteral("Der Drucker druckt bereits."));
    // Reset here and not in EndDoc, so the page count and the memory pages can still be read after
    // the job.
    m_pageNumber = 0;
    if (m_memory) {
        m_pages.clear();
    } else {
        fitPdfResolution();
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_qprinter.get())) {
            // m_printing is still false here, so BeginDoc may be tried again.
            m_painter.reset();
            throw Exception(QStringLiteral("Der Druckauftrag kann nicht gestartet werden."));
        }
        m_canvas.AttachPainter(m_painter.get(), LogPixelsX(), LogPixelsY());
    }
    m_printing = true;
    startPage();
}

void TPrinter::NewPage()
{
    if (!m_printing)
        throw Exception(QStringLiteral("Der Drucker druckt gerade nicht."));
    if (m_memory) {
        // The canvas points into m_pages, and adding a page may move the images, so it must let go
        // first.
        m_canvas.Detach();
    } else {
        m_qprinter->newPage();
    }
    startPage();
}

void TPrinter::EndDoc()
{
    if (!m_printing)
        throw Exception(QStringLiteral("Der Drucker druckt gerade nicht."));
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    m_canvas.Detach();
    m_printing = false;
}

void TPrinter::Abort()
{
    if (m_painter) {
        // Comes before the painter's end, which would otherwise complete the job. Unlike EndDoc,
        // this method does not throw when no job is open.
        m_qprinter->abort();
        m_painter->end();
        m_painter.reset();
    }
    m_canvas.Detach();
    m_printing = false;
}

static std::unique_ptr<TPrinter>& printerSlot()
{
    static std::unique_ptr<TPrinter> p;
    return p;
}

TPrinter& Printer()
{
    if (!printerSlot())
        printerSlot() = TPrinter::CreateSystem();
    return *printerSlot();
}

void SetPrinter(std::unique_ptr<TPrinter> printer)
{
    // The former printer is destroyed here, which aborts its open job and leaves earlier
    // references from Printer() dangling.
    printerSlot() = std::move(printer);
}
