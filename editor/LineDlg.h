#pragma once

#include "platform/Forms.h"

class QComboBox;
class QGroupBox;
class QRadioButton;
class TBitBtn;

// The line dialog: a line's style (S0 ... S4) and width (BreiteBox, item i
// is width 2i + 1). Whoever opens it selects the controls first and reads
// them after OK; the dialog has no handlers of its own.
class TLine_Dlg : public TDialogForm {
    Q_OBJECT
public:
    explicit TLine_Dlg(QWidget* parent = nullptr);

    QGroupBox* GroupBox2;
    QComboBox* BreiteBox;
    QGroupBox* GB_Stil;
    QRadioButton* S0;
    QRadioButton* S1;
    QRadioButton* S2;
    QRadioButton* S3;
    QRadioButton* S4;
    QWidget* Shape1; // samples of the five styles
    QWidget* Shape2;
    QWidget* Shape3;
    QWidget* Shape4;
    QWidget* Shape5;
    TBitBtn* OKBtn;
    TBitBtn* CancelBtn;

    // Sk for k = 0 ... 4 (its Tag property is k), else null.
    QRadioButton* StyleButton(int k) const;

    // Filling and reading as the line and the main window do. A style
    // outside 0 ... 4 selects S0; a width whose item index (width div 2)
    // is outside 0 ... 7 selects "1"; reading never yields a width outside
    // 1 ... 15 nor a style outside 0 ... 4.
    void SetLineStyle(int style);
    int LineStyle() const;
    void SetLineWidth(int width);
    int LineWidth() const;

    static int WidthToIndex(int width);
    static int IndexToWidth(int index);
};

extern TLine_Dlg* Line_Dlg;
