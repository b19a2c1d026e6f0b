/*
 * Works out the settings and program folders from environment variables, with fallbacks when these
 * are unset or empty. Nothing is cached, so a changed variable counts from the next call.
 */
#include "platform/Dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

QString WindowsDirectory()
{
    QString dir = qEnvironmentVariable("DRUMO_WINDIR");
    if (dir.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + "/.config";
        dir = config + "/drumo30";
    }
    QDir().mkpath(dir);
    // The size test keeps the root: "/tmp//" becomes "/tmp", but "/" stays.
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}

QString ProgramDirOf(const QString& programPath)
{
    int i = programPath.lastIndexOf('/');
    // "/opt/app/run" gives "/opt/app/"; a name without a slash gives an empty string.
    return i < 0 ? QString() : programPath.left(i + 1);
}

QString ProgramDirectory()
{
    QString dir = qEnvironmentVariable("DRUMO_PROGRAMDIR");
    if (!dir.isEmpty())
        return dir.endsWith('/') ? dir : dir + '/';
    return ProgramDirOf(QCoreApplication::applicationFilePath());
}

void KeepQtSettingsInWindowsDirectory()
{
    const QString dir = WindowsDirectory();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}
