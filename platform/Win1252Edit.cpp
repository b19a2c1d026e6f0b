#include "platform/Win1252Edit.h"

#include <QApplication>
#include <QLineEdit>

#include "platform/Memo.h"
#include "platform/Win1252.h"

QValidator::State TWin1252Validator::validate(QString& input, int&) const
{
    return IsWin1252Text(input) ? Acceptable : Invalid;
}

void AcceptOnlyWin1252(QLineEdit* edit)
{
    edit->setValidator(new TWin1252Validator(edit));
    // The line edit refuses the input itself and tells of it.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
}

void AcceptOnlyWin1252(TMemo* memo)
{
    memo->SetValidator(new TWin1252Validator(memo));
}
