#include "editor/Program.h"

#include "editor/Bt_dlg.h"
#include "editor/Drumo.h"
#include "editor/InfoBox.h"
#include "editor/LineDlg.h"
#include "editor/Text_Dlg.h"

TForm1* CreateForms(const QStringList& commandLine)
{
    auto* form = new TForm1;
    form->CommandLine = commandLine;
    BauteilDlg = new TBauteilDlg(form);
    TextDlg = new TTextDlg(form);
    AboutBox = new TAboutBox(form);
    Line_Dlg = new TLine_Dlg(form);
    return form;
}

void FreeForms(TForm1* form)
{
    delete form; // owns the dialogs
    BauteilDlg = nullptr;
    TextDlg = nullptr;
    AboutBox = nullptr;
    Line_Dlg = nullptr;
}
