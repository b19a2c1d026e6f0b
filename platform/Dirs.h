#pragma once

#include <QString>

// "The Windows directory", where settings files opened by their bare name
// live: $DRUMO_WINDIR, else $XDG_CONFIG_HOME/drumo30 (~/.config/drumo30).
// Created when missing. No trailing slash.
QString WindowsDirectory();

// The program directory with a trailing "/": the executable's folder cut at
// its last "/", or $DRUMO_PROGRAMDIR.
QString ProgramDirectory();
// Cuts a program path after its last "/".
QString ProgramDirOf(const QString& programPath);

// Qt keeps the state of its own dialogs in settings files of its own
// (QtProject.conf); they go to the Windows directory with the program's.
void KeepQtSettingsInWindowsDirectory();
