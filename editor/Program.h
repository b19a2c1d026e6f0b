#pragma once

#include <QStringList>

class TForm1;

// The program entry's forms: the main window first, so it becomes the
// application's main window, then the shared forms once, in their order.
TForm1* CreateForms(const QStringList& commandLine);
// Frees them again, the main window last.
void FreeForms(TForm1* form);
