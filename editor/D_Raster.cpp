/*
 * Builds the grid dialog in code and links it to the main window by two messages. The constructor
 * lays out three groups of radio buttons with defaults, then FormCreate asks the main window to
 * load the stored options into them. Closing sends the matching save message, so the buttons
 * themselves are the storage between the two.
 */
#include "editor/D_Raster.h"

#include <QGroupBox>
#include <QRadioButton>

#include "elements/ElementMessages.h"
#include "platform/Buttons.h"
#include "platform/Messages.h"

TRasterDlg* RasterDlg = nullptr;

static QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, const QRect& bounds, int tag = 0)
{
    auto* b = new TRadioButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(bounds);
    // Tag 0 means none: the kind and contrast buttons get no property, the spacing buttons carry
    // their pixels.
    if (tag)
        b->setProperty("Tag", tag);
    return b;
}

TRasterDlg::TRasterDlg(QWidget* parent) : TDialogForm(parent, "RasterDlg", "Raster", 236, 182)
{
    // The form variable is set before the creation handler runs, as the
    // program entry's form creation does: the loader reads these buttons.
    RasterDlg = this;

    Art = new QGroupBox("Art", this);
    Art->setObjectName("Art");
    Art->setGeometry(6, 6, 115, 61);
    RB_Punkte = radio(Art, "RB_Punkte", "&Punkte", {6, 20, 55, 17});
    RB_Linien = radio(Art, "RB_Linien", "&Linien", {6, 36, 51, 17});
    RB_Punkte->setChecked(true);

    GroupBox1 = new QGroupBox("Kontrast", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(128, 6, 97, 61);
    RB_Leicht = radio(GroupBox1, "RB_Leicht", "L&eicht", {8, 20, 60, 17});
    RB_Stark = radio(GroupBox1, "RB_Stark", "&Stark", {8, 36, 60, 17});

    Groupbox2 = new QGroupBox("Auflösung", this);
    Groupbox2->setObjectName("Groupbox2");
    Groupbox2->setGeometry(6, 76, 119, 97);
    RB_1 = radio(Groupbox2, "RB_1", "&Jeden Fangpunkt", {6, 24, 108, 17}, 4);
    RB_2 = radio(Groupbox2, "RB_2", "Alle &2 Fangpunkte", {6, 40, 108, 17}, 8);
    RB_4 = radio(Groupbox2, "RB_4", "Alle &4 Fangpunkte", {6, 56, 108, 17}, 16);
    RB_8 = radio(Groupbox2, "RB_8", "Alle &8 Fangpunkte", {6, 72, 108, 17}, 32);
    RB_4->setChecked(true);

    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {146, 114, 77, 27});
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {146, 146, 77, 27});
    ActiveControl = OKBtn;

    FormCreate();
}

TRasterDlg::~TRasterDlg()
{
    // A dialog made later has taken over the global, and destroying the earlier one must not clear
    // it.
    if (RasterDlg == this)
        RasterDlg = nullptr;
}

void TRasterDlg::FormCreate()
{
    SendMessage(ApplicationMainForm(), UM_LOADGRIDOPTIONS, 0, 0);
}

void TRasterDlg::FormClose()
{
    SendMessage(ApplicationMainForm(), UM_SAVEGRIDOPTIONS, 0, 0);
}

void TRasterDlg::done(int r)
{
    // Runs whatever r is, so Abbruch saves the chosen options just as OK does.
    FormClose();
    TDialogForm::done(r);
}
