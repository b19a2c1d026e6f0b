/*
 * Builds the black title window from fixed rows of labels and supplies the product and maker texts
 * for use elsewhere. The helper label gives each label its font and natural size, and centred and
 * AddName then place it by that width. The window shows itself at the end of its constructor.
 */
#include "editor/UTitel.h"

#include <QFrame>
#include <QLabel>

#include "platform/Forms.h"

TTitel* Titel = nullptr;

static QLabel* label(QWidget* parent, const QString& text, const QColor& color, int pixelHeight, bool bold,
                     bool italic)
{
    auto* l = new QLabel(text, parent);
    QFont f("Arial");
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    // Must follow the font, because the callers work out positions from the resulting width.
    l->adjustSize();
    return l;
}

static QLabel* centred(QWidget* parent, QLabel* l, int y)
{
    l->move((parent->width() - l->width()) / 2, y);
    return l;
}

void ProductLabels::AddName(QWidget* panel, int y)
{
    QLabel* first = label(panel, "D", QColor(192, 192, 192), 37, true, true);
    QLabel* rest = label(panel, "rumo", QColor(255, 0, 0), 37, true, true);
    const int total = first->width() + rest->width();
    // The two labels are centred as one word: in a panel 223 wide, widths of 25 and 75 give x =
    // 61, and the second label starts at 86.
    const int x = (panel->width() - total) / 2;
    first->move(x, y);
    rest->move(x + first->width(), y);
}

QString ProductLabels::MakerName()
{
    return "Drumo-Entwicklergruppe";
}

QString ProductLabels::MakerAddress()
{
    return "www.drumo.example";
}

static QFrame* blackPanel(QWidget* parent, int x, int y, int w, int h)
{
    auto* p = new QFrame(parent);
    p->setGeometry(x, y, w, h);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setLineWidth(2);
    // A child widget does not paint its Window colour by itself; without this the black set below
    // would not show.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::black);
    p->setPalette(pal);
    return p;
}

TTitel::TTitel(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("Titel");
    setFixedSize(236, 169);
    auto* frame = new QFrame(this);
    frame->setGeometry(0, 0, 236, 169);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFrame* panel = blackPanel(this, 6, 6, 223, 157);

    ProductLabels::AddName(panel, 8);
    centred(panel, label(panel, "Version 3.0", QColor(192, 192, 192), 12, true, false), 56);
    centred(panel, label(panel, "Bauteilbibliothek wird geladen...", Qt::white, 13, true, true), 80);
    L_Gruppe = label(panel, "Gruppe", QColor(255, 255, 0), 13, true, true);
    L_Gruppe->setObjectName("L_Gruppe");
    L_Gruppe->setAlignment(Qt::AlignHCenter);
    // A fixed box of 203 pixels, the panel's 223 less 10 on each side, keeps the text centred when
    // another group name replaces it.
    L_Gruppe->setGeometry(10, 100, 203, L_Gruppe->height());
    centred(panel, label(panel, ProductLabels::MakerAddress(), QColor(192, 192, 192), 10, false, false), 124);
    centred(panel, label(panel, ProductLabels::MakerName(), QColor(192, 192, 192), 10, false, false), 138);

    CentreOnScreen(this);
    show();
}

TTitel::~TTitel()
{
    // Another title window may hold the pointer by now, so only its own entry is cleared.
    if (Titel == this)
        Titel = nullptr;
}
