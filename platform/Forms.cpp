#include "platform/Forms.h"

#include <QFrame>
#include <QScreen>
#include <QShowEvent>

#include "platform/Dialogs.h"

TDialogForm::TDialogForm(QWidget* parent, const QString& name, const QString& caption, int clientWidth,
                         int clientHeight)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(clientWidth, clientHeight);
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void TDialogForm::reject()
{
    done(mrCancel);
}

void TDialogForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::setVisible(visible);
}

void TDialogForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    if (ActiveControl && ActiveControl->isEnabled())
        ActiveControl->setFocus();
    FormActivate();
}

QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& bounds, TBevelShape shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(shape == bsFrame ? QFrame::Box | QFrame::Sunken : QFrame::Panel | QFrame::Sunken);
    f->setGeometry(bounds);
    return f;
}
