/*
 * Runs pdftoppm into a temporary folder and loads the PNG it writes there.
 */
#include "support/Pdf.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace testenv {

QImage renderPdfPage(const QString& pdf, int dpi, int page, const QRect& crop)
{
    QTemporaryDir out;
    if (!out.isValid())
        return {};
    const QString base = out.filePath("page");
    // With -singlefile the page number stays off the name, so the output is exactly base + ".png".
    QStringList args{"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-png", "-singlefile", "-aa", "no", "-aaVector", "no"};
    if (!crop.isNull())
        args << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
             << QString::number(crop.width()) << "-H" << QString::number(crop.height());
    args << pdf << base;
    QProcess p;
    p.start("pdftoppm", args);
    // waitForFinished is also false when the program cannot be started or still runs after 60
    // seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

}
