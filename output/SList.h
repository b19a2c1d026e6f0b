#pragma once

#include <QByteArray>
#include <QDialog>
#include <QStringList>

#include "platform/Dialogs.h"
#include "platform/PrintDialog.h"

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class TMemo;
class TSpeedButton;

// Parts-list files (*.LST): Windows-1252 text, every line ended by CR LF.
QByteArray EncodePartsListFile(const QStringList& lines);
// Any text: lines end at CR LF, CR or LF; a final break adds no line.
QStringList DecodePartsListFile(const QByteArray& data);
// A parts list is text a person edits; anything larger is no parts list.
constexpr qint64 MaxPartsListFileSize = 16 * 1024 * 1024;
// What the printout writes: three empty lines, then each line after a TAB
// (at most 255 characters in all).
QStringList PartsListPrintLines(const QStringList& memoLines);

// The parts-list window: the list as editable text, saved, loaded and
// printed from here. Created once; the memo keeps its text between showings.
class TStList : public QDialog {
    Q_OBJECT
public:
    explicit TStList(QWidget* parent = nullptr);

    QMenuBar* MainMenu1;
    QMenu* Stckliste1;
    QAction *ffnen1, *Speichernunter1, *Drucken2, *Drucken1;
    QFrame* Panel1;
    TSpeedButton *SB_Load, *SB_Save, *SB_Print, *SpeedButton1;
    TMemo* Memo;
    TPrintDialog PrintDialog;
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // The memo's lines (an empty last line after a final break not counted).
    QStringList Lines() const;
    void SetLines(const QStringList& lines);

    // Raise the class library's file error when the file cannot be read or
    // written; the memo and the dialogs are then unchanged.
    void SB_LoadClick();
    void SB_SaveClick();
    void SB_PrintClick();
    void SpeedButton1Click();

    // Centred on the screen each time it is shown.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TStList* StList;
