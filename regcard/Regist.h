#pragma once

#include <QPointer>
#include <QString>
#include <QWindow>
#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;
class TMemo;
class TShape;
class TSpeedButton;

namespace telvanor {

// One tick of a logo dot on its line: down to top 68, where it turns at
// once, and up to top 20, where it rests one tick.
void StepDot(int& top, bool& down);

// The input form and the program's main form: the user's data for the
// registration card, the buttons and the animated logo.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QFrame* Eingabebereich = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Firma = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* Strasse = nullptr;
    QLineEdit* PLZ = nullptr;
    QLineEdit* Telefon = nullptr;
    TMemo* Mitteilung = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    TMemo* Vertrieb = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Kaufdatum = nullptr;
    TSpeedButton* PrintKnopf = nullptr;
    TSpeedButton* EndeKnopf = nullptr;
    TSpeedButton* ProduktKnopf = nullptr;
    QFrame* Panel1 = nullptr;
    // The logo: lines Shape4..Shape12, dots Shape13..Shape17, bars Shape1..Shape3.
    std::array<TShape*, 18> Shape{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;

    // Per dot Shape13..Shape17: moving down.
    std::array<bool, 5> DotDown{};

    // The form's hint: the maker's name and postal address.
    QString Hint() const;

    void FormActivate();
    void Timer1Timer();
    void PrintKnopfClick();
    void EndeKnopfClick();
    void ProduktKnopfClick();

    // Ends the program once the form has closed (the program's main loop).
    std::function<void()> OnTerminate;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void focusWindowChanged(QWindow* focus);

    bool m_placed = false;
    bool m_activated = false;
    QPointer<QWindow> m_previousFocus;
};

// The one input form, created first at start-up.
extern TForm1* Form1;

} // namespace telvanor
