#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <memory>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "output/Info_dlg.h"
#include "output/SList.h"
#include "platform/MaskEdit.h"
#include "platform/Memo.h"

namespace {

// Ctrl+V where nothing has been copied yet (a fresh X server has no
// clipboard owner): every field of the parts list and the title block keeps
// its text and its selection, and the program goes on.
TEST(EmptyClipboard, PasteInTheReportFieldsDoesNothing)
{
    std::unique_ptr<TForm1> form(CreateForms({}));
    StList->show();
    UserInfoDlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(StList));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(UserInfoDlg));
    QApplication::clipboard()->clear();

    for (TMemo* m : {StList->Memo, UserInfoDlg->Memo}) {
        SCOPED_TRACE(m->window()->objectName().toStdString());
        m->setFocus();
        m->setPlainText("R1\t= 10k\nR2\t= 4k7");
        QTextCursor c = m->textCursor();
        c.setPosition(3);
        c.setPosition(8, QTextCursor::KeepAnchor);
        m->setTextCursor(c);
        QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(m->toPlainText(), "R1\t= 10k\nR2\t= 4k7");
        EXPECT_EQ(m->textCursor().selectedText(), "= 10k");
    }
    UserInfoDlg->E_Autor->setFocus();
    UserInfoDlg->E_Autor->setText("Meier");
    UserInfoDlg->E_Autor->selectAll();
    QTest::keyClick(UserInfoDlg->E_Autor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(UserInfoDlg->E_Autor->text(), "Meier");
    EXPECT_EQ(UserInfoDlg->E_Autor->selectedText(), "Meier");
    UserInfoDlg->E_Datum1->setFocus();
    UserInfoDlg->E_Datum1->SetText("24.12.99");
    UserInfoDlg->E_Datum1->selectAll();
    QTest::keyClick(UserInfoDlg->E_Datum1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(UserInfoDlg->E_Datum1->Text(), "24.12.99");
    UserInfoDlg->hide();
    StList->hide();
    FreeForms(form.release());
}

} // namespace
