/*
 * Keeps one temporary folder per process and hands out directories below it.
 */
#include "support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

namespace testenv {

static QTemporaryDir* root()
{
    // Removed with its contents when the process exits normally.
    static QTemporaryDir dir;
    return &dir;
}

void isolateSettings()
{
    QDir base(root()->path());
    base.mkpath("windir");
    base.mkpath("progdir");
    setenv("DRUMO_WINDIR", base.filePath("windir").toLocal8Bit().constData(), 1);
    setenv("DRUMO_PROGRAMDIR", base.filePath("progdir").toLocal8Bit().constData(), 1);
}

QString freshDir(const QString& name)
{
    QDir base(root()->path());
    static int counter = 0;
    // The count keeps equal names apart: "a" asked for twice gives a_1, then a_2.
    QString sub = QString("%1_%2").arg(name).arg(++counter);
    base.mkpath(sub);
    return base.filePath(sub);
}

}
