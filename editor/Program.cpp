/*
 * Builds the main form and, with it as parent, the shared dialogs, publishes each dialog through a
 * global pointer, and tears everything down again. The globals are valid only between CreateForms
 * and FreeForms.
 */
#include "editor/Program.h"

#include "editor/Bt_dlg.h"
#include "editor/D_Raster.h"
#include "editor/Drumo.h"
#include "editor/InfoBox.h"
#include "editor/LineDlg.h"
#include "editor/Text_Dlg.h"
#include "library/Grp_Dlg.h"
#include "output/Info_dlg.h"
#include "output/SL_Dlg.h"
#include "output/SList.h"
#include "output/Vorschau.h"

TForm1* CreateForms(const QStringList& commandLine)
{
    auto* form = new TForm1;
    form->CommandLine = commandLine;
    BauteilDlg = new TBauteilDlg(form);
    TextDlg = new TTextDlg(form);
    NeueGruppeDlg = new TNeueGruppeDlg(form);
    UserInfoDlg = new TUserInfoDlg(form);
    StList = new TStList(form);
    SListDlg = new TSListDlg(form);
    Preview = new TPreview(form);
    RasterDlg = new TRasterDlg(form);
    AboutBox = new TAboutBox(form);
    Line_Dlg = new TLine_Dlg(form);
    return form;
}

void FreeForms(TForm1* form)
{
    delete form; // owns the dialogs
    // The delete has destroyed the dialogs, so the pointers must not outlive it: code that tests
    // one first, as TBauteil does with BauteilDlg, then finds null.
    BauteilDlg = nullptr;
    TextDlg = nullptr;
    NeueGruppeDlg = nullptr;
    UserInfoDlg = nullptr;
    StList = nullptr;
    SListDlg = nullptr;
    Preview = nullptr;
    RasterDlg = nullptr;
    AboutBox = nullptr;
    Line_Dlg = nullptr;
}
