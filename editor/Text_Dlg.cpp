/*
 * Builds the text dialog at fixed pixel positions and keeps its sample label in step with the
 * input. Typing goes into Label1 through E_TextChange, while the font button hands Label1's font
 * to FontDialog1 and takes the result back only when that dialog is confirmed.
 */
#include "editor/Text_Dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "platform/Buttons.h"
#include "platform/Win1252Edit.h"

// Set by CreateForms and reset to null by FreeForms.
TTextDlg* TextDlg = nullptr;

namespace {

QFont previewFont()
{
    QFont f("Arial");
    // A size in pixels does not vary with the screen's resolution, so the sample keeps its
    // proportion to the label's fixed box.
    f.setPixelSize(13);
    return f;
}

// The picture on "&Font": a large and a small letter A.
QPixmap fontGlyph()
{
    QPixmap pm(18, 18);
    // A new QPixmap has undefined contents; the transparent fill lets the button's face show
    // around the letters.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont big("Liberation Serif");
    big.setPixelSize(16);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, 0, 12, 18), Qt::AlignBottom | Qt::AlignLeft, "A");
    QFont small("Liberation Serif");
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRect(11, 0, 7, 17), Qt::AlignBottom | Qt::AlignLeft, "A");
    return pm;
}

} // namespace

TTextDlg::TTextDlg(QWidget* parent) : TDialogForm(parent, "TextDlg", "Text-Eigenschaften", 327, 142)
{
    Bevel1 = NewBevel(this, "Bevel1", {8, 8, 217, 125}, bsFrame);

    E_Text = new QLineEdit(this);
    E_Text->setObjectName("E_Text");
    E_Text->setGeometry(20, 20, 193, 17);
    E_Text->setMaxLength(30);
    AcceptOnlyWin1252(E_Text);
    connect(E_Text, &QLineEdit::textChanged, this, &TTextDlg::E_TextChange);

    Bevel2 = NewBevel(this, "Bevel2", {20, 52, 193, 69}, bsBox);

    Label1 = new QLabel("Label1", this);
    Label1->setObjectName("Label1");
    // By default QLabel detects rich text by itself, and typed HTML tags would then vanish into
    // formatting instead of being shown.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(24, 56, 185, 61);
    Label1->setFont(previewFont());
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(pal);

    // Glyph margin and spacing of this form's buttons: 5 and 5.
    BitBtn1 = NewBitBtn(this, bkCustom, "BitBtn1", "&Font", {234, 8, 86, 27}, 5, 5);
    BitBtn1->SetGlyph(fontGlyph());
    BitBtn1->OnClick = [this](TBitBtn*) { BitBtn1Click(); };
    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {234, 76, 86, 27}, 5, 5);
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {234, 106, 86, 27}, 5, 5);

    FontDialog1.Font = previewFont();
    FontDialog1.Color = Qt::black;
    FontDialog1.Options = fdTrueTypeOnly | fdEffects | fdForceFontExist;
    ActiveControl = E_Text;
}

void TTextDlg::E_TextChange()
{
    Label1->setText(E_Text->text());
}

void TTextDlg::BitBtn1Click()
{
    // Refilled on each click, since Label1's font may have been set from outside in the meantime;
    // a cancelled dialog leaves Label1 untouched.
    FontDialog1.Font = Label1->font();
    FontDialog1.Color = Label1->palette().color(QPalette::WindowText);
    if (!FontDialog1.Execute(this))
        return;
    FontDialog1.Color = Qt::black;
    Label1->setFont(FontDialog1.Font);
}

void TTextDlg::FormActivate()
{
    if (E_Text->isEnabled())
        E_Text->setFocus();
}
