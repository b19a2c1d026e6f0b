#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

// A modal form of the original: dialog border (not resizable), a fixed
// client size, the original's screen font "MS Sans Serif" 8 point in black,
// placed at the screen centre each time it is shown. exec() returns the
// modal result given to done(); Escape and the close box give mrCancel.
class QFrame;

class TDialogForm : public QDialog {
    Q_OBJECT
public:
    TDialogForm(QWidget* parent, const QString& name, const QString& caption, int clientWidth, int clientHeight);

    // The control that takes the focus when the form opens (may be null).
    QWidget* ActiveControl = nullptr;

    void reject() override;
    void setVisible(bool visible) override;

protected:
    // The form's OnActivate: runs each time the form is shown, after the
    // active control has taken the focus.
    virtual void FormActivate() {}

    void showEvent(QShowEvent* e) override;
};

// The hints of a dialog border: not resizable, a caption with a close box
// and neither minimise nor maximise, so the caption has the title bar's room.
Qt::WindowFlags DialogBorderFlags();

// Places a top-level window so that its frame, caption included, is centred
// on the screen's free area. The window system adds the frame only when it
// maps the window; until then the frame last seen stands in, and the place
// is corrected once the window is exposed with its real frame.
void CentreOnScreen(QWidget* window);

// Shows a window and waits (at most timeoutMs, user input held back) until
// the window system has exposed it, so that what it paints reaches the
// screen at once: a window painted before it is exposed stays blank.
// False when the time ran out.
bool ShowExposed(QWidget* window, int timeoutMs = 2000);

// The original's bevel: an etched frame (bsFrame) or a lowered box (bsBox).
enum TBevelShape { bsFrame, bsBox };
QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& bounds, TBevelShape shape);
