/*
 * Shows the parts list as editable text in a window and moves that text between the memo, a file
 * and the printer. No second copy of the list is kept: saving and printing read the memo afresh,
 * and loading replaces its text, so edits made by hand are what gets written. The conversions for
 * file and paper are free functions that touch no widget. Menu items and tool buttons share the
 * same four handlers, which report file errors by throwing EInOutError.
 */
#include "output/SList.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

#include "editor/Glyphs.h"
#include "output/TextLines.h"
#include "platform/Application.h"
#include "platform/Buttons.h"
#include "platform/Exceptions.h"
#include "platform/Forms.h"
#include "platform/Memo.h"
#include "platform/Printer.h"
#include "platform/PrinterText.h"
#include "platform/SafeFile.h"
#include "platform/Win1252.h"
#include "platform/Win1252Edit.h"

TStList* StList = nullptr;

// Ending the last line with a break too keeps the round trip exact: "a", "b" become "a\r\nb\r\n",
// which decodes to two lines again. An empty list gives an empty file.
QByteArray EncodePartsListFile(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += ToWin1252(line);
        out += "\r\n";
    }
    return out;
}

QStringList DecodePartsListFile(const QByteArray& data)
{
    return TextLines(FromWin1252(data));
}

QStringList PartsListPrintLines(const QStringList& memoLines)
{
    QStringList out{QString(), QString(), QString()};
    // The TAB counts towards the limit, so a memo line of 300 characters prints its first 254.
    for (const QString& line : memoLines)
        out << (QChar('\t') + line).left(255);
    return out;
}

namespace {

// "Zurück": an arrow bending back to the left.
QPixmap backGlyph()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(3, 7, 10, 7);
    // Runs clockwise from the top of the ellipse at (10, 7), where the shaft ends, round the right
    // side to the bottom.
    p.drawArc(6, 7, 8, 6, 90 * 16, -180 * 16);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.setBrush(QColor(0, 0, 160));
    const QPoint head[] = {{1, 7}, {5, 3}, {5, 11}};
    p.drawPolygon(head, 3);
    return QPixmap::fromImage(img);
}

// Makes the disabled picture of a button: visible pixels turn mid-grey but keep their alpha, so
// soft edges stay soft and the background stays transparent.
QPixmap greyed(const QPixmap& pm)
{
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                img.setPixel(x, y, qRgba(128, 128, 128, qAlpha(img.pixel(x, y))));
    return QPixmap::fromImage(img);
}

const char* const kFilter = "Stücklisten|*.LST|Alle Dateien|*.*";

} // namespace

TStList::TStList(QWidget* parent) : QDialog(parent)
{
    setObjectName("StList");
    setWindowTitle("Stückliste");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(382, 435);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // A QDialog has no menu bar of its own; the layout reserves the space above the panel for it.
    layout->setMenuBar(MainMenu1);
    Stckliste1 = MainMenu1->addMenu("&Datei");
    Stckliste1->setObjectName("Stckliste1");
    auto item = [this](const char* name, const QString& caption, void (TStList::*handler)()) {
        QAction* a = Stckliste1->addAction(caption);
        a->setObjectName(name);
        // The handlers can throw, and an exception must not travel through Qt's signal delivery,
        // hence the call inside RunGuarded.
        connect(a, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    ffnen1 = item("ffnen1", "Ö&ffnen", &TStList::SB_LoadClick);
    Speichernunter1 = item("Speichernunter1", "&Speichern unter...", &TStList::SB_SaveClick);
    Stckliste1->addSeparator();
    Drucken2 = item("Drucken2", "&Drucken", &TStList::SB_PrintClick);
    Stckliste1->addSeparator();
    // Drucken1 closes the window; the item that prints is Drucken2.
    Drucken1 = item("Drucken1", "&Zurück", &TStList::SpeedButton1Click);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(35);
    layout->addWidget(Panel1);
    auto button = [this](const char* name, int x, const QString& hint, const QPixmap& glyph,
                         void (TStList::*handler)()) {
        auto* b = new TSpeedButton(Panel1);
        b->setObjectName(name);
        b->setGeometry(x, 6, 25, 25);
        SetControlHint(b, hint);
        b->SetGlyph(glyph, greyed(glyph));
        b->OnClick = [this, handler](TSpeedButton*) { RunGuarded([this, handler] { (this->*handler)(); }); };
        return b;
    };
    // Steps of 24 with buttons 25 wide let neighbours overlap by one pixel; the last button stands
    // 10 pixels apart from the group.
    SB_Load = button("SB_Load", 5, "Öffnen", ToolGlyph("SB_Load"), &TStList::SB_LoadClick);
    SB_Save = button("SB_Save", 29, "Speichern", ToolGlyph("SB_Save"), &TStList::SB_SaveClick);
    SB_Print = button("SB_Print", 53, "Drucken", ToolGlyph("SB_Print"), &TStList::SB_PrintClick);
    SpeedButton1 = button("SpeedButton1", 88, "Zurück", backGlyph(), &TStList::SpeedButton1Click);

    Memo = new TMemo(this);
    Memo->setObjectName("Memo");
    Memo->SetWordWrap(false);
    // TABs separate the columns of a parts line, so the key has to type one instead of moving the
    // focus.
    Memo->SetWantTabs(true);
    // Files are written as Windows-1252, so the memo is limited to characters that encoding can
    // hold.
    AcceptOnlyWin1252(Memo);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f("Arial");
    f.setPixelSize(13);
    Memo->setFont(f);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Text, Qt::black);
    Memo->setPalette(pal);
    layout->addWidget(Memo, 1);

    OpenDialog1.Filter = kFilter;
    OpenDialog1.PathMustExist = true;
    OpenDialog1.FileMustExist = true;
    SaveDialog1.Filter = kFilter;
    SaveDialog1.DefaultExt = "LST";
    SaveDialog1.OverwritePrompt = true;
    PrintDialog.WarnNoPrinter = true;
}

QStringList TStList::Lines() const
{
    return MemoTextLines(Memo);
}

void TStList::SetLines(const QStringList& lines)
{
    SetMemoTextLines(Memo, lines);
}

void TStList::SB_LoadClick()
{
    if (!OpenDialog1.Execute(this))
        return;
    QByteArray data;
    QString error;
    if (!ReadFileWhole(OpenDialog1.FileName, MaxPartsListFileSize, &data, &error))
        throw EInOutError(error);
    // Reached only after a complete read, so a failed load cannot cost the user the text in the
    // memo.
    SetLines(DecodePartsListFile(data));
}

void TStList::SB_SaveClick()
{
    if (!SaveDialog1.Execute(this))
        return;
    QString error;
    if (!WriteFileWhole(SaveDialog1.FileName, EncodePartsListFile(Lines()), &error))
        throw EInOutError(error);
    // Opening next starts from the file just saved. A failed write throws before this, leaving the
    // earlier name.
    OpenDialog1.FileName = SaveDialog1.FileName;
}

void TStList::SB_PrintClick()
{
    if (!PrintDialog.Execute(this))
        return;
    TPrinter& printer = Printer();
    // A reference, so the settings below act on the printer canvas's own font.
    TFont& font = printer.Canvas()->Font;
    font.Name = "Arial";
    font.Color = clBlack;
    font.Style = 0;
    // A seventh of an inch, measured with the horizontal resolution.
    font.Height = printer.LogPixelsX() / 7;
    // Created after the font is set up; Rewrite comes before the first line and Close after the
    // last.
    TPrinterText prn(printer);
    prn.Rewrite();
    for (const QString& line : PartsListPrintLines(Lines()))
        prn.WriteLn(line);
    prn.Close();
}

void TStList::SpeedButton1Click()
{
    close();
}

void TStList::setVisible(bool visible)
{
    // Centres only on the change from hidden to shown, so a repeated show leaves a window the user
    // has moved where it is.
    if (visible && !isVisible())
        CentreOnScreen(this);
    QDialog::setVisible(visible);
}

void TStList::keyPressEvent(QKeyEvent* e)
{
    // A window, not a dialog: Escape does not close it.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Returning here skips QDialog's own handler, which would reject the dialog on Escape.
        return;
    }
    QDialog::keyPressEvent(e);
}
