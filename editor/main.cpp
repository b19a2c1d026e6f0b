/*
 * Creates the forms after the application object and frees them before it goes, around one event
 * loop.
 */
#include "editor/Drumo.h"
#include "editor/Program.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetApplicationTitle("Drumo");
    TForm1* form = CreateForms(app.arguments().mid(1));
    form->showMaximized();
    const int rc = app.exec();
    FreeForms(form);
    return rc;
}
