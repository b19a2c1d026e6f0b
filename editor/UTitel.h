#pragma once

#include <QWidget>

class QLabel;

// The title window shown while the program starts and the library loads.
class TTitel : public QWidget {
    Q_OBJECT
public:
    explicit TTitel(QWidget* parent = nullptr);
    ~TTitel() override;

    QLabel* L_Gruppe = nullptr; // the group being loaded
};

// Set while the title window exists.
extern TTitel* Titel;

// The product name in two labels, first letter silver, the rest red,
// and the maker's address and name: shared by the title and the about box.
struct ProductLabels {
    static void AddName(QWidget* panel, int y);
    static QString MakerName();
    static QString MakerAddress();
};
