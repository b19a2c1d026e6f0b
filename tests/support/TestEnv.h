#pragma once

#include <QString>

namespace testenv {
// Points the settings directory and the program directory at a fresh
// temporary folder, so no test reads or writes the user's files.
void isolateSettings();
// A new empty directory below the test's temporary root.
QString freshDir(const QString& name);
}
