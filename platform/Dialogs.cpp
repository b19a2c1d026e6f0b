/*
 * Shows message boxes, modal forms and file dialogs through Qt, or hands the question to an
 * installed answerer and shows nothing. The three entry points test for an answerer first; with
 * one set, ask() releases the mouse, logs the request and returns the scripted answer. The
 * answerer and the log are single objects shared by all callers. Filter strings and default
 * extensions are translated here, so callers keep the original's conventions, such as the 1-based
 * FilterIndex.
 */
#include "platform/Dialogs.h"

#include "platform/Controls.h"
#include "platform/Dirs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

static ModalAnswerer& answerer()
{
    static ModalAnswerer a;
    return a;
}

static QList<ModalRequest>& log()
{
    static QList<ModalRequest> l;
    return l;
}

// An empty function takes the answerer out again; either way the log restarts empty.
void SetModalAnswerer(ModalAnswerer a)
{
    answerer() = std::move(a);
    log().clear();
}

bool HasModalAnswerer()
{
    return static_cast<bool>(answerer());
}

const QList<ModalRequest>& ModalLog()
{
    return log();
}

void ClearModalLog()
{
    log().clear();
}

// Needs an installed answerer, since calling an empty std::function throws. The request is logged
// before the answer is asked, so the answerer finds its own request last in the log. The log keeps
// plain pointers: an entry's dialog and owner are usable only while those objects live.
static ModalAnswer ask(const ModalRequest& r)
{
    // The dialog the answerer stands in for would take the mouse as it
    // opened (a shown one blocks the window, which tells the controls).
    ReleaseCapture();
    log().append(r);
    return answerer()(r);
}

ModalAnswer AskModalAnswerer(const ModalRequest& request)
{
    return ask(request);
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags)
{
    if (answerer()) {
        ModalRequest r{ModalRequest::MessageBox, text, caption, flags, nullptr};
        r.owner = parent;
        return ask(r).result;
    }

    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // The flags hold separate groups: 0x124 gives 0x20 here, the question icon, then 0x04 below
    // for Ja and Nein, and its 0x100 bit makes the second button the default.
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QList<QPair<QPushButton*, int>> buttons;
    auto add = [&](const QString& caption, QMessageBox::ButtonRole role, int id) {
        buttons.append({box.addButton(caption, role), id});
    };
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        add("OK", QMessageBox::AcceptRole, IDOK);
        add("Abbrechen", QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        add("&Ja", QMessageBox::YesRole, IDYES);
        add("&Nein", QMessageBox::NoRole, IDNO);
        add("Abbrechen", QMessageBox::RejectRole, IDCANCEL);
        break;
    case MB_YESNO:
        add("&Ja", QMessageBox::YesRole, IDYES);
        add("&Nein", QMessageBox::NoRole, IDNO);
        break;
    default:
        add("OK", QMessageBox::AcceptRole, IDOK);
        break;
    }
    box.setDefaultButton((flags & MB_DEFBUTTON2) && buttons.size() > 1 ? buttons[1].first : buttons.first().first);
    // Escape then counts as Nein and gives IDNO, as this box has no cancel button.
    if ((flags & 0x0F) == MB_YESNO)
        box.setEscapeButton(buttons.last().first);
    box.exec();
    for (const auto& b : buttons)
        if (box.clickedButton() == b.first)
            return b.second;
    return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

int ShowModal(QDialog* dialog)
{
    // The form is not shown on this path; the answerer gets the live dialog and may work its
    // controls before it returns the result.
    if (answerer())
        return ask({ModalRequest::Form, dialog->objectName(), dialog->windowTitle(), 0, dialog}).result;
    return dialog->exec();
}

QStringList ParseFilter(const QString& filter)
{
    // Parts go in pairs: "Text|*.TXT;*.DOC" becomes "Text (*.TXT *.txt *.DOC *.doc)". A last part
    // without a partner is dropped, and an empty filter gives an empty list.
    QStringList parts = filter.split('|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << p.trimmed();
            // Windows matched names without regard to case.
            if (p.trimmed().toLower() != p.trimmed())
                patterns << p.trimmed().toLower();
        }
        result << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return result;
}

QString WithDefaultExt(const QString& fileName, const QString& defaultExt)
{
    if (fileName.isEmpty() || defaultExt.isEmpty())
        return fileName;
    // Only the last path part is searched, so "/a.b/plan" with "txt" becomes "/a.b/plan.txt",
    // while "plan." has its dot and stays.
    if (!QFileInfo(fileName).fileName().contains('.'))
        return fileName + '.' + defaultExt;
    return fileName;
}

bool TFileDialog::Execute(QWidget* parent)
{
    if (answerer()) {
        ModalAnswer a = ask({m_save ? ModalRequest::SaveFile : ModalRequest::OpenFile, FileName, Title, 0, nullptr});
        if (a.result != IDOK)
            return false;
        FileName = WithDefaultExt(a.fileName, DefaultExt);
        return true;
    }
    // The dialog reads and writes its state through Qt's settings.
    KeepQtSettingsInWindowsDirectory();
    QFileDialog dlg(parent, Title);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(m_save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(m_save ? QFileDialog::AnyFile : (FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (!OverwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(DefaultExt);
    const QStringList filters = ParseFilter(Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // An index outside the list leaves Qt's own choice of filter.
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dlg.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!InitialDir.isEmpty())
        dlg.setDirectory(InitialDir);
    if (!FileName.isEmpty()) {
        // A path in FileName wins over InitialDir; a bare name has the path "." and leaves the
        // directory alone.
        QFileInfo fi(FileName);
        if (fi.path() != ".")
            dlg.setDirectory(fi.path());
        dlg.selectFile(fi.fileName());
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    FileName = WithDefaultExt(dlg.selectedFiles().first(), DefaultExt);
    // Back to the 1-based index: the second filter is found at 1 and stored as 2.
    int idx = filters.indexOf(dlg.selectedNameFilter());
    if (idx >= 0)
        FilterIndex = idx + 1;
    return true;
}
