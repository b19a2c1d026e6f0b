#include <QCoreApplication>

#include "platform/Application.h"
#include "regcard/Regist.h"
#include "regcard/Vorsch.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Anwender-Registrierung"));
    // The input form ends the program, even while the card window is open.
    app.setQuitOnLastWindowClosed(false);

    // The input form first, so it is the main form; the card window stays hidden.
    auto* form1 = new telvanor::TForm1;
    auto* form2 = new telvanor::TForm2;
    form1->OnTerminate = [] { QCoreApplication::quit(); };
    form1->show();
    const int rc = app.exec();
    delete form2;
    delete form1;
    return rc;
}
