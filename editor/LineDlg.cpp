/*
 * Builds the line dialog in code and translates between its controls and plain numbers, a style
 * from 0 to 4 and a width in pixels. The constructor creates the controls with fixed positions,
 * filling the width list through IndexToWidth, so the list and the later conversions share one
 * rule. Setters and getters then work on the controls alone; the dialog keeps no separate copy of
 * the values.
 */
#include "editor/LineDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <vector>

#include "platform/Buttons.h"

TLine_Dlg* Line_Dlg = nullptr;

namespace {

// A 70 x 1 sample of a pen style: black dashes on the silver brush, with
// the dash lengths of the original's styled pens.
class StyleSample : public QWidget {
public:
    StyleSample(QWidget* parent, std::vector<int> dashes) : QWidget(parent), m_dashes(std::move(dashes)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(192, 192, 192));
        int x = 0;
        // The index wraps, so the pattern repeats until the width is used up: {18, 6} paints 0 to
        // 17, skips 18 to 23 and paints again from 24. The lengths must not be empty or add up to
        // 0, or x would never reach the width.
        for (size_t i = 0; x < width(); i = (i + 1) % m_dashes.size()) {
            if (i % 2 == 0)
                p.fillRect(x, 0, m_dashes[i], height(), Qt::black);
            x += m_dashes[i];
        }
    }

private:
    std::vector<int> m_dashes; // on, off, on, off, ...
};

} // namespace

TLine_Dlg::TLine_Dlg(QWidget* parent) : TDialogForm(parent, "Line_Dlg", "Linien-Eigenschaften", 218, 170)
{
    GroupBox2 = new QGroupBox("Breite", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(6, 8, 111, 49);
    BreiteBox = new QComboBox(GroupBox2);
    BreiteBox->setObjectName("BreiteBox");
    BreiteBox->setGeometry(30, 18, 71, 21);
    BreiteBox->setEditable(false);
    for (int i = 0; i < 8; ++i)
        BreiteBox->addItem(QString::number(IndexToWidth(i)));

    GB_Stil = new QGroupBox("Stil", this);
    GB_Stil->setObjectName("GB_Stil");
    GB_Stil->setGeometry(6, 58, 113, 105);
    // Addresses of the members, so the loop can fill S0 to S4 by index; StyleButton relies on that
    // order.
    QRadioButton** buttons[] = {&S0, &S1, &S2, &S3, &S4};
    for (int k = 0; k < 5; ++k) {
        auto* b = new TRadioButton(QString(), GB_Stil);
        b->setObjectName(QString("S%1").arg(k));
        b->setProperty("Tag", k);
        b->setGeometry(6, 18 + 16 * k, 17, 17);
        *buttons[k] = b;
    }
    S0->setChecked(true);

    // The solid style is one dash of the full 70 pixels; its gap of 0 is never reached.
    const std::vector<int> dashes[] = {{70, 0}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const QPoint places[] = {{26, 26}, {28, 42}, {28, 57}, {28, 73}, {26, 89}};
    QWidget** shapes[] = {&Shape1, &Shape2, &Shape3, &Shape4, &Shape5};
    for (int k = 0; k < 5; ++k) {
        auto* shape = new StyleSample(GB_Stil, dashes[k]);
        shape->setObjectName(QString("Shape%1").arg(k + 1));
        shape->setGeometry(places[k].x(), places[k].y(), 70, 1);
        *shapes[k] = shape;
    }

    OKBtn = NewBitBtn(this, bkOK, "OKBtn", "&OK", {130, 110, 77, 27});
    CancelBtn = NewBitBtn(this, bkCancel, "CancelBtn", "&Abbruch", {130, 138, 77, 27});
    ActiveControl = OKBtn;
}

QRadioButton* TLine_Dlg::StyleButton(int k) const
{
    switch (k) {
    case 0:
        return S0;
    case 1:
        return S1;
    case 2:
        return S2;
    case 3:
        return S3;
    case 4:
        return S4;
    default:
        return nullptr;
    }
}

void TLine_Dlg::SetLineStyle(int style)
{
    // Selecting one clears the other four: they share one group box.
    QRadioButton* b = StyleButton(style);
    (b ? b : S0)->setChecked(true);
}

int TLine_Dlg::LineStyle() const
{
    // Style 0 is also the answer when no button is checked.
    int style = 0;
    for (int k = 0; k < 5; ++k)
        if (StyleButton(k)->isChecked())
            style = k;
    return style;
}

void TLine_Dlg::SetLineWidth(int width)
{
    BreiteBox->setCurrentIndex(WidthToIndex(width));
}

int TLine_Dlg::LineWidth() const
{
    return IndexToWidth(BreiteBox->currentIndex());
}

int TLine_Dlg::WidthToIndex(int width)
{
    // An even width moves up to the next odd one: 4 gives index 2, which reads back as 5.
    const int index = width / 2;
    return index >= 0 && index <= 7 ? index : 0;
}

int TLine_Dlg::IndexToWidth(int index)
{
    // A combo box without a selection reports index -1, which gives width 1 here.
    return index >= 0 && index <= 7 ? index * 2 + 1 : 1;
}
