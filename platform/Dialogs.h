#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class TFontDialog;

// Message box flags and results of the original.
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONASTERISK = 0x0040,
    MB_DEFBUTTON2 = 0x0100, // the second button is the default (Enter)
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Modal results of forms, as the original numbers them.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// What a modal interaction asks; a test's answerer sees this instead of a person.
struct ModalRequest {
    enum Kind { MessageBox, OpenFile, SaveFile, Form, Print, Font };
    Kind kind;
    QString text;     // message text, or the form's object name
    QString caption;
    unsigned flags = 0;
    QDialog* dialog = nullptr;  // the form for Kind::Form
    TFontDialog* fontDialog = nullptr;  // for Kind::Font: the answerer may set its Font and Color
    const QWidget* owner = nullptr;     // for Kind::MessageBox: the window it is centred on, or none
};

// A scripted answerer for tests: returns the result the user would give.
// For file dialogs it returns IDOK or IDCANCEL and fills `fileName`.
struct ModalAnswer {
    int result = IDCANCEL;
    QString fileName;
};
using ModalAnswerer = std::function<ModalAnswer(const ModalRequest&)>;
void SetModalAnswerer(ModalAnswerer answerer);
bool HasModalAnswerer();
// Every request seen while an answerer is installed (newest last).
const QList<ModalRequest>& ModalLog();
void ClearModalLog();
// For the layer's own modal dialogs: logs the request and returns the
// installed answerer's answer (only call it when HasModalAnswerer()).
ModalAnswer AskModalAnswerer(const ModalRequest& request);

// A message box with German buttons ("&Ja", "&Nein", "Abbrechen", "OK").
int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags);

// Shows a modal form and returns its modal result; the answerer takes the
// place of the person in tests (it may fill the form's controls first).
int ShowModal(QDialog* dialog);

// Filter strings of the original: "Name|*.EXT|Name2|*.*".
QStringList ParseFilter(const QString& filter);

// Open and save dialogs of the original: FileName, Filter, FilterIndex (1-based),
// DefaultExt, Title; Execute is false on Cancel.
class TFileDialog {
public:
    QString FileName;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString Title;
    QString InitialDir;
    bool OverwritePrompt = false;
    bool FileMustExist = false;
    bool PathMustExist = false;

    bool Execute(QWidget* parent);

protected:
    explicit TFileDialog(bool save) : m_save(save) {}

private:
    bool m_save;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(true) {}
};

// Appends the default extension when the name has none, as the original's
// dialog does.
QString WithDefaultExt(const QString& fileName, const QString& defaultExt);
