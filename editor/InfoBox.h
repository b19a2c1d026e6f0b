/*
 * Declares a fixed-size dialog that centres itself whenever it becomes visible.
 */
#pragma once

#include <QDialog>

// The about box.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    void setVisible(bool visible) override;
};

extern TAboutBox* AboutBox;
