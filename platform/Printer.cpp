#include "platform/Printer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cups/cups.h>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/SafeFile.h"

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

// What the queue's driver states, asked of the print service; a printer
// that states none prints at the PDF resolution. Qt would print at 1200 dpi
// on a fresh printer and keep the PDF target's resolution after a detour.
int TPrinter::driverResolution(const QString& printer) const
{
    if (printer == m_driverOf && m_driverDpi > 0)
        return m_driverDpi;
    int dpi = 0;
    const QByteArray name = printer.toUtf8();
    if (cups_dest_t* dest = name.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr)) {
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t* a = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
                int y = 0;
                ipp_res_t units = IPP_RES_PER_INCH;
                ippGetResolution(a, 0, &y, &units);
                // Qt's printer is square: the vertical resolution, by which
                // the page layout counts.
                dpi = units == IPP_RES_PER_CM ? int(y * 2.54 + 0.5) : y;
            }
            cupsFreeDestInfo(info);
        }
        cupsFreeDests(1, dest);
    }
    m_driverOf = printer;
    m_driverDpi = dpi > 0 ? dpi : PdfResolution;
    return m_driverDpi;
}

void TPrinter::fitDevice() const
{
    if (!m_qprinter || m_printing)
        return;
    QPrinter& q = *m_qprinter;
    const int dpi = q.outputFormat() == QPrinter::PdfFormat ? m_pdfDpi : driverResolution(q.printerName());
    if (q.resolution() != dpi)
        q.setResolution(dpi);
    if (q.fullPage())
        q.setFullPage(false);
    // Qt's layout keeps 10 pt margins of its own; the printable area is the
    // device's.
    const QPageLayout layout = q.pageLayout();
    if (layout.margins() != layout.minimumMargins())
        q.setPageMargins(layout.minimumMargins(), layout.units());
}

int TPrinter::LogPixelsX() const
{
    if (m_memory)
        return m_memDpiX;
    fitDevice();
    return m_qprinter->resolution();
}

int TPrinter::LogPixelsY() const
{
    if (m_memory)
        return m_memDpiY;
    fitDevice();
    return m_qprinter->resolution();
}

int TPrinter::PageWidth() const
{
    if (m_memory)
        return m_memW;
    fitDevice();
    return m_qprinter->pageLayout().paintRectPixels(m_qprinter->resolution()).width();
}

int TPrinter::PageHeight() const
{
    if (m_memory)
        return m_memH;
    fitDevice();
    return m_qprinter->pageLayout().paintRectPixels(m_qprinter->resolution()).height();
}

TCanvas* TPrinter::Canvas()
{
    // Font heights in device units follow the resolution of the device now chosen.
    if (!m_memory && !m_printing)
        m_canvas.Font.PixelsPerInch = LogPixelsY();
    return &m_canvas;
}

QString TPrinter::PrinterName() const
{
    if (m_memory)
        return QStringLiteral("Speicher");
    if (m_qprinter->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF: %1").arg(m_qprinter->outputFileName());
    return m_qprinter->printerName();
}

QString TPrinter::OutputFile() const
{
    if (!m_qprinter || m_qprinter->outputFormat() != QPrinter::PdfFormat)
        return QString();
    return m_qprinter->outputFileName();
}

void TPrinter::confirmReplace()
{
    const QString confirmed = std::exchange(m_replaceConfirmed, QString());
    const QString file = OutputFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!confirmed.isEmpty() && QFileInfo(confirmed).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
        return;
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    const QString text = QStringLiteral("Die Datei %1 ist bereits vorhanden.\rSoll die Datei überschrieben werden?")
                             .arg(QDir::toNativeSeparators(file));
    if (MessageBox(owner, text, QStringLiteral("Drucken"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        throw EAbort();
}

// A QPrinter whose job could not start stays "active" in Qt and refuses
// every setting from then on (the printer, the file, the page); its
// successor takes over what the user had chosen.
void TPrinter::renew()
{
    const QPrinter& old = *m_qprinter;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(old.printerName());
    else
        fresh->setOutputFileName(old.outputFileName());
    fresh->setPageLayout(old.pageLayout());
    fresh->setResolution(old.resolution());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setDocName(old.docName());
    fresh->setCreator(old.creator());
    fresh->setPageOrder(old.pageOrder());
    fresh->setPrintRange(old.printRange());
    fresh->setFromTo(old.fromPage(), old.toPage());
    fresh->setPdfVersion(old.pdfVersion());
    fresh->setPaperSource(old.paperSource());
    m_qprinter = std::move(fresh);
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
    unmap();
    m_pageNumber = 0;
    if (m_memory) {
        m_pages.clear();
    } else {
        fitDevice();
        confirmReplace();
        m_painter = std::make_unique<QPainter>();
        if (!OutputFile().isEmpty()) {
            if (!startPdfJob()) {
                m_painter.reset();
                throw Exception(QStringLiteral("Der Druckauftrag kann nicht gestartet werden."));
            }
        } else if (!m_painter->begin(m_qprinter.get())) {
            m_painter.reset();
            if (m_qprinter->printerState() != QPrinter::Idle)
                renew();
            throw Exception(QStringLiteral("Der Druckauftrag kann nicht gestartet werden."));
        }
        m_canvas.Font.PixelsPerInch = LogPixelsY();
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
        m_canvas.Detach();
    } else if (m_pdf) {
        m_pdf->writer.newPage();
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
    unmap();
    if (m_pdf) {
        const std::unique_ptr<PdfJob> job = std::move(m_pdf);
        QString error;
        if (!WriteFileWhole(job->file, job->bytes.data(), &error))
            throw EInOutError(error);
    }
}

void TPrinter::Abort()
{
    if (m_painter) {
        if (!m_pdf)
            m_qprinter->abort();
        m_painter->end();
        m_painter.reset();
    }
    m_pdf.reset();
    m_canvas.Detach();
    m_printing = false;
    unmap();
}

// Every job starts on a fresh printer context: unmapped, whatever the last
// one (finished or failed) left; pen, brush and font carry over.
void TPrinter::unmap()
{
    m_canvas.SetMapMode(MM_TEXT);
    m_canvas.SetWindowOrg(0, 0);
    m_canvas.SetViewportOrg(0, 0);
}

// Qt's PDF printer writes its file as it goes and says nothing of a disk
// that fills up or a file it may not replace: the job is made in memory and
// written whole through the file layer at its end, so a job that cannot be
// written is reported and leaves the file that was there as it was.
bool TPrinter::startPdfJob()
{
    const QString file = OutputFile();
    if (!DirExists(QFileInfo(ResolvedFileName(file)).absolutePath()))
        return false;
    auto job = std::make_unique<PdfJob>();
    job->file = file;
    job->bytes.open(QIODevice::WriteOnly);
    const QPrinter& q = *m_qprinter;
    job->writer.setPdfVersion(q.pdfVersion());
    job->writer.setResolution(q.resolution());
    job->writer.setPageLayout(q.pageLayout());
    job->writer.setTitle(q.docName());
    job->writer.setCreator(q.creator());
    if (!m_painter->begin(&job->writer))
        return false;
    m_pdf = std::move(job);
    return true;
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
