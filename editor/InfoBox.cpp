/*
 * Builds a fixed-size dialog with a black sunken panel of centred text lines and an OK button that
 * accepts it. The constructor places everything by pixel coordinates, and setVisible centres the
 * window on each change from hidden to shown.
 */
#include "editor/InfoBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "editor/UTitel.h"
#include "platform/Forms.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutBox");
    setWindowTitle("Info");
    setFixedSize(224, 192);
    setWindowFlags(Qt::Dialog | DialogBorderFlags());

    auto* panel = new QFrame(this);
    panel->setGeometry(7, 7, 210, 152);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    // Without this the panel would not paint the palette's black Window colour.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    panel->setPalette(pal);

    ProductLabels::AddName(panel, 10);
    // The font must be set before adjustSize, and adjustSize before move, since centring uses the
    // label's final width.
    auto addLine = [panel](const QString& text, int y, int px, bool bold) {
        auto* l = new QLabel(text, panel);
        QFont f("Arial");
        f.setPixelSize(px);
        f.setBold(bold);
        l->setFont(f);
        l->adjustSize();
        l->move((panel->width() - l->width()) / 2, y);
    };
    addLine("Version 3.0", 62, 12, true);
    addLine(ProductLabels::MakerAddress(), 100, 10, false);
    addLine(ProductLabels::MakerName(), 116, 10, false);

    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKButton");
    QFont bf = ok->font();
    bf.setBold(true);
    ok->setFont(bf);
    ok->setDefault(true);
    ok->setGeometry((224 - 75) / 2, 164, 75, 24);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// A repeated show leaves a dialog the user has moved where it is.
void TAboutBox::setVisible(bool visible)
{
    if (visible && !isVisible())
        CentreOnScreen(this);
    QDialog::setVisible(visible);
}
