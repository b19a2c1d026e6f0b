#include "editor/Drumo.h"
#include "editor/InfoBox.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetApplicationTitle("Drumo");

    // The main window first, so it becomes the application's main window;
    // then the shared forms, once, in their order.
    auto* form = new TForm1;
    form->CommandLine = app.arguments().mid(1);
    AboutBox = new TAboutBox(form);

    form->showMaximized();
    const int rc = app.exec();
    delete form;
    return rc;
}
