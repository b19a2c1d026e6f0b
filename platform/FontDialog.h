#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Options of the original's font dialog.
enum TFontDialogOption : unsigned {
    fdTrueTypeOnly = 0x01,   // scalable fonts only
    fdEffects = 0x02,        // underline, strike-out (and colour) offered
    fdForceFontExist = 0x04, // only fonts in the list are accepted
};

// The common font dialog: Font and Color in, the chosen ones out when
// Execute returns true; on cancel both stay as they were. Qt's dialog is
// shown in German; a test's answerer (ModalRequest::Font) may set Font and
// Color and answers IDOK or IDCANCEL. A font given in pixels comes back in
// pixels (the dialog itself works in points at the screen's 96 per inch).
// What the dialog gives back: the font it was handed, with each attribute
// (face, weight, slant, size, underline, strike-out) that the user changed
// from what the dialog showed at its start taken from the choice. A size
// handed in pixels comes back in pixels.
QFont FontPickedInDialog(const QFont& handed, const QFont& shown, const QFont& chosen);

class TFontDialog {
public:
    QFont Font;
    QColor Color = Qt::black;
    unsigned Options = fdEffects;

    bool Execute(QWidget* parent);
};
