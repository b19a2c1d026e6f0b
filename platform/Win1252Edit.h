#pragma once

#include <QValidator>

class QLineEdit;
class TMemo;

// The files hold Windows-1252, one byte a character. An edit whose text
// goes into them takes only characters the code page holds: anything else
// is refused as it is typed or pasted, with a beep, so what the edit shows
// is what the file keeps.
class TWin1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

void AcceptOnlyWin1252(QLineEdit* edit);
void AcceptOnlyWin1252(TMemo* memo);
