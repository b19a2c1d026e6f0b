#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <gtest/gtest.h>

namespace testenv {
// Points this process's printing at a print service that is not there, so
// that no test sees the machine's own printers (the test main calls it).
void isolatePrinting();

// Whether this process can run a print service of its own (its cups-pdf
// queues need root, as CUPS runs that backend only as root); else why not.
bool canRunPrintService(QString* why);

// The test process's own print service: a CUPS scheduler with its own
// configuration, spool, logs and socket, in a folder of its own and in a
// mount namespace of its own where its folder is the configuration folder
// the cups-pdf backend reads. Started on the first call, it serves the
// process from then on and ends with it, however the process ends, and
// leaves nothing behind. False with the reason when it cannot start.
bool startPrintService(QString* error);
// Printing goes to the own service (after startPrintService), or to none.
void usePrintService(bool own);

// The cups-pdf driver's PPD, as installed.
QString cupsPdfPpd();
// A copy of it with some of its lines replaced (each line that starts with
// a key becomes the key's line), for a driver of other resolution or margins.
QString cupsPdfPpdWith(const QList<QPair<QString, QString>>& lines);
// Adds a queue that prints through cups-pdf into a folder of its own, with
// the given PPD, and makes it the default printer.
bool addPdfQueue(const QString& name, const QString& ppd, QString* error);
// Waits until the queue has finished its next job and returns the PDF that
// job wrote (moved out of the queue's folder); empty with the reason when
// the job fails or its PDF does not arrive.
QString takePrintedPdf(const QString& queue, QString* error);
// The number of jobs the queue has finished or given up since it was added.
int finishedJobs(const QString& queue);
}

// In a test (or its SetUp): goes on only with the process's own print
// service running, skips where it cannot run, fails where it does not start.
#define REQUIRE_OWN_PRINT_SERVICE()                                                                                    \
    do {                                                                                                               \
        QString why_, error_;                                                                                          \
        if (!testenv::canRunPrintService(&why_))                                                                       \
            GTEST_SKIP() << why_.toStdString();                                                                        \
        ASSERT_TRUE(testenv::startPrintService(&error_)) << error_.toStdString();                                      \
    } while (0)

// The same with a cups-pdf queue `name` of the driver as installed (A4,
// 300 dpi, the whole sheet printable) as the default printer.
#define REQUIRE_OWN_PRINT_QUEUE(name)                                                                                  \
    do {                                                                                                               \
        REQUIRE_OWN_PRINT_SERVICE();                                                                                   \
        QString queueError_;                                                                                           \
        ASSERT_TRUE(testenv::addPdfQueue(name, testenv::cupsPdfPpd(), &queueError_)) << queueError_.toStdString();     \
    } while (0)
